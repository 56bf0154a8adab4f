#pragma once
// The state and actions of the HTTP sessions dialog over the application's
// managed HTTP endpoints. Every configuration change is written into the
// open layout's metadata under "httpConnections"; cookies never are.
// Passwords stay in the endpoint credential store: the dialog learns only
// whether one is set.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace http_sessions_texts {
inline constexpr char kTitle[] = "HTTP Sessions";
inline constexpr char kAddConnection[] = "Add Connection";
inline constexpr char kEmptyTitle[] = "No HTTP sessions configured";
inline constexpr char kEmptyHint[] = "Add a connection to configure cookies and auth";
inline constexpr char kClearAllButton[] = "Clear All HTTP Sessions";
inline constexpr char kDone[] = "Done";
inline constexpr char kCookiesPrefix[] = "Cookies: ";
inline constexpr char kBasicAuthChip[] = "Basic Auth";
inline constexpr char kReauthChip[] = "Reauth";
inline constexpr char kView[] = "View";
inline constexpr char kClear[] = "Clear";
inline constexpr char kEdit[] = "Edit";
inline constexpr char kRemove[] = "Remove";
inline constexpr char kBasicAuthPrefix[] = "Basic Auth: ";
inline constexpr char kConfigured[] = "Configured";
inline constexpr char kNotSet[] = "Not set";
inline constexpr char kReauthMacroPrefix[] = "Reauth Macro: ";
inline constexpr char kAddTitle[] = "Add HTTP Connection";
inline constexpr char kHost[] = "Host";
inline constexpr char kHostExample[] = "Example: 192.168.1.100";
inline constexpr char kPort[] = "Port";
inline constexpr char kPortDefault[] = "80";
inline constexpr char kPortHint[] = "Prefilled with 80; change if needed";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kAdd[] = "Add";
inline constexpr char kCookiesFor[] = "Cookies for %1:%2";
inline constexpr char kNoCookies[] = "No cookies";
inline constexpr char kExpires[] = "Expires: ";
inline constexpr char kCookiesCleared[] = "Cookies cleared for %1:%2";
inline constexpr char kBasicAuthFor[] = "Basic Auth for %1:%2";
inline constexpr char kUsername[] = "Username";
inline constexpr char kPassword[] = "Password";
// The stored password is never shown; an empty field keeps it.
inline constexpr char kPasswordKept[] = "A password is set; leave empty to keep it";
inline constexpr char kSave[] = "Save";
inline constexpr char kReauthFor[] = "Reauth Macro for %1:%2";
inline constexpr char kReauthPrompt[] = "Select a macro to run when authentication fails (401/403):";
inline constexpr char kReauthLabel[] = "Reauth Macro";
inline constexpr char kNone[] = "None";
inline constexpr char kNoMacros[] = "No macros available. Create a macro in the layout first.";
inline constexpr char kReauthNote[] =
    "The macro should contain HTTP commands that perform login/authentication. Cookies from successful requests will "
    "be stored for this connection.";
inline constexpr char kRemoveTitle[] = "Remove Connection";
inline constexpr char kRemoveMessage[] =
    "Remove all data for %1:%2? This will clear cookies, auth, and reauth configuration.";
inline constexpr char kClearAllTitle[] = "Clear All HTTP Sessions";
inline constexpr char kClearAllMessage[] =
    "Remove all HTTP session data? This will clear all cookies, auth, and reauth configurations.";
inline constexpr char kClearAll[] = "Clear All";
}  // namespace http_sessions_texts

class HttpSessionsController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCookieValueLimit = 50;
  static constexpr int kDefaultPort = 80;

  HttpSessionsController(std::shared_ptr<LayoutModel> model, std::function<void()> onMetadataSaved,
                         QObject* parent = nullptr);

  bool loading() const { return m_loading; }
  const QList<HttpConnectionStatus>& statuses() const { return m_statuses; }
  const std::shared_ptr<LayoutModel>& model() const { return m_model; }

  QCoro::Task<void> loadStatuses();
  // The name of the first layout macro with that id.
  std::optional<QString> macroName(const std::optional<QString>& id) const;
  // The layout's macros as (id, name), in layout order.
  QList<std::pair<QString, QString>> macros() const;

  QCoro::Task<void> addConnection(QString hostText, QString portText);
  QCoro::Task<QList<QNetworkCookie>> cookies(QString host, int port);
  QCoro::Task<void> clearCookies(QString host, int port);
  std::optional<QString> username(const QString& host, int port) const;
  bool hasPassword(const QString& host, int port) const;
  // A trimmed user name sets the authentication (an empty password field
  // keeps a stored password); an empty one removes it.
  QCoro::Task<void> saveBasicAuth(QString host, int port, QString username, QString password);
  QCoro::Task<void> clearBasicAuth(QString host, int port);
  std::optional<QString> reauthMacroId(const QString& host, int port) const;
  QCoro::Task<void> saveReauthMacro(QString host, int port, std::optional<QString> macroId);
  QCoro::Task<void> removeConnection(QString host, int port);
  QCoro::Task<void> clearAll();

  // At most 50 characters of a cookie value, then "...".
  static QString cookieValueShown(const QString& value);

 Q_SIGNALS:
  void changed();

 private:
  void saveToMetadata();
  HttpConnectionManager& manager() const { return HttpConnectionManager::instance(); }

  std::shared_ptr<LayoutModel> m_model;
  std::function<void()> m_onMetadataSaved;
  QList<HttpConnectionStatus> m_statuses;
  bool m_loading = true;
};

}  // namespace brelo::kx7
