// The KX-270 form web session: the redirect that carries the session id, the
// per-switch cookie, the session test of an answer and the re-login.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx270/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx270_login_test {

namespace kx270_login_test {

constexpr const char* kRecordAddress = "127.0.27.5";

struct Fake270 {
  explicit Fake270(const QString& address = kRecordAddress) : http(QHostAddress(address)) {
    http.on("POST", "/goform/login", [this](const test::HttpFakeRequest& r) {
      lastForm = r.form();
      lastRequest = r;
      if (forced) return *forced;
      if (lastForm["userName"] != user || lastForm["password"] != password)
        return test::HttpFakeResponse::text(200, "<!DOCTYPE html><form>userName password</form>", "text/html");
      return test::HttpFakeResponse::redirect("/index.asp?SESSIONID=" + session);
    });
  }
  test::HttpFake http;
  QString user = QStringLiteral("admin");
  QString password = QStringLiteral("p&ss word");
  QByteArray session = "sess-4711";
  std::optional<test::HttpFakeResponse> forced;
  std::map<QString, QString> lastForm;
  test::HttpFakeRequest lastRequest;
};

DeviceItem record270(std::optional<QString> password = QStringLiteral("p&ss word")) {
  DeviceItem item;
  item.id = 2;
  item.kxId = "270";
  item.ipaddr = kRecordAddress;
  item.username = QStringLiteral("admin");
  item.password = password;
  return item;
}

void setSwitches270(kx270::Device& device, const Json& list) { device.settings()["options"]["switches"] = list; }

HttpResponse answer(int status, const QString& body) {
  HttpResponse response;
  response.statusCode = status;
  response.text = body;
  return response;
}

}  // namespace kx270_login_test
using namespace kx270_login_test;

