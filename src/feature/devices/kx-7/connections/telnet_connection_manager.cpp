#include "feature/devices/kx-7/connections/telnet_connection_manager.h"

namespace brelo::kx7 {

// Interface stubs; the behaviour follows.
TelnetConnectionManager::TelnetConnectionManager() = default;
TelnetConnectionManager& TelnetConnectionManager::shared() {
  static auto* instance = new TelnetConnectionManager();  // lives for the whole run
  return *instance;
}
void TelnetConnectionManager::resetForTests() {}
QCoro::Task<QPointer<QTcpSocket>> TelnetConnectionManager::getConnection(QString, int,
                                                                        std::optional<std::chrono::milliseconds>,
                                                                        std::optional<QString>, std::optional<QString>,
                                                                        bool, bool) {
  co_return QPointer<QTcpSocket>();
}
QCoro::Task<bool> TelnetConnectionManager::send(QString, int, QByteArray, std::optional<QString>, bool,
                                                std::chrono::milliseconds, std::optional<QString>,
                                                std::optional<std::chrono::milliseconds>, bool) {
  co_return false;
}
QCoro::Task<bool> TelnetConnectionManager::waitForPattern(QString, int, QString,
                                                          std::optional<std::chrono::milliseconds>,
                                                          std::optional<QString>, bool require, bool,
                                                          std::chrono::milliseconds, std::optional<QString>) {
  co_return !require;
}
QString TelnetConnectionManager::logName() const { return QStringLiteral("TelnetConnectionManager "); }
QString TelnetConnectionManager::closeFailureLine(const QString&, int, const QString&) const { return {}; }
bool matchesTelnetReauthTrigger(const QString&, const QString&, bool) { return false; }

}  // namespace brelo::kx7
