#include "feature/devices/kx7/pages/http_sessions_controller.h"

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

HttpSessionsController::HttpSessionsController(std::shared_ptr<LayoutModel> model, std::function<void()> onMetadataSaved,
                                               QObject* parent)
    : QObject(parent), m_model(std::move(model)), m_onMetadataSaved(std::move(onMetadataSaved)) {
  connect(&manager(), &HttpConnectionManager::changed, this,
          [this] { startDetached(loadStatuses(), QStringLiteral("HTTP sessions reload")); });
}

QCoro::Task<void> HttpSessionsController::loadStatuses() {
  QPointer<HttpSessionsController> self(this);
  m_loading = true;
  emit changed();
  QList<HttpConnectionStatus> loaded = co_await manager().getConnectionStatuses();
  if (!self) co_return;
  m_statuses = std::move(loaded);
  m_loading = false;
  emit changed();
}

void HttpSessionsController::saveToMetadata() {
  if (!m_model) return;
  if (!m_model->metadata) m_model->metadata = std::make_shared<Json>(Json::object());
  (*m_model->metadata)[HttpConnectionManager::kMetadataKey] = manager().toMetadata();
  if (m_onMetadataSaved) m_onMetadataSaved();
}

std::optional<QString> HttpSessionsController::macroName(const std::optional<QString>& id) const {
  if (!id || !m_model || !m_model->macros) return std::nullopt;
  for (const auto& macro : *m_model->macros) {
    if (macro && macro->id == *id) return macro->name;
  }
  return std::nullopt;
}

QList<std::pair<QString, QString>> HttpSessionsController::macros() const {
  QList<std::pair<QString, QString>> out;
  if (!m_model || !m_model->macros) return out;
  for (const auto& macro : *m_model->macros) {
    if (macro) out.append({macro->id, macro->name});
  }
  return out;
}

QCoro::Task<void> HttpSessionsController::addConnection(QString hostText, QString portText) {
  QPointer<HttpSessionsController> self(this);
  const QString host = hostText.trimmed();
  bool ok = false;
  int port = portText.trimmed().toInt(&ok);
  if (!ok) port = kDefaultPort;
  if (host.isEmpty()) co_return;
  co_await manager().getOrCreateConnection(host, port);
  if (!self) co_return;
  saveToMetadata();
  co_await loadStatuses();
}

QCoro::Task<QList<QNetworkCookie>> HttpSessionsController::cookies(QString host, int port) {
  QList<QNetworkCookie> list = co_await manager().getCookies(host, port);
  co_return list;
}

QCoro::Task<void> HttpSessionsController::clearCookies(QString host, int port) {
  QPointer<HttpSessionsController> self(this);
  co_await manager().clearCookies(host, port);
  if (!self) co_return;
  co_await loadStatuses();
}

std::optional<QString> HttpSessionsController::username(const QString& host, int port) const {
  const std::optional<HttpConnectionConfig> c = manager().getConfig(host, port);
  return c ? c->basicAuthUsername : std::nullopt;
}

bool HttpSessionsController::hasPassword(const QString& host, int port) const {
  const std::optional<HttpConnectionConfig> c = manager().getConfig(host, port);
  return c && c->basicAuthPassword.has_value();
}

QCoro::Task<void> HttpSessionsController::saveBasicAuth(QString host, int port, QString username, QString password) {
  QPointer<HttpSessionsController> self(this);
  const QString user = username.trimmed();
  if (user.isEmpty()) {
    manager().setBasicAuth(host, port, std::nullopt, std::nullopt);
  } else {
    std::optional<QString> secret = password;
    if (password.isEmpty()) {
      const std::optional<HttpConnectionConfig> c = manager().getConfig(host, port);
      if (c && c->basicAuthPassword) secret = c->basicAuthPassword;
    }
    manager().setBasicAuth(host, port, user, secret);
  }
  saveToMetadata();
  co_await loadStatuses();
  if (!self) co_return;
}

QCoro::Task<void> HttpSessionsController::clearBasicAuth(QString host, int port) {
  manager().setBasicAuth(host, port, std::nullopt, std::nullopt);
  saveToMetadata();
  co_await loadStatuses();
}

std::optional<QString> HttpSessionsController::reauthMacroId(const QString& host, int port) const {
  return manager().getReauthMacroId(host, port);
}

QCoro::Task<void> HttpSessionsController::saveReauthMacro(QString host, int port, std::optional<QString> macroId) {
  manager().setReauthMacroId(host, port, macroId);
  saveToMetadata();
  co_await loadStatuses();
}

QCoro::Task<void> HttpSessionsController::removeConnection(QString host, int port) {
  QPointer<HttpSessionsController> self(this);
  co_await manager().removeConnection(host, port);
  if (!self) co_return;
  saveToMetadata();
  co_await loadStatuses();
}

QCoro::Task<void> HttpSessionsController::clearAll() {
  QPointer<HttpSessionsController> self(this);
  co_await manager().closeAll();
  if (!self) co_return;
  saveToMetadata();
  co_await loadStatuses();
}

QString HttpSessionsController::cookieValueShown(const QString& value) {
  if (value.size() <= kCookieValueLimit) return value;
  return value.left(kCookieValueLimit) + QStringLiteral("...");
}

}  // namespace brelo::kx7
