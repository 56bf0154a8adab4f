// The switch's RSA web login against a loopback switch that checks the
// encrypted password with its own private key.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/login_switch.h"
#include "fakes/http_fake.h"
#include "fakes/rsa_test_key.h"
#include "feature/devices/kx519/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx519_login_test {

namespace kx519_login_test {

struct FakeSwitch {
  test::HttpFake http{QHostAddress("127.0.51.9")};
  test::RsaTestKey key;
  QString user = "admin";
  QByteArray password = "s3cret-pass";
  QByteArray modulusJson;  // the "data" member of the home_login answer
  int loginQueryStatus = 200;
  int verifyStatus = 200;
  QByteArray verifyBody;  // empty: the routing, or notAuth while logged out
  bool loggedIn = false;
  std::map<QString, QString> lastForm;
  QString lastBody;

  FakeSwitch() {
    modulusJson = "{\"modulus\":\"" + key.modulusHex().toLatin1() + "\"}";
    http.on("GET", "/cgi/get.cgi", [this](const test::HttpFakeRequest& r) {
      if (r.query == "cmd=home_login")
        return test::HttpFakeResponse::text(loginQueryStatus, "{\"data\":" + modulusJson + "}", "application/json");
      if (!verifyBody.isEmpty()) return test::HttpFakeResponse::text(verifyStatus, verifyBody, "application/json");
      return test::HttpFakeResponse::text(verifyStatus, loggedIn ? "{\"data\":{\"mode\":1}}" : "{\"reason\":\"notAuth\"}",
                                          "application/json");
    });
    http.on("*", "/cgi/set.cgi", [this](const test::HttpFakeRequest& r) {
      if (r.query == "cmd=home_logout") {
        loggedIn = false;
        return test::HttpFakeResponse::text(200, "{}");
      }
      lastBody = QString::fromLatin1(r.body);
      // The password is not form-decoded before the key sees it: it travels
      // percent-encoded Base64.
      QString sentPassword;
      for (const QString& pair : lastBody.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        lastForm[pair.left(eq)] = pair.mid(eq + 1);
      }
      sentPassword = lastForm["password"];
      const QByteArray clear = modulusJson.contains("\"\"") ? sentPassword.toLatin1() : key.decrypt(sentPassword);
      loggedIn = lastForm["username"] == user && clear == password;
      return test::HttpFakeResponse::text(200, "{}");
    });
  }
};

DeviceItem switchRecord(std::optional<QString> password = QStringLiteral("s3cret-pass")) {
  DeviceItem item;
  item.id = 4;
  item.kxId = "519";
  item.ipaddr = "127.0.51.9";
  item.username = QStringLiteral("admin");
  item.password = password;
  return item;
}

}  // namespace kx519_login_test
using namespace kx519_login_test;

TEST(Kx519Login, EncryptsThePasswordAndChecksTheSession) {
  FakeSwitch fake;
  ASSERT_TRUE(fake.http.listen());
  DebugLog::clearRecent();
  kx519::Device device;
  EXPECT_EQ(test::run(device.login(switchRecord())), ConnResult::success);
  EXPECT_EQ(fake.lastForm["_ds"], "1");
  EXPECT_EQ(fake.lastForm["_de"], "1");
  EXPECT_EQ(fake.lastForm["username"], "admin");
  EXPECT_TRUE(fake.lastBody.endsWith("&_de=1"));
  EXPECT_FALSE(DebugLog::contains("s3cret-pass"));
  // The previous session is ended first.
  ASSERT_GE(fake.http.requestCount(), 4);
  EXPECT_EQ(fake.http.requests()[0].query, "cmd=home_logout");

  // Through the dispatch, for both model ids.
  for (const char* kx : {"519", "765"}) {
    DeviceItem record = switchRecord();
    record.kxId = kx;
    EXPECT_EQ(test::run(loginSwitch(record)).result, ConnResult::success) << kx;
  }
}

TEST(Kx519Login, OutcomesOfEachStep) {
  struct Row {
    const char* name;
    std::function<void(FakeSwitch&)> setup;
    std::optional<QString> password;
    ConnResult expected;
  };
  const std::vector<Row> rows = {
      {"wrong password", [](FakeSwitch&) {}, QStringLiteral("nope"), ConnResult::nameOrPassError},
      // The password never goes out in the clear: no modulus, no login.
      {"empty modulus", [](FakeSwitch& f) { f.modulusJson = "{\"modulus\":\"\"}"; }, QStringLiteral("s3cret-pass"),
       ConnResult::failed},
      {"login query refused", [](FakeSwitch& f) { f.loginQueryStatus = 404; }, QStringLiteral("s3cret-pass"),
       ConnResult::failed},
      {"login query broken", [](FakeSwitch& f) { f.loginQueryStatus = 500; }, QStringLiteral("s3cret-pass"),
       ConnResult::failed},
      {"answer without data", [](FakeSwitch& f) { f.modulusJson = "null"; }, QStringLiteral("s3cret-pass"),
       ConnResult::failed},
      {"check refused", [](FakeSwitch& f) { f.verifyStatus = 401; }, QStringLiteral("s3cret-pass"), ConnResult::failed},
      {"check unreadable", [](FakeSwitch& f) { f.verifyBody = "<html>"; }, QStringLiteral("s3cret-pass"),
       ConnResult::exception},
  };
  for (const Row& row : rows) {
    FakeSwitch fake;
    row.setup(fake);
    ASSERT_TRUE(fake.http.listen());
    kx519::Device device;
    EXPECT_EQ(test::run(device.login(switchRecord(row.password))), row.expected) << row.name;
  }
}

TEST(Kx519Login, UnusableModulusOrMissingPasswordFailsWithoutPosting) {
  FakeSwitch fake;
  fake.modulusJson = "{}";  // no modulus: the "admin" marker cannot encrypt
  ASSERT_TRUE(fake.http.listen());
  kx519::Device device;
  EXPECT_EQ(test::run(device.login(switchRecord())), ConnResult::failed);
  EXPECT_EQ(test::run(device.login(switchRecord(std::nullopt))), ConnResult::failed);
  EXPECT_EQ(test::run(loginSwitch(switchRecord())).result, ConnResult::failed);
  EXPECT_TRUE(fake.lastBody.isEmpty());
  // A driver's raised error still passes through the dispatch to its caller.
  DeviceItem raising = switchRecord(std::nullopt);
  raising.kxId = "734";
  EXPECT_ANY_THROW(test::run(loginSwitch(raising)));
}

}  // namespace kx519_login_test
