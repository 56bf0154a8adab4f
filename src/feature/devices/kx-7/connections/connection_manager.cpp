#include "feature/devices/kx-7/connections/connection_manager.h"

namespace brelo::kx7 {

// Interface stubs; the behaviour follows.
ConnectionManager::ConnectionManager() = default;
ConnectionManager& ConnectionManager::shared() {
  static auto* instance = new ConnectionManager();  // lives for the whole run
  return *instance;
}
void ConnectionManager::resetForTests() {}
QCoro::Task<QPointer<QTcpSocket>> ConnectionManager::getConnection(QString, int) { co_return QPointer<QTcpSocket>(); }
QCoro::Task<bool> ConnectionManager::send(QString, int, QByteArray, std::optional<QString>, std::chrono::milliseconds) {
  co_return false;
}
QCoro::Task<bool> ConnectionManager::waitForPattern(QString, int, QString, bool require, bool,
                                                    std::chrono::milliseconds) {
  co_return !require;
}
QString ConnectionManager::logName() const { return QStringLiteral("ConnectionManager "); }
QString ConnectionManager::closeFailureLine(const QString&, int, const QString&) const { return {}; }
bool matchesReauthTrigger(const QString&, const QString&) { return false; }

}  // namespace brelo::kx7
