#include "feature/web_config/web_config_server.h"

#include <atomic>

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QStringDecoder>

#include "common/async/off_loop.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/app_data.h"
#include "data/stored_secrets.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "common/json_read.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/received_layouts.h"
#include "feature/web_config/web_config_constants.h"
#include "feature/web_config/web_config_maps.h"
#include "services/net/local_ipv4.h"

namespace brelo::web_config {

using http::HttpRequest;
using http::HttpResponse;

namespace {

struct Route {
  const char* method;
  const char* path;
};
const Route kRoutes[] = {
    {"GET", kRouteHome},         {"GET", kRouteDevices}, {"GET", kRouteDownload},
    {"POST", kRouteAddDevice},   {"POST", kRouteSubmit}, {"GET", kRouteStatus},
};

bool isKnownRoute(const HttpRequest& r) {
  for (const Route& route : kRoutes)
    if (r.method == route.method && r.path == route.path) return true;
  return false;
}

bool sameText(const QByteArray& a, const QByteArray& b) {
  // Constant time, so a guess learns nothing from how long the refusal took.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

HttpResponse forbidden() { return HttpResponse::text(403, kForbidden, kPlainType); }

// "address[:port]" naming this server: an IPv4 literal or localhost, on the
// bound port. A name that merely resolves here (DNS rebinding) is refused.
bool hostNamesThisServer(const QByteArray& host, quint16 boundPort) {
  QByteArray name = host.trimmed();
  quint16 port = 80;
  const qsizetype colon = name.lastIndexOf(':');
  if (colon >= 0) {
    bool ok = false;
    const uint p = name.mid(colon + 1).toUInt(&ok);
    if (!ok || p == 0 || p > 65535) return false;
    port = static_cast<quint16>(p);
    name.truncate(colon);
  }
  if (port != boundPort || name.isEmpty()) return false;
  if (name.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(QString::fromLatin1(name)) && address.protocol() == QAbstractSocket::IPv4Protocol &&
         name.count('.') == 3;
}

QByteArray errorReply(const QString& message) {
  Json j = Json::object();
  j["status"] = "error";
  j["message"] = message;
  return QByteArray::fromStdString(jsonEncodeUtf8(j));
}

QByteArray successReply(const char* message) {
  Json j = Json::object();
  j["status"] = "success";
  j["message"] = message;
  return QByteArray::fromStdString(jsonEncodeUtf8(j));
}

QString newToken() {
  QByteArray raw(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
  return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isFormBody(const HttpRequest& r) {
  const QByteArray type = r.header("Content-Type").value_or(QByteArray());
  return type.trimmed().toLower().startsWith(kFormType);
}

}  // namespace

std::optional<HttpResponse> checkWebConfigAccess(const HttpRequest& request, const QString& token, quint16 boundPort) {
  const std::optional<QByteArray> host = request.header("Host");
  if (!host || !hostNamesThisServer(*host, boundPort)) return forbidden();
  const QByteArray expectedOrigin = "http://" + host->trimmed().toLower();
  if (std::optional<QByteArray> origin = request.header("Origin")) {
    if (origin->trimmed().toLower() != expectedOrigin) return forbidden();
  } else if (std::optional<QByteArray> referer = request.header("Referer")) {
    const QByteArray r = referer->trimmed().toLower();
    if (r != expectedOrigin && !r.startsWith(expectedOrigin + "/")) return forbidden();
  }
  const QByteArray expected = token.toLatin1();
  const bool tokenOk = (request.queryValue(kTokenQuery) && sameText(*request.queryValue(kTokenQuery), expected)) ||
                       (request.cookie(kTokenCookie) && sameText(*request.cookie(kTokenCookie), expected));
  if (expected.isEmpty() || !tokenOk) return forbidden();
  return std::nullopt;
}

QStringList lanAddresses() {
  QStringList out;
  for (const LocalIpv4Nic& nic : localIpv4NicsNow(false))
    if (!nic.ip.startsWith(QLatin1String(kLinkLocalPrefix))) out << nic.ip;
  return out;
}

WebConfigServer& WebConfigServer::instance() {
  static WebConfigServer* server = [] {
    auto* s = new WebConfigServer();
    // The server's own thread must be gone before the event loop it posts to.
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QCoreApplication::aboutToQuit, s, [s] {
        if (s->m_server) s->m_server->stop();
      });
    return s;
  }();
  return *server;
}

WebConfigServer::WebConfigServer() : m_addresses(&lanAddresses), m_limits(defaultLimits()) {}

http::HttpServerLimits WebConfigServer::defaultLimits() {
  http::HttpServerLimits limits;
  // A whole device list with control-panel layouts travels in "/submit".
  limits.maxBodyBytes = 8 * 1024 * 1024;
  limits.maxHeaderBytes = 16 * 1024;
  // Four full lists at once; one browser sends one at a time.
  limits.maxPendingBodyBytes = 4 * limits.maxBodyBytes;
  return limits;
}

Json WebConfigServer::statusJson() const {
  Json j = Json::object();
  j["running"] = isRunning();
  j["url"] = m_url ? Json(*m_url) : Json(nullptr);
  j["port"] = m_port ? Json(*m_port) : Json(nullptr);
  j["clients"] = m_clients;
  return j;
}

QCoro::Task<bool> WebConfigServer::start(QString client, int port) {
  if (m_server) {
    if (port != *m_port) {
      debugLog(QStringLiteral("WebConfigServer already on %1; refusing bind to %2").arg(*m_port).arg(port));
      co_return false;
    }
    if (!m_clients.contains(client)) m_clients.append(client);
    Q_EMIT stateChanged();
    co_return true;
  }
  if (!m_clients.contains(client)) m_clients.append(client);
  m_token = newToken();
  auto server = std::make_unique<http::HttpServer>(m_limits);
  auto boundPort = std::make_shared<std::atomic<int>>(0);
  const QString token = m_token;
  server->setHeadCheck([token, boundPort](const HttpRequest& r) -> std::optional<HttpResponse> {
    if (auto refused = checkWebConfigAccess(r, token, static_cast<quint16>(boundPort->load()))) return refused;
    if (!isKnownRoute(r)) return HttpResponse::text(404, kNotFound, kPlainType);
    return std::nullopt;
  });
  server->setHandler([this](HttpRequest r) { return handleRequest(std::move(r)); });
  if (port < 0 || port > 65535 || !server->listen(m_bindAddress, static_cast<quint16>(port))) {
    const QString error = port < 0 || port > 65535 ? QStringLiteral("invalid port %1").arg(port) : server->errorString();
    debugLog(QStringLiteral("WebConfigServer failed to start: %1").arg(error));
    m_clients.removeAll(client);
    m_url = QString::fromLatin1(kFailedToStart);
    m_urls.clear();
    m_port.reset();
    m_token.clear();
    Q_EMIT stateChanged();
    co_return false;
  }
  boundPort->store(server->serverPort());
  m_port = server->serverPort();
  m_server = std::move(server);
  QStringList addresses;
  try {
    if (m_addresses) addresses = m_addresses();
  } catch (...) {
    addresses.clear();
  }
  addresses.removeAll(QString());
  // Without a LAN address only this computer can reach the server, and a
  // browser opens it at loopback (0.0.0.0 is no address to open).
  if (addresses.isEmpty()) addresses << QString::fromLatin1(kLoopbackAddress);
  QStringList bases;
  m_urls.clear();
  for (const QString& address : addresses) {
    bases << QStringLiteral("http://%1:%2").arg(address, QString::number(*m_port));
    m_urls << bases.last() + QStringLiteral("/?%1=%2").arg(QLatin1String(kTokenQuery), m_token);
  }
  m_url = m_urls.first();
  // The token stays out of the log.
  debugLog(QStringLiteral("WebConfigServer running at %1 (client=%2)").arg(bases.join(QStringLiteral(", ")), client));
  Q_EMIT stateChanged();
  co_return true;
}

QCoro::Task<bool> WebConfigServer::stop(QString client) {
  m_clients.removeAll(client);
  if (!m_clients.isEmpty()) {
    debugLog(QStringLiteral("WebConfigServer still held by %1 — not stopping").arg(m_clients.join(QStringLiteral(", "))));
    Q_EMIT stateChanged();
    co_return true;
  }
  if (!m_server) co_return false;
  m_server->stop();
  m_server.reset();
  m_port.reset();
  m_token.clear();
  m_url = QString::fromLatin1(kServerStopped);
  m_urls.clear();
  debugLog(QStringLiteral("WebConfigServer stopped"));
  Q_EMIT stateChanged();
  co_return false;
}

void WebConfigServer::resetForTests() {
  if (m_server) m_server->stop();
  m_server.reset();
  m_url.reset();
  m_port.reset();
  m_clients.clear();
  m_token.clear();
  m_homePageProvider = nullptr;
  m_bindAddress = QHostAddress(QHostAddress::AnyIPv4);
  m_addresses = &lanAddresses;
  m_urls.clear();
  m_limits = defaultLimits();
}

QCoro::Task<HttpResponse> WebConfigServer::handleRequest(HttpRequest request) {
  HttpResponse response;
  try {
    const QByteArray& m = request.method;
    const QByteArray& p = request.path;
    if (m == "GET" && p == kRouteHome) {
      const QString html = m_homePageProvider ? m_homePageProvider() : QString::fromLatin1(kFallbackPage);
      response = HttpResponse::text(200, html.toUtf8(), kHtmlType);
    } else if (m == "GET" && (p == kRouteDevices || p == kRouteDownload)) {
      response = HttpResponse::json(200, QByteArray::fromStdString(jsonEncodeUtf8(redactedDeviceMaps(DeviceData::allDevices()))));
      if (p == kRouteDownload) response.headers.append({QByteArray("Content-Disposition"), QByteArray(kDownloadDisposition)});
    } else if ((m == "POST" && (p == kRouteAddDevice || p == kRouteSubmit))) {
      const bool form = isFormBody(request);
      // Checked on the bytes: a list near the cap is read from them, not
      // from a copy as text twice their size.
      if (!request.body.isValidUtf8()) {
        response = HttpResponse::json(400, errorReply(QString::fromLatin1(kNotUtf8)));
      } else if (p == kRouteAddDevice) {
        response = co_await addDevice(QString::fromUtf8(request.body), form);
      } else {
        QByteArray body = std::move(request.body);
        response = co_await submit(std::move(body), form);
      }
    } else if (m == "GET" && p == kRouteStatus) {
      response = HttpResponse::json(200, QByteArray::fromStdString(jsonEncodeUtf8(statusJson())));
    } else {
      response = HttpResponse::text(404, kNotFound, kPlainType);
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("WebConfigServer request error: %1").arg(QString::fromUtf8(e.what())));
    response = HttpResponse{};
    response.status = 500;
  }
  // The token came in the URL: from now on the browser sends it as a cookie.
  if (std::optional<QByteArray> t = request.queryValue(kTokenQuery); t && !m_token.isEmpty() && *t == m_token.toLatin1())
    response.headers.append({QByteArray("Set-Cookie"), QByteArray(kTokenCookie) + "=" + *t + "; Path=/; HttpOnly; SameSite=Strict"});
  response.headers.append({QByteArray("Cache-Control"), QByteArray("no-store")});
  co_return response;
}

QCoro::Task<HttpResponse> WebConfigServer::addDevice(QString body, bool formBody) {
  try {
    // The setting is stored sealed; this reads it as the add and edit pages do.
    const QString defaultPassword = StoredSecrets::defaultDevicePassword();
    Json map = blankDeviceMap(defaultPassword);
    // The body may be as large as a whole list: read off the event loop.
    auto read = [body = std::move(body), formBody] { return parseFieldPairs(body, formBody); };
    const QList<QPair<QString, QString>> fields = co_await runOffLoop(std::move(read));
    for (const auto& [key, value] : fields) map[key.toStdString()] = value;
    const QString kxid = jsonValueText(map["kxid"]);
    const ProductItem* product = nullptr;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == kxid) {
        product = &p;
        break;
      }
    if (!product) throw std::runtime_error(QString::fromLatin1(kNoSuchProduct).arg(kxid).toStdString());
    applyProduct(map, *product);
    DeviceItem item = addedDeviceItem(map);
    if (const std::optional<QString> refusal = kx7::screenReceivedLayoutText(item.layoutData))
      throw std::runtime_error(refusal->toStdString());
    item.layoutData = kx7::layoutTextWithoutPasswords(item.layoutData);
    if (!co_await DeviceData::insertDevice(item)) throw std::runtime_error(kStoreUnavailable);
    co_return HttpResponse::json(200, successReply(kDeviceAdded));
  } catch (const std::exception& e) {
    co_return HttpResponse::json(400, errorReply(QString::fromUtf8(e.what())));
  }
}

namespace {

struct SubmittedRows {
  QList<DeviceItem> items;
  QList<qint64> versions;  // of each item's layout, read off the event loop
};

// The version of a layout text: read from its tail as this app writes it,
// else from the whole text (a row edited by hand may order its keys anew).
qint64 layoutVersionOf(const QString& text) {
  if (text.isEmpty()) return 0;
  if (const qint64 tail = LayoutStorage::storedLayoutEpochMs(text)) return tail;
  const std::optional<Json> doc = jsonTryParseStrict(text.toStdString());
  if (!doc || !doc->is_object()) return 0;
  const auto e = doc->find("lastModifiedEpochMs");
  return e != doc->end() && e->is_number_integer() ? e->get<qint64>() : 0;
}

// A changed layout that kept the stored version moves it on, so every reader
// of the version sees that the layout changed.
QString withVersionAbove(const QString& text, qint64 stored) {
  Json doc = jsonDecode(text);
  if (!doc.is_object()) return text;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  doc.erase("lastModifiedEpochMs");
  doc["lastModifiedEpochMs"] = stored < now ? now : stored + 1;
  return jsonEncode(doc);
}

// Rows read before a later save of their layout are refused, with the
// reason; a row whose layout changed but kept the stored version (or has
// none) is given a newer one. Runs in the devices' write turn, just before
// the write.
void screenStaleLayouts(QList<DeviceItem>& items, const QList<qint64>& versions) {
  QStringList refusals;
  for (qsizetype i = 0; i < items.size(); ++i) {
    DeviceItem& item = items[i];
    const DeviceItem* stored = nullptr;
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == item.id) stored = &d;
    if (!stored || stored->layoutData.isEmpty() || item.layoutData.isEmpty() || item.layoutData == stored->layoutData)
      continue;
    const qint64 storedVersion = layoutVersionOf(stored->layoutData);
    const qint64 version = versions.value(i);
    // A layout without a version was not read from this list: it is new text.
    if (version > 0 && version < storedVersion) {
      refusals << QString::fromLatin1(kStaleLayout)
                      .arg(item.id)
                      .arg(stored->tag)
                      .arg(storedVersion)
                      .arg(version);
    } else if (version <= storedVersion) {
      item.layoutData = withVersionAbove(item.layoutData, storedVersion);
    }
  }
  if (!refusals.isEmpty())
    throw std::runtime_error((refusals.join(QStringLiteral(" ")) + QLatin1Char(' ') + QString::fromLatin1(kStaleLayoutHint))
                                 .toStdString());
}

}  // namespace

QCoro::Task<HttpResponse> WebConfigServer::submit(QByteArray body, bool formBody) {
  try {
    // Every map is read before anything is written: one bad entry leaves the
    // store as it was. A whole list with its layouts takes seconds to read,
    // so it is read off the event loop, from copies; each map goes once it
    // is a record, so the list is held about once at a time.
    // The page sends back every device it lists: a layout stored before its
    // ports were checked, sent back unchanged, is not this submit's to refuse.
    QHash<int, QString> storedLayouts;
    for (const DeviceItem& d : DeviceData::allDevices()) storedLayouts.insert(d.id, d.layoutData);
    auto read = [body = std::move(body), formBody, lookup = storedSecretsById(DeviceData::allDevices()),
                 storedLayouts = std::move(storedLayouts)]() mutable {
      Json maps = parseSubmitBody(body, formBody);
      body = QByteArray();
      SubmittedRows rows;
      QList<DeviceItem>& items = rows.items;
      items.reserve(qsizetype(maps.size()));
      for (Json& m : maps) {
        const Json restored = restoreRedactedPassword(std::move(m), lookup);
        m = Json();
        // A layout that aims a command at no port refuses the whole list.
        DeviceItem item = DeviceItem::toItem(restored);
        const QString sent = item.layoutData;
        const std::optional<QString> refusal = kx7::screenReceivedRow(restored, item);
        const auto stored = storedLayouts.constFind(item.id);
        if (refusal && (stored == storedLayouts.constEnd() || *stored != sent))
          throw std::runtime_error(refusal->toStdString());
        rows.versions.append(layoutVersionOf(sent));
        items.append(std::move(item));
      }
      return rows;
    };
    SubmittedRows rows = co_await runOffLoop(std::move(read));
    QList<DeviceItem>& items = rows.items;
    // A layout from the browser is stored as the layout store stores one; the
    // credential store is the loop's, so this step runs here.
    for (DeviceItem& item : items) item.layoutData = kx7::layoutTextWithoutPasswords(item.layoutData);
    // Every writer of a layout takes its device's write turn: the check of
    // the rows' layouts and the write happen in it, with nothing between.
    auto write = [&items, &rows]() -> QCoro::Task<void> {
      screenStaleLayouts(items, rows.versions);
      // The list updates the devices it names (by id) and adds new ones in
      // one write; devices it leaves out stay stored.
      if (!items.isEmpty()) {
        const QList<DeviceItem> written = co_await DeviceData::insertDevices(items);
        if (written.isEmpty()) throw std::runtime_error(kStoreUnavailable);
      }
      co_await DeviceData::getAllDevice();
    };
    co_await LayoutStorage::writeRecordsInTurn(write);
    co_return HttpResponse::json(200, successReply(kDatabaseUpdated));
  } catch (const std::exception& e) {
    co_return HttpResponse::json(400, errorReply(QString::fromUtf8(e.what())));
  }
}

}  // namespace brelo::web_config
