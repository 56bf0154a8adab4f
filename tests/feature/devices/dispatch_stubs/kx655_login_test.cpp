// The KX-655 login: each switch of the switch list over the CGI web API with
// an RSA-encrypted password, or the record's own address when none is usable.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/kx655/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx655_login_test {

namespace kx655_login_test {

constexpr const char* kRecordAddress = "127.0.65.5";

struct Fake655 : test::CgiSwitchFake {
  explicit Fake655(const QString& address = kRecordAddress) : CgiSwitchFake(address, "hdmi_hdmiportVlan") {}
};

DeviceItem record655(std::optional<QString> password = QStringLiteral("s3cret-pass")) {
  DeviceItem item;
  item.id = 6;
  item.kxId = "655";
  item.ipaddr = kRecordAddress;
  item.username = QStringLiteral("admin");
  item.password = password;
  return item;
}

Json switchEntry(int id, const char* address) {
  return Json{{"switchId", id}, {"ipaddr", address}, {"alias", ""}, {"model", "KX-655"}, {"portCount", 24}};
}

}  // namespace kx655_login_test
using namespace kx655_login_test;

TEST(Kx655Login, WithoutSwitchesLogsInToTheRecordAddress) {
  Fake655 fake;
  ASSERT_TRUE(fake.http.listen());
  DebugLog::clearRecent();
  kx655::Device device;
  device.ownAddressPause = std::chrono::milliseconds(1);
  // A fresh driver's switch list names only the demo address.
  EXPECT_EQ(test::run(device.login(record655())), ConnResult::success);
  EXPECT_EQ(fake.lastForm["username"], "admin");
  EXPECT_EQ(fake.lastClearPassword, "s3cret-pass");
  EXPECT_FALSE(DebugLog::contains("s3cret-pass"));
  EXPECT_FALSE(DebugLog::contains("Attempting login to switch"));
  ASSERT_EQ(fake.http.requestCount(), 4);
  // The earlier session is ended first, with a GET on the write script.
  EXPECT_EQ(fake.http.requests()[0].method, "GET");
  EXPECT_EQ(fake.http.requests()[0].query, "cmd=home_logout");
  EXPECT_EQ(fake.http.requests()[2].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(fake.lastBody.startsWith("_ds=1&username=admin&password="));
  EXPECT_TRUE(fake.lastBody.endsWith("&_de=1"));

  EXPECT_EQ(test::run(loginSwitch(record655())).result, ConnResult::success);
}

TEST(Kx655Login, OutcomesOfEachStep) {
  struct Row {
    const char* name;
    std::function<void(Fake655&)> setup;
    std::optional<QString> password;
    ConnResult expected;
  };
  const std::optional<QString> good = QStringLiteral("s3cret-pass");
  const std::vector<Row> rows = {
      {"wrong password", [](Fake655&) {}, QStringLiteral("nope"), ConnResult::nameOrPassError},
      {"empty modulus sends the password as typed", [](Fake655& f) { f.modulusData = "{\"modulus\":\"\"}"; }, good,
       ConnResult::success},
      {"login query refused", [](Fake655& f) { f.loginQueryStatus = 404; }, good, ConnResult::failed},
      {"login query broken", [](Fake655& f) { f.loginQueryStatus = 500; }, good, ConnResult::failed},
      {"login answer without data", [](Fake655& f) { f.modulusData = "null"; }, good, ConnResult::failed},
      {"login form refused", [](Fake655& f) { f.authStatus = 403; }, good, ConnResult::failed},
      {"check refused", [](Fake655& f) { f.checkStatus = 401; }, good, ConnResult::failed},
      {"check broken", [](Fake655& f) { f.checkStatus = 503; }, good, ConnResult::exception},
      {"check unreadable", [](Fake655& f) { f.checkBody = "<html>"; }, good, ConnResult::exception},
      {"check not an object", [](Fake655& f) { f.checkBody = "[1,2]"; }, good, ConnResult::exception},
      {"check any object", [](Fake655& f) { f.checkBody = "{\"reason\":\"other\"}"; }, QStringLiteral("nope"),
       ConnResult::success},
  };
  for (const Row& row : rows) {
    Fake655 fake;
    row.setup(fake);
    ASSERT_TRUE(fake.http.listen());
    kx655::Device device;
    device.ownAddressPause = std::chrono::milliseconds(0);
    EXPECT_EQ(test::run(device.login(record655(row.password))), row.expected) << row.name;
    if (row.expected == ConnResult::success && fake.modulusData.contains("\"\"")) {
      EXPECT_EQ(fake.lastForm["password"], "s3cret-pass");
    }
  }
}

TEST(Kx655Login, EachUsableSwitchInTurn) {
  Fake655 second("127.0.65.2");
  Fake655 third("127.0.65.3");
  Fake655 own;  // the record's address: not used while a switch is usable
  ASSERT_TRUE(second.http.listen());
  ASSERT_TRUE(third.http.listen());
  ASSERT_TRUE(own.http.listen());
  kx655::Device device;
  device.settings()["options"]["switches"] =
      Json::array({switchEntry(1, "127.0.65.1"),  // nothing listens there
                   switchEntry(2, "127.0.65.2"), switchEntry(3, "999.999.999.999"), switchEntry(4, ""),
                   switchEntry(5, "127.0.65.3")});
  DebugLog::clearRecent();
  EXPECT_EQ(test::run(device.login(record655())), ConnResult::success);
  EXPECT_TRUE(second.loggedIn);
  EXPECT_TRUE(third.loggedIn);
  EXPECT_EQ(own.http.requestCount(), 0);
  EXPECT_TRUE(DebugLog::contains("Failed to login to switch at 127.0.65.1: ConnResult.failed"));
  EXPECT_TRUE(DebugLog::contains("Successfully logged into switch at 127.0.65.2"));
  EXPECT_FALSE(DebugLog::contains("switch at 999.999.999.999"));

  // Every switch refusing gives failed, not the refusal of one of them.
  DeviceItem wrong = record655(QStringLiteral("nope"));
  EXPECT_EQ(test::run(device.login(wrong)), ConnResult::failed);
  EXPECT_TRUE(DebugLog::contains("Failed to login to switch at 127.0.65.3: ConnResult.nameOrPassError"));
}

TEST(Kx655Login, MissingCredentialsOrUnusableModulusRaise) {
  Fake655 fake;
  fake.modulusData = "{}";
  ASSERT_TRUE(fake.http.listen());
  kx655::Device device;
  device.ownAddressPause = std::chrono::milliseconds(0);
  EXPECT_ANY_THROW(test::run(device.login(record655())));
  EXPECT_EQ(fake.logins, 0);  // no password sent
  EXPECT_ANY_THROW(test::run(device.login(record655(std::nullopt))));
}

TEST(Kx655Login, LogoutOfEachUsableSwitch) {
  Fake655 first("127.0.65.1");
  Fake655 second("127.0.65.2");
  first.logoutStatus = 404;
  ASSERT_TRUE(first.http.listen());
  ASSERT_TRUE(second.http.listen());
  kx655::Device device;
  device.item = record655();
  device.settings()["options"]["switches"] =
      Json::array({switchEntry(1, "127.0.65.1"), switchEntry(2, "999.999.999.999"), switchEntry(3, "127.0.65.2")});
  DebugLog::clearRecent();
  EXPECT_EQ(test::run(device.logout()), 0);
  EXPECT_TRUE(DebugLog::contains("Failed to logout from switch 1 (status: 404)"));
  EXPECT_TRUE(DebugLog::contains("Skipping logout for switch 2 (demo mode or invalid IP)"));
  EXPECT_TRUE(DebugLog::contains("Successfully logged out from switch 3"));
  ASSERT_EQ(second.http.requestCount(), 1);
  EXPECT_EQ(second.http.requests()[0].method, "GET");

  first.logoutStatus = 200;
  EXPECT_EQ(test::run(device.logout()), 1);
  device.item.ipaddr = "999.999.999.999";
  EXPECT_EQ(test::run(device.logout()), 1);
  EXPECT_EQ(second.http.requestCount(), 2);  // the demo record sends nothing
}

}  // namespace kx655_login_test
