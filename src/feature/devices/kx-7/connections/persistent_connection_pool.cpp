#include "feature/devices/kx-7/connections/persistent_connection_pool.h"

#include "common/telnet.h"

namespace brelo::kx7 {

// Interface stubs; the behaviour follows.
PersistentConnectionPool::PersistentConnectionPool(QObject* parent) : QObject(parent) {}
PersistentConnectionPool::~PersistentConnectionPool() = default;
QString PersistentConnectionPool::connectionKey(const QString& host, int port) {
  return host + QLatin1Char(':') + QString::number(port);
}
std::optional<QString> PersistentConnectionPool::getRecentResponse(const QString&, int) const { return std::nullopt; }
QString PersistentConnectionPool::peekResponseBuffer(const QString&, int) const { return {}; }
void PersistentConnectionPool::clearResponseBuffer(const QString&, int) {}
std::optional<QString> PersistentConnectionPool::getReauthMacroId(const QString&, int) const { return std::nullopt; }
void PersistentConnectionPool::setReauthMacroId(const QString&, int, const std::optional<QString>&) {}
std::vector<std::pair<QString, ConnectionStatus>> PersistentConnectionPool::getConnectionStatuses() const { return {}; }
bool PersistentConnectionPool::hasConnection(const QString&, int) const { return false; }
void PersistentConnectionPool::closeConnection(const QString&, int) {}
void PersistentConnectionPool::closeAll() {}
void PersistentConnectionPool::dispose() {}
bool PersistentConnectionPool::matchesPattern(const QString&, const QString&) { return false; }
void PersistentConnectionPool::runIdleSweep(const QDateTime&) {}
QCoro::Task<QTcpSocket*> PersistentConnectionPool::openSocket(QString, int, QString*) {
  co_return nullptr;
}
void PersistentConnectionPool::subscribe(Entry&) {}
QTcpSocket* PersistentConnectionPool::store(std::unique_ptr<Entry>) { return nullptr; }
void PersistentConnectionPool::closeEntrySocket(Entry&) {}
PersistentConnectionPool::Entry* PersistentConnectionPool::find(const QString&, int) { return nullptr; }
const PersistentConnectionPool::Entry* PersistentConnectionPool::find(const QString&, int) const { return nullptr; }
void PersistentConnectionPool::dropAfterFailure(const QString&, int) {}
void PersistentConnectionPool::touch(const QString&, int) {}
void PersistentConnectionPool::appendCapped(QString&, const QString&) {}
void PersistentConnectionPool::startKeepaliveTimer() {}
void PersistentConnectionPool::stopKeepaliveTimerIfIdle() {}
void PersistentConnectionPool::handlePeerClosed(const QString&, QTcpSocket*) {}

}  // namespace brelo::kx7
