// The web configuration server over loopback: its two clients, the access
// gate, the device documents and the two POST routes against a real store.
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include "common/debug_log.h"
#include "feature/devices/kx7/connections/http/http_test_helpers.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/web_config/web_config_constants.h"
#include "services/net/local_ipv4.h"
#include "support/port_value_cases.h"
#include "support/unread_layout_cases.h"
#include "web_config_fixture.h"

namespace brelo::test {
namespace web_config_server_test {

namespace {

using web_config::checkWebConfigAccess;

// A submission near the 8 MiB cap may raise the peak by this much at most:
// the list read once into records and stored, not also held as text twice
// its size and as a second copy of every map.
constexpr qint64 kSubmitPeakBoundMb = 160;
using Lifecycle = WebConfigTest;
using Routes = WebConfigTest;

TEST_F(Lifecycle, TwoClientsShareOneServerOnOnePort) {
  EXPECT_EQ(server().statusJson(), Json::parse(R"({"running":false,"url":null,"port":null,"clients":[]})"));
  startServer();
  const int port = *server().port();
  EXPECT_TRUE(run(server().start("mcp", port)));
  EXPECT_FALSE(run(server().start("mcp", port == 9090 ? 9091 : 9090))) << "another port is refused";
  Json status = server().statusJson();
  EXPECT_EQ(status["running"], true);
  EXPECT_EQ(status["port"], port);
  EXPECT_EQ(status["clients"], Json::parse(R"(["ui","mcp"])"));
  const QString url = *server().urlText();
  // Without a LAN address the one URL is one a browser here can open.
  EXPECT_EQ(url, QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(port).arg(server().accessToken()));
  EXPECT_EQ(server().urlTexts(), QStringList{url});
  const QUrl shown(url);
  EXPECT_TRUE(RawHttpClient().connectTo(static_cast<quint16>(shown.port()), QHostAddress(shown.host()),
                                        std::chrono::milliseconds(2000)));
  EXPECT_EQ(server().accessToken().size(), 22) << "128 random bits, URL-safe";

  EXPECT_TRUE(run(server().stop("ui"))) << "mcp still holds it";
  EXPECT_TRUE(server().isRunning());
  EXPECT_FALSE(run(server().stop("mcp")));
  EXPECT_FALSE(server().isRunning());
  EXPECT_EQ(server().urlText(), QString("Server stopped"));
  EXPECT_FALSE(RawHttpClient().connectTo(static_cast<quint16>(port), QHostAddress("127.0.0.1"), std::chrono::milliseconds(500)));
  for (const QString& line : DebugLog::recent()) EXPECT_FALSE(line.contains("token=")) << line.toStdString();
}

TEST_F(Lifecycle, EachStartHasItsOwnTokenAndTheWifiAddressNamesTheUrl) {
  server().setAddressProvider([] { return QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.14")}; });
  startServer();
  const QString first = server().accessToken();
  EXPECT_TRUE(server().urlText()->startsWith(QStringLiteral("http://192.168.1.20:%1/?token=").arg(m_port)));
  const QString query = QStringLiteral(":%1/?token=").arg(m_port) + first;
  EXPECT_EQ(server().urlTexts(),
            (QStringList{QStringLiteral("http://192.168.1.20") + query, QStringLiteral("http://10.0.0.14") + query}));
  run(server().stop("ui"));
  startServer();
  EXPECT_NE(server().accessToken(), first);
}

// The addresses named are those a phone on the LAN can open: the interfaces'
// as the platform reports them (nothing is sent), Wi-Fi first, without
// loopback, link-local or virtual adapters.
TEST_F(Lifecycle, TheUrlsNameTheLanAddressesOfThisComputer) {
  server().resetForTests();
  server().setBindAddress(QHostAddress(QStringLiteral("127.0.0.1")));
  struct PlatformBack {
    ~PlatformBack() { LocalIpv4Platform::reset(); }
  } platformBack;
  LocalIpv4Platform::setInterfaceQuery([](bool) {
    return std::optional<QList<PlatformIpv4Interface>>({
        {QStringLiteral("eth0"), {QStringLiteral("10.0.0.14")}},
        {QStringLiteral("docker0"), {QStringLiteral("172.17.0.1")}},
        {QStringLiteral("enp3s0"), {QStringLiteral("169.254.10.2")}},
        {QStringLiteral("wlan0"), {QStringLiteral("192.168.1.20")}},
    });
  });
  startServer();
  QStringList hosts;
  for (const QString& url : server().urlTexts()) hosts << QUrl(url).host();
  EXPECT_EQ(hosts, (QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.14")}));
  EXPECT_EQ(server().urlText(), server().urlTexts().value(0));
  run(server().stop("ui"));
  EXPECT_TRUE(server().urlTexts().isEmpty());
}

TEST_F(Lifecycle, ABusyPortFailsToStart) {
  QTcpServer occupant;
  ASSERT_TRUE(occupant.listen(QHostAddress("127.0.0.1"), 0));
  EXPECT_FALSE(run(server().start("ui", occupant.serverPort())));
  EXPECT_EQ(server().urlText(), QString("Failed to start server"));
  EXPECT_TRUE(server().clients().isEmpty());
  EXPECT_FALSE(server().isRunning());
}

// The gate, from the request head alone.
TEST(WebConfigAccess, NeedsTheTokenAHostOfThisServerAndASameOriginBrowser) {
  const QString token = "abc123";
  const quint16 port = 8080;
  struct Case {
    const char* name;
    http::HeaderList headers;
    http::HeaderList query;
    bool allowed;
  };
  using H = http::HeaderList;
  const H host{{"Host", "127.0.0.1:8080"}};
  const Case cases[] = {
      {"token in the query", host, {{"token", "abc123"}}, true},
      {"token in the cookie", host, {}, true},
      {"no token", host, {}, false},
      {"wrong token", host, {{"token", "abc124"}}, false},
      {"localhost", {{"Host", "localhost:8080"}}, {{"token", "abc123"}}, true},
      {"a LAN address", {{"Host", "192.168.1.20:8080"}}, {{"token", "abc123"}}, true},
      {"no Host", {}, {{"token", "abc123"}}, false},
      {"a host name (rebinding)", {{"Host", "evil.example:8080"}}, {{"token", "abc123"}}, false},
      {"another port", {{"Host", "127.0.0.1:8081"}}, {{"token", "abc123"}}, false},
      {"no port means 80", {{"Host", "127.0.0.1"}}, {{"token", "abc123"}}, false},
      {"same origin", H{host[0], {"Origin", "http://127.0.0.1:8080"}}, {{"token", "abc123"}}, true},
      {"cross origin", H{host[0], {"Origin", "http://evil.example"}}, {{"token", "abc123"}}, false},
      {"null origin", H{host[0], {"Origin", "null"}}, {{"token", "abc123"}}, false},
      {"same-site referer", H{host[0], {"Referer", "http://127.0.0.1:8080/?token=x"}}, {{"token", "abc123"}}, true},
      {"cross-site referer", H{host[0], {"Referer", "http://127.0.0.1:8080.evil.example/"}}, {{"token", "abc123"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    http::HttpRequest r;
    r.method = "GET";
    r.path = "/devices";
    r.headers = c.headers;
    r.query = c.query;
    if (QByteArray(c.name) == "token in the cookie") r.cookies = {{"brelo_webcfg", "abc123"}};
    const auto refusal = checkWebConfigAccess(r, token, port);
    EXPECT_EQ(!refusal.has_value(), c.allowed);
    if (refusal) {
      EXPECT_EQ(refusal->status, 403);
    }
  }
}

TEST_F(Routes, TheTokenInTheUrlBecomesACookieAndEveryRouteNeedsIt) {
  startServer();
  const QByteArray home = "GET /?token=" + token() + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
  auto reply = RawHttpClient::exchange(m_port, home);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_TRUE(reply->body.contains("Brelo Web Config")) << "fallback page without a provider";
  const QByteArray cookie = reply->header("Set-Cookie").value_or("");
  EXPECT_TRUE(cookie.startsWith("brelo_webcfg=" + token() + ";"));
  EXPECT_TRUE(cookie.contains("HttpOnly"));
  EXPECT_TRUE(cookie.contains("SameSite=Strict"));

  for (const char* path : {"/", "/devices", "/download", "/status", "/nowhere"}) {
    SCOPED_TRACE(path);
    auto bare = RawHttpClient::exchange(m_port, QByteArray("GET ") + path + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 403);
  }
  auto post = RawHttpClient::exchange(
      m_port, "POST /submit HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: 100000000\r\n\r\n");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 403) << "refused before the body is read";
}

TEST_F(Routes, MethodAndPathAreComparedExactlyAndTheQueryIsIgnored) {
  startServer();
  store({device(0, "Hall", "secret")});
  struct Case {
    QByteArray method, path;
    int status;
  };
  const Case cases[] = {
      {"GET", "/devices?x=1", 200}, {"HEAD", "/", 404}, {"POST", "/", 404},
      {"GET", "/devices/", 404},    {"GET", "/Devices", 404}, {"PUT", "/submit", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.method + " " + c.path).toStdString());
    auto reply = request(c.method, c.path);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (c.status == 404 && c.method != "HEAD") {
      EXPECT_EQ(reply->body, "Not Found");
    }
  }
  auto status = request("GET", "/status");
  ASSERT_TRUE(status);
  EXPECT_EQ(bodyJson(*status)["clients"], Json::parse(R"(["ui"])"));
}

TEST_F(Routes, DeviceDocumentsMaskEverySecret) {
  startServer();
  store({device(0, "Hall", "s3cret", R"({"pairToken":"PT-42","userLockPassword":"hash$x","volume":3})"),
         device(1, "Open", "")});
  auto devices = request("GET", "/devices");
  ASSERT_TRUE(devices);
  EXPECT_EQ(devices->status, 200);
  EXPECT_EQ(devices->header("Content-Type"), "application/json; charset=utf-8");
  for (const char* secret : {"s3cret", "PT-42", "hash$x"}) EXPECT_FALSE(devices->body.contains(secret)) << secret;
  const Json list = bodyJson(*devices);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["password"], "***");
  EXPECT_EQ(list[0]["has_password"], true);
  EXPECT_EQ(list[0].items().begin().key(), "id");
  EXPECT_EQ((--list[0].end()).key(), "has_password");
  EXPECT_EQ(Json::parse(list[0]["data"].get<std::string>()),
            Json::parse(R"({"pairToken":"***","userLockPassword":"***","volume":3})"));
  EXPECT_EQ(list[1]["password"], "");
  EXPECT_EQ(list[1]["has_password"], false);

  auto download = request("GET", "/download");
  ASSERT_TRUE(download);
  EXPECT_EQ(download->header("Content-Disposition"), "attachment; filename=\"devices.json\"");
  EXPECT_EQ(download->body, devices->body);
}

TEST_F(Routes, AddDeviceStartsFromTheCatalogueDefaults) {
  startServer();
  run(AppData::set("default_device_password", "house-pw"));
  struct Case {
    const char* name;
    QByteArray body;
    QByteArray contentType;
    int status;
  };
  const Case cases[] = {
      {"unknown kxid", "kxid=999&tag=x", "application/x-www-form-urlencoded", 400},
      {"no kxid", "tag=x", "application/x-www-form-urlencoded", 400},
      {"a text id", "kxid=503&id=4", "application/x-www-form-urlencoded", 400},
      {"only a known kxid", "kxid=503", "application/x-www-form-urlencoded", 200},
      {"form-decoded, split at the first =", "kxid=503&tag=a%3Db+c%26d&ipaddr=10.1.1.1=x",
       "application/x-www-form-urlencoded", 200},
      {"not a form: taken as sent", "kxid=503&tag=a%20b+c", "text/plain", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype before = DeviceData::allDevices().size();
    auto reply = request("POST", "/add-device", c.body, c.contentType);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(DeviceData::allDevices().size(), before + (c.status == 200 ? 1 : 0));
    const Json j = bodyJson(*reply);
    EXPECT_EQ(j["status"], c.status == 200 ? "success" : "error");
    if (c.status == 200) {
      EXPECT_EQ(j["message"], "Device added successfully.");
    }
  }
  const QList<DeviceItem>& all = DeviceData::allDevices();
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[0].id, 0);
  EXPECT_EQ(all[0].ipaddr, "999.999.999.999");
  EXPECT_EQ(all[0].username, QString("admin"));
  EXPECT_EQ(all[0].password, QString("house-pw"));
  EXPECT_EQ(all[0].displayName, "D");
  EXPECT_EQ(all[0].modelid, 503);
  EXPECT_EQ(all[0].savemodelist, "");
  EXPECT_EQ(all[1].tag, "a=b c&d");
  EXPECT_EQ(all[1].ipaddr, "10.1.1.1=x");
  EXPECT_EQ(all[2].tag, "a%20b+c");
}

TEST_F(Routes, SubmitWritesTheEditedListAndRestoresOnlyUnchangedDevicesSecrets) {
  startServer();
  store({device(0, "Hall", "pw+0", R"({"pairToken":"PT-0"})"), device(1, "Bar", "pw1", R"({"clientKey":"CK-1"})"),
         device(2, "Cellar", "pw2"), device(3, "Attic", "pw3")});
  Json list = bodyJson(*request("GET", "/devices"));
  list[0]["tag"] = "Hall A";           // renamed: keeps its secrets
  list[1]["ipaddr"] = "10.9.9.9";      // moved: its secrets do not follow
  list[2]["has_password"] = false;     // "***" typed as a password
  list[3]["password"] = "new+pass";    // a new password with a plus
  Json fresh = list[0];
  fresh["id"] = -1;
  fresh["tag"] = "New";
  fresh["ipaddr"] = "10.0.0.77";
  fresh["password"] = "";
  fresh["data"] = "";
  list.push_back(fresh);
  auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  EXPECT_EQ(bodyJson(*reply)["message"], "Database updated successfully.");

  const QList<DeviceItem>& all = DeviceData::allDevices();
  ASSERT_EQ(all.size(), 5);
  EXPECT_EQ(all[0].tag, "Hall A");
  EXPECT_EQ(all[0].password, QString("pw+0"));
  EXPECT_EQ(Json::parse(all[0].data.toStdString())["pairToken"], "PT-0");
  EXPECT_EQ(all[1].ipaddr, "10.9.9.9");
  EXPECT_EQ(all[1].password, QString(""));
  EXPECT_FALSE(Json::parse(all[1].data.toStdString()).contains("clientKey"));
  EXPECT_EQ(all[2].password, QString("***"));
  EXPECT_EQ(all[3].password, QString("new+pass"));
  EXPECT_EQ(all[4].tag, "New");
  EXPECT_EQ(all[4].id, 4);
}

// A layout sent from the browser keeps its HTTP passwords out of the store,
// as every layout the app writes does.
TEST_F(Routes, SubmittedLayoutsKeepTheirHttpPasswordsOutOfTheStore) {
  auto credentials = std::make_shared<kx7::test::MemoryCredentialStore>();
  kx7::HttpConnectionManager::instance().setCredentialStore(credentials);
  startServer();
  store({device(0, "Hall", "pw0")});
  Json list = bodyJson(*request("GET", "/devices"));
  const Json layout = {{"name", "L"},
                       {"metadata",
                        {{"httpConnections",
                          {{"127.0.0.1:80",
                            {{"host", "127.0.0.1"}, {"port", 80}, {"basicAuthUsername", "admin"},
                             {"basicAuthPassword", "s3cret"}}}}}}}};
  list[0]["layoutData"] = layout.dump();
  auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  const QString stored = DeviceData::allDevices()[0].layoutData;
  EXPECT_FALSE(stored.contains("s3cret")) << stored.toStdString();
  EXPECT_TRUE(stored.contains("admin")) << stored.toStdString();
  EXPECT_EQ(credentials->values[QStringLiteral("http:127.0.0.1:80:basicAuthPassword")], "s3cret");
  kx7::HttpConnectionManager::resetForTests();
}

// A component of a type this app does not know, sent without an id, is
// stored with the id it is given here, so every read names it the same.
TEST_F(Routes, ASubmittedComponentOfAnUnknownTypeIsStoredWithAnId) {
  startServer();
  store({device(0, "Hall", "pw0")});
  Json list = bodyJson(*request("GET", "/devices"));
  Json layout = wholeLayout();
  layout["pages"][0]["components"].push_back(Json{{"type", "futureWidget"}, {"x", 0}, {"y", 0}});
  list[0]["layoutData"] = layout.dump();
  auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  const QString stored = DeviceData::allDevices()[0].layoutData;
  const Json id = Json::parse(stored.toStdString())["pages"][0]["components"][1].value("id", Json());
  ASSERT_TRUE(id.is_string()) << stored.toStdString();
  EXPECT_EQ(kx7::loadLayoutOutcomeFromText(stored).model->pages->front()->components[1]->id,
            QString::fromStdString(id.get<std::string>()));
}

// A layout that aims a command at a port outside 1..65535 (70536 would
// reach port 5000) refuses the whole list with the port reader's message.
TEST_F(Routes, ASubmittedLayoutAimingAtNoPortRefusesTheList) {
  startServer();
  store({device(0, "Hall", "pw"), device(1, "Bar", "pw1")});
  const QList<DeviceItem> before = DeviceData::allDevices();
  Json list = bodyJson(*request("GET", "/devices"));
  list[0]["tag"] = "Changed";
  const Json command{{"id", "c1"},      {"name", "Route"}, {"type", "custom"}, {"protocol", "udp"},
                     {"target", "127.0.0.61"}, {"port", 70536},   {"payload", ""}};
  list[1]["layoutData"] =
      Json{{"version", "1.0.0"}, {"pages", Json::array()}, {"commands", Json::array({command})}}.dump();
  auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 400);
  const QString said = jsonString(bodyJson(*reply)["message"]);
  EXPECT_TRUE(said.endsWith(QStringLiteral(": command \"c1\": \"port\" is out of range (got: 70536)")))
      << said.toStdString();
  EXPECT_EQ(DeviceData::allDevices(), before);
}

// Every port of a submitted layout is read as the MCP tools read one: 80.0 is
// 80 and is stored so that the layout reader keeps its command and group; a
// port that is no port refuses the list with the reason; so does a layout
// text that is no layout.
TEST_F(Routes, EverySubmittedPortIsReadByThePortReader) {
  startServer();
  store({device(0, "Hall", "pw")});
  const auto layoutWith = [](const Json& commandPort, const Json& groupPort) {
    const Json command{{"id", "c1"},      {"name", "Route"}, {"type", "custom"}, {"protocol", "udp"},
                       {"target", "127.0.0.61"}, {"port", commandPort}, {"payload", ""}};
    const Json group{{"id", "g1"}, {"name", "Row"}, {"componentIds", Json::array()}, {"commandTemplate", "R"},
                     {"port", groupPort}};
    return Json{{"version", "1.0.0"},
                {"pages", Json::array()},
                {"commands", Json::array({command})},
                {"buttonGroups", Json::array({group})}}
        .dump();
  };
  for (const PortValueCase& c : portValueCases()) {
    for (const bool onGroup : {false, true}) {
      SCOPED_TRACE(c.port.dump() + (onGroup ? " on the group" : " on the command"));
      const QList<DeviceItem> before = DeviceData::allDevices();
      Json list = bodyJson(*request("GET", "/devices"));
      list[0]["layoutData"] = onGroup ? layoutWith(5000, c.port) : layoutWith(c.port, 5000);
      auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
      ASSERT_TRUE(reply);
      const QString said = jsonString(bodyJson(*reply)["message"]);
      if (c.refusal) {
        EXPECT_EQ(reply->status, 400);
        EXPECT_TRUE(said.endsWith(QString::fromLatin1(onGroup ? ": buttonGroup \"g1\": \"port\" " : ": command \"c1\": \"port\" ") +
                                  QString::fromUtf8(c.refusal)))
            << said.toStdString();
        EXPECT_EQ(DeviceData::allDevices(), before);
        continue;
      }
      EXPECT_EQ(reply->status, 200) << said.toStdString();
      ASSERT_EQ(DeviceData::allDevices().size(), 1);
      const kx7::LayoutLoadOutcome read = kx7::loadLayoutOutcomeFromText(DeviceData::allDevices()[0].layoutData);
      ASSERT_EQ(read.model->commands->size(), 1u);
      ASSERT_EQ(read.model->buttonGroups->size(), 1u);
      EXPECT_EQ((onGroup ? (*read.model->buttonGroups)[0]->port : (*read.model->commands)[0]->port), c.stored);
    }
  }
  for (const char* text : {"{not json", "[]", "5"}) {
    SCOPED_TRACE(text);
    const QList<DeviceItem> before = DeviceData::allDevices();
    Json list = bodyJson(*request("GET", "/devices"));
    list[0]["layoutData"] = text;
    auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_TRUE(jsonString(bodyJson(*reply)["message"]).contains(QStringLiteral("\"layoutData\" is not a layout (")));
    EXPECT_EQ(DeviceData::allDevices(), before);
  }
}

// A layout the store's strict reader refuses would be stored as sent and read
// back as one empty default page: the submit and the added device are refused
// with the reader's words instead of "Database updated successfully.", and
// nothing is stored. The same layout with numbers is stored and read whole.
TEST_F(Routes, ALayoutTheStoreCannotReadWholeIsRefused) {
  startServer();
  store({device(0, "Hall", "pw")});
  for (const UnreadLayoutCase& c : unreadLayoutCases()) {
    SCOPED_TRACE(c.name);
    const QString reason = QStringLiteral("\"layoutData\" is not a layout the app reads whole (") +
                           QString::fromUtf8(c.reason) + QLatin1Char(')');
    const QList<DeviceItem> before = DeviceData::allDevices();
    Json list = bodyJson(*request("GET", "/devices"));
    list[0]["layoutData"] = c.layout.dump();
    auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_TRUE(jsonString(bodyJson(*reply)["message"]).endsWith(reason)) << reply->body.toStdString();
    EXPECT_EQ(DeviceData::allDevices(), before);

    const QByteArray added = "kxid=503&layoutData=" + QUrl::toPercentEncoding(QString::fromStdString(c.layout.dump()));
    reply = request("POST", "/add-device", added, "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_EQ(jsonString(bodyJson(*reply)["message"]), reason);
    EXPECT_EQ(DeviceData::allDevices(), before);
  }
  Json list = bodyJson(*request("GET", "/devices"));
  list[0]["layoutData"] = wholeLayout().dump();
  auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  const kx7::LayoutLoadOutcome read = kx7::loadLayoutOutcomeFromText(DeviceData::allDevices()[0].layoutData);
  EXPECT_FALSE(read.usedLenientRecovery);
  ASSERT_EQ(read.model->pages->size(), 1);
  EXPECT_EQ(read.model->pages->front()->id, QStringLiteral("p1"));
  EXPECT_EQ(read.model->pages->front()->components.size(), 1);
  const QByteArray added = "kxid=503&layoutData=" + QUrl::toPercentEncoding(QString::fromStdString(wholeLayout().dump()));
  reply = request("POST", "/add-device", added, "application/x-www-form-urlencoded");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
}

// A layout stored with a port that is no port (by an older build) does not
// hold the whole list: sent back unchanged it is kept as it is; changed, it
// is read as any submitted layout is.
TEST_F(Routes, AStoredLayoutSentBackUnchangedDoesNotRefuseTheList) {
  startServer();
  DeviceItem old = device(0, "Hall", "pw");
  old.layoutData = QString::fromStdString(
      Json{{"version", "1.0.0"},
           {"pages", Json::array()},
           {"buttonGroups", Json::array({Json{{"id", "g1"}, {"name", "Row"}, {"componentIds", Json::array()},
                                              {"commandTemplate", "R"}, {"port", 70536.0}}})}}
          .dump());
  store({old, device(1, "Bar", "pw1")});
  Json list = bodyJson(*request("GET", "/devices"));
  list[1]["tag"] = "Changed";
  auto reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  EXPECT_EQ(DeviceData::allDevices()[1].tag, "Changed");
  EXPECT_EQ(DeviceData::allDevices()[0].layoutData, old.layoutData);
  const QList<DeviceItem> before = DeviceData::allDevices();
  list[0]["layoutData"] = jsonString(list[0]["layoutData"]).replace(QStringLiteral("Row"), QStringLiteral("Line"));
  reply = request("POST", "/submit", QByteArray::fromStdString(list.dump()), "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 400);
  EXPECT_TRUE(jsonString(bodyJson(*reply)["message"]).endsWith(
      QStringLiteral(": buttonGroup \"g1\": \"port\" is out of range (got: 70536.0)")));
  EXPECT_EQ(DeviceData::allDevices(), before);
}

TEST_F(Routes, SubmitTakesTheFormFieldThePageSends) {
  startServer();
  store({device(0, "Hall", "pw")});
  Json list = bodyJson(*request("GET", "/devices"));
  list[0]["tag"] = "Hall + Stage";
  const QByteArray form = "data=" + QUrl::toPercentEncoding(QString::fromStdString(list.dump()));
  auto reply = request("POST", "/submit", form, "application/x-www-form-urlencoded");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  EXPECT_EQ(DeviceData::allDevices()[0].tag, "Hall + Stage");
  EXPECT_EQ(DeviceData::allDevices()[0].password, QString("pw"));
}

// Pages that declare a full-size submission and send nothing, twenty of
// them from three addresses, hold none of the budget: another is served.
TEST_F(Routes, IdleSubmissionsLeaveOthersServed) {
  startServer();
  const QByteArray head = "POST /submit HTTP/1.1\r\nHost: " + host() + "\r\nCookie: brelo_webcfg=" + token() +
                          "\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(web_config::WebConfigServer::defaultLimits().maxBodyBytes) + "\r\n\r\n";
  std::vector<std::unique_ptr<RawHttpClient>> idle;
  for (int i = 0; i < 20; ++i) {
    auto c = std::make_unique<RawHttpClient>();
    c->setLocalAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 3)));
    ASSERT_TRUE(c->connectTo(m_port));
    c->send(head);
    idle.push_back(std::move(c));
  }
  for (int i = 0; i < 5; ++i) {
    auto reply = request("POST", "/submit", "[]", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  }
}

// Bad input never loses or half-writes a stored device.
TEST_F(Routes, BadSubmissionsLeaveTheStoreAsItWas) {
  http::HttpServerLimits limits = web_config::WebConfigServer::defaultLimits();
  limits.maxBodyBytes = 4096;
  server().setLimits(limits);
  startServer();
  store({device(0, "Hall", "pw"), device(1, "Bar", "pw1")});
  const QList<DeviceItem> before = DeviceData::allDevices();
  Json good = bodyJson(*request("GET", "/devices"));
  Json oneBad = good;
  oneBad[0]["tag"] = "Changed";
  oneBad[1]["id"] = "1";  // a text id
  struct Case {
    const char* name;
    QByteArray body;
    int status;
  };
  const Case cases[] = {
      {"not JSON", "{{{", 400},
      {"an object", R"({"id":0})", 400},
      {"an array of numbers", "[1,2]", 400},
      {"one bad entry among good ones", QByteArray::fromStdString(oneBad.dump()), 400},
      {"not UTF-8", "[\xff\xfe]", 400},
      {"over the cap", "[" + QByteArray(5000, ' ') + "]", 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = request("POST", "/submit", c.body, "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (c.status == 400) {
      EXPECT_EQ(bodyJson(*reply)["status"], "error");
    }
    EXPECT_EQ(DeviceData::allDevices(), before);
  }
  auto empty = request("POST", "/submit", "[]", "application/json");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 200);
  EXPECT_EQ(DeviceData::allDevices(), before) << "an empty list deletes nothing";
}

// A large submission takes a while to read; the event loop goes on
// answering meanwhile, and the invalid list changes nothing.
TEST_F(Routes, ALargeSubmissionIsReadOffTheEventLoop) {
  EXPECT_EQ(web_config::WebConfigServer::defaultLimits().maxBodyBytes, 8 * 1024 * 1024);
  startServer();
  store({device(0, "Hall", "pw")});
  const QList<DeviceItem> before = DeviceData::allDevices();
  // Keys without quotes take the slow road (quoting, then a second parse);
  // the last entry is no device, so the list is refused once read.
  QByteArray body = "[";
  while (body.size() < 1024 * 1024) body += "{tag:1,ipaddr:2},";
  body += "1]";
  RawHttpClient client;
  ASSERT_TRUE(client.connectTo(m_port));
  client.send("POST /submit HTTP/1.1\r\nHost: " + host() + "\r\nCookie: brelo_webcfg=" + token() +
              "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
              "\r\nConnection: close\r\n\r\n" + body);
  QElapsedTimer sinceTick;
  sinceTick.start();
  qint64 longestPause = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
  tick.start(5);
  QElapsedTimer handling;
  handling.start();
  const std::optional<RawHttpReply> reply = client.readReply(std::chrono::seconds(30));
  const qint64 took = handling.elapsed();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 400);
  EXPECT_EQ(bodyJson(*reply)["message"], web_config::kNotAList);
  // On a busy machine the loop may wait its turn for a while; it must not
  // stand still for the whole read, as it did when the body was read on it.
  EXPECT_LT(longestPause * 4, took) << "the loop stood still while the list was read: " << longestPause << " of " << took << " ms";
  EXPECT_EQ(DeviceData::allDevices(), before);
}

// This process's peak resident size in KiB, and a fresh start for it.
qint64 peakResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

bool resetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A whole list near the size cap (as the page sends it back) is read and
// stored within a bounded rise of the peak.
TEST_F(Routes, ASubmissionNearTheCapKeepsThePeakWithinItsBound) {
  startServer();
  const qint64 cap = web_config::WebConfigServer::defaultLimits().maxBodyBytes;
  // Many plain records: the reader's cost is per value, not per byte.
  Json list = Json::array();
  qint64 size = 2;
  for (int id = 0; size < cap - 64 * 1024; ++id) {
    Json m = device(id, QStringLiteral("Room %1").arg(id), QStringLiteral("pw")).toMap();
    const qint64 one = qint64(m.dump().size()) + 1;
    if (size + one >= cap - 1024) break;
    size += one;
    list.push_back(std::move(m));
  }
  const QByteArray body = QByteArray::fromStdString(list.dump());
  list = Json();
  ASSERT_LT(body.size(), cap);
  ASSERT_GT(body.size(), cap - 256 * 1024);
  RawHttpClient client;
  ASSERT_TRUE(client.connectTo(m_port));
  const QByteArray head = "POST /submit HTTP/1.1\r\nHost: " + host() + "\r\nCookie: brelo_webcfg=" + token() +
                          "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n";
  ASSERT_TRUE(resetPeakResident());
  const qint64 before = peakResidentKiB();
  client.send(head + body);
  const std::optional<RawHttpReply> reply = client.readReply(std::chrono::seconds(60));
  const qint64 grown = (peakResidentKiB() - before) / 1024;
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body.toStdString();
  std::printf("submit of %lld bytes: peak resident grew by %lld MB\n", static_cast<long long>(body.size()),
              static_cast<long long>(grown));
  EXPECT_LT(grown, kSubmitPeakBoundMb) << "MB above the peak before the request";
}

}  // namespace
}  // namespace web_config_server_test
}  // namespace brelo::test