TEST(Kx270Login, FormLoginKeepsTheSessionCookie) {
  Fake270 fake;
  ASSERT_TRUE(fake.http.listen());
  DebugLog::clearRecent();
  kx270::Device device;
  device.loginPause = std::chrono::milliseconds(1);
  EXPECT_EQ(test::run(device.login(record270())), ConnResult::success);
  EXPECT_EQ(device.sessionCookies[kRecordAddress], "BROSWERLANG=en; SESSIONID=sess-4711");
  ASSERT_EQ(fake.http.requestCount(), 1);  // the redirect is not followed
  // The password with "&" and a blank reaches the switch intact.
  EXPECT_EQ(fake.lastForm["password"], "p&ss word");
  EXPECT_EQ(fake.lastForm["JUMP"], "login.asp");
  EXPECT_EQ(fake.lastForm["userId"], "Username");
  EXPECT_EQ(fake.lastForm["passwordId"], "Password");
  EXPECT_TRUE(fake.lastRequest.body.startsWith("JUMP=login.asp&userId=Username&userName=admin&passwordId=Password&password="));
  EXPECT_EQ(fake.lastRequest.header("Referer"), "http://127.0.27.5/login.asp");
  EXPECT_EQ(fake.lastRequest.header("Upgrade-Insecure-Requests"), "1");
  EXPECT_TRUE(DebugLog::contains("Login success for 127.0.27.5"));
  EXPECT_FALSE(DebugLog::contains("sess-4711"));
  EXPECT_FALSE(DebugLog::contains("p&ss"));
  EXPECT_FALSE(DebugLog::contains("p%26ss"));

  const HttpRequestHeaders headers = device.getHeaders(" 127.0.27.5 ");
  ASSERT_EQ(headers.size(), 2);
  EXPECT_EQ(headers[0], qMakePair(QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")));
  EXPECT_EQ(headers[1], qMakePair(QStringLiteral("Cookie"), QStringLiteral("BROSWERLANG=en; SESSIONID=sess-4711")));
  EXPECT_EQ(device.getHeaders("127.0.27.9").size(), 1);

  EXPECT_EQ(test::run(loginSwitch(record270())).result, ConnResult::success);
}

TEST(Kx270Login, AnswersThatAreNoSession) {
  struct Row {
    const char* name;
    std::optional<test::HttpFakeResponse> forced;
    bool listening;
    ConnResult expected;
  };
  const std::vector<Row> rows = {
      {"login page again", test::HttpFakeResponse::text(200, "<html>login</html>"), true, ConnResult::failed},
      {"redirect without session", test::HttpFakeResponse::redirect("/index.asp"), true, ConnResult::failed},
      {"empty session id", test::HttpFakeResponse::redirect("/index.asp?SESSIONID="), true, ConnResult::failed},
      {"not a redirect", test::HttpFakeResponse::text(303, "").withHeader("Location", "/i.asp?SESSIONID=x"), true,
       ConnResult::failed},
      {"server error", test::HttpFakeResponse::text(500, "boom"), true, ConnResult::exception},
      {"unreachable", std::nullopt, false, ConnResult::exception},
  };
  for (const Row& row : rows) {
    Fake270 fake;
    fake.forced = row.forced;
    if (row.listening) {
      ASSERT_TRUE(fake.http.listen());
    }
    kx270::Device device;
    device.loginPause = std::chrono::milliseconds(0);
    EXPECT_EQ(test::run(device.loginToSwitch(kRecordAddress, "admin", "p&ss word")), row.expected) << row.name;
    EXPECT_TRUE(device.sessionCookies.empty()) << row.name;
  }
  // The wrong password is a plain failure; this login never says which field was wrong.
  Fake270 fake;
  ASSERT_TRUE(fake.http.listen());
  kx270::Device device;
  device.loginPause = std::chrono::milliseconds(0);
  EXPECT_EQ(test::run(device.login(record270(QStringLiteral("nope")))), ConnResult::failed);
}

TEST(Kx270Login, SwitchListInTurnWithAPauseEach) {
  Fake270 second("127.0.27.2");
  ASSERT_TRUE(second.http.listen());
  kx270::Device device;
  device.loginPause = std::chrono::milliseconds(60);
  setSwitches270(device, Json::array({Json{{"switchId", 1}, {"ipaddr", "127.0.27.1"}},  // nothing listens there
                                      Json{{"switchId", 2}, {"ipaddr", " 127.0.27.2 "}},
                                      Json{{"switchId", 3}, {"ipaddr", "999.999.999.999"}},
                                      Json{{"switchId", 4}, {"ipaddr", nullptr}}}));
  DebugLog::clearRecent();
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(test::run(device.login(record270())), ConnResult::success);
  EXPECT_GE(clock.elapsed(), 110);  // one pause before each of the two logins (coarse timers)
  EXPECT_EQ(device.sessionCookies.size(), 1u);
  EXPECT_EQ(device.sessionCookies.count("127.0.27.2"), 1u);
  EXPECT_TRUE(DebugLog::contains("Failed to login to switch 1 at 127.0.27.1: ConnResult.exception"));
  EXPECT_TRUE(DebugLog::contains("Successfully logged into switch 2 at 127.0.27.2"));

  device.loginPause = std::chrono::milliseconds(0);
  EXPECT_EQ(test::run(device.login(record270(QStringLiteral("nope")))), ConnResult::failed);
  // A failed plain login leaves the older session alone.
  EXPECT_EQ(device.sessionCookies.count("127.0.27.2"), 1u);

  // No switch and the demo address: nothing is sent.
  kx270::Device demo;
  DeviceItem record = record270();
  record.ipaddr = "999.999.999.999";
  EXPECT_EQ(test::run(demo.login(record)), ConnResult::failed);
  EXPECT_ANY_THROW(test::run(demo.login(record270(std::nullopt))));
}

TEST(Kx270Login, RecoveryReplacesOrDropsTheSession) {
  Fake270 fake;
  ASSERT_TRUE(fake.http.listen());
  kx270::Device device;
  device.loginPause = std::chrono::milliseconds(0);
  device.item = record270();
  device.sessionCookies[kRecordAddress] = "BROSWERLANG=en; SESSIONID=old";
  fake.session = "fresh";
  EXPECT_TRUE(test::run(device.recoverAuthForSwitch(" 127.0.27.5")));
  EXPECT_EQ(device.sessionCookies[kRecordAddress], "BROSWERLANG=en; SESSIONID=fresh");

  fake.forced = test::HttpFakeResponse::text(200, "login.asp");
  EXPECT_FALSE(test::run(device.recoverAuthForSwitch(kRecordAddress)));
  EXPECT_TRUE(device.sessionCookies.empty());
  EXPECT_TRUE(DebugLog::contains("Failed to recover authentication for 127.0.27.5: ConnResult.failed"));
}

TEST(Kx270Login, SessionTestOfAnAnswer) {
  struct Row {
    int status;
    const char* body;
    bool authenticated;
  };
  const Row rows[] = {
      {200, "{\"data\":[1]}", true},
      {200, "{\"reason\":\"notAuth\"}", false},
      {200, "{reason:'notAuth'}", false},
      {200, "<title>Vlan Port Configuration</title><!DOCTYPE html> password", false},
      {200, "<html><title>Vlan Port Configuration</title></html>", true},
      {200, "<script>top.location='/dologin.asp'</script>", false},
      {200, "<!DOCTYPE html><input name=userName>", false},
      {200, "not json at all", true},
      {302, "", false},
      {404, "{}", false},
  };
  for (const Row& row : rows) EXPECT_EQ(kx270::Device::checkAuth(answer(row.status, row.body)), row.authenticated) << row.body;
}

TEST(Kx270Login, LenientDecoding) {
  EXPECT_EQ(jsonEncode(kx270::Device::safeJsonDecode(" {ports:[{id:1, name:'P1'},], ok:{a:1}")),
            R"({"ports":[{"id":1,"name":"P1"}],"ok":{"a":1}})");
  EXPECT_EQ(jsonEncode(kx270::Device::safeJsonDecode("<HTML>{\"a\":1}</HTML>")), "{}");
  EXPECT_EQ(jsonEncode(kx270::Device::safeJsonDecode("{a:")), "{}");
  EXPECT_EQ(kx270::Device::normalizeSwitchIp(Json(nullptr)), "");
  EXPECT_EQ(kx270::Device::normalizeSwitchIp(Json(" 127.0.27.1 ")), "127.0.27.1");
}

}  // namespace kx270_login_test
