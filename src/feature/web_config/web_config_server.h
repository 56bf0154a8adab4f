#pragma once
// The application's one web configuration server: a browser on the LAN
// views, downloads, adds to and uploads the device list. Two clients share
// it ("ui" for the page, "mcp" for the MCP tools); it runs while either holds
// it. Every route needs the per-start access token (in the URL the page
// shows, then a cookie), a Host that is an address literal or localhost on
// the bound port, and a same-origin Origin or Referer when the browser sends
// one.
#include <functional>
#include <memory>
#include <optional>

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "services/http_server/http_server.h"

namespace brelo::web_config {

class WebConfigServer : public QObject {
  Q_OBJECT
 public:
  static WebConfigServer& instance();

  QCoro::Task<bool> start(QString client, int port);
  QCoro::Task<bool> stop(QString client);

  Json statusJson() const;
  const QStringList& clients() const { return m_clients; }
  // "http://<address>:<port>/?token=<token>" while running (the first of
  // urlTexts); the state texts otherwise; none before the first start.
  std::optional<QString> urlText() const { return m_url; }
  // While running, one URL for each LAN address of this computer (Wi-Fi
  // first), or the one loopback URL when it has none; else empty.
  const QStringList& urlTexts() const { return m_urls; }
  std::optional<int> port() const { return m_port; }
  bool isRunning() const { return m_server != nullptr; }
  QString accessToken() const { return m_token; }

  void setHomePageProvider(std::function<QString()> provider) { m_homePageProvider = std::move(provider); }
  bool hasHomePageProvider() const { return static_cast<bool>(m_homePageProvider); }

  // Where it listens (all IPv4 interfaces unless set; tests give loopback)
  // and where the announced addresses come from (the LAN interfaces unless set).
  void setBindAddress(const QHostAddress& address) { m_bindAddress = address; }
  void setAddressProvider(std::function<QStringList()> provider) { m_addresses = std::move(provider); }
  void setLimits(const http::HttpServerLimits& limits) { m_limits = limits; }
  static http::HttpServerLimits defaultLimits();

  // Stops at once whatever holds it and forgets the state (tests).
  void resetForTests();

 Q_SIGNALS:
  void stateChanged();

 private:
  WebConfigServer();
  QCoro::Task<http::HttpResponse> handleRequest(http::HttpRequest request);
  QCoro::Task<http::HttpResponse> addDevice(QString body, bool formBody);
  QCoro::Task<http::HttpResponse> submit(QByteArray body, bool formBody);

  std::unique_ptr<http::HttpServer> m_server;
  std::optional<QString> m_url;
  QStringList m_urls;
  std::optional<int> m_port;
  QStringList m_clients;
  QString m_token;
  std::function<QString()> m_homePageProvider;
  QHostAddress m_bindAddress{QHostAddress::AnyIPv4};
  std::function<QStringList()> m_addresses;
  http::HttpServerLimits m_limits;
};

// The gate every request passes before its body is read: none to go on, or
// the refusal. Reads only its arguments, so it runs on the server's thread.
std::optional<http::HttpResponse> checkWebConfigAccess(const http::HttpRequest& request, const QString& token,
                                                       quint16 boundPort);

// This computer's IPv4 addresses a phone on the LAN can open: those of its
// network interfaces but loopback, link-local and virtual adapters, Wi-Fi
// first, then wired.
QStringList lanAddresses();

}  // namespace brelo::web_config
