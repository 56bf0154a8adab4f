// The KX-734 login and logout: each switch of the switch list over the CGI web
// API, the RSA-encrypted form sent as the only member name of a JSON object.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/kx734/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx734_login_test {

namespace kx734_login_test {

constexpr const char* kRecordAddress = "127.0.73.5";

struct Fake734 : test::CgiSwitchFake {
  explicit Fake734(const QString& address = kRecordAddress) : CgiSwitchFake(address, "vlan_membership", true) {}
};

DeviceItem record734(std::optional<QString> password = QStringLiteral("s3cret-pass")) {
  DeviceItem item;
  item.id = 7;
  item.kxId = "734";
  item.ipaddr = kRecordAddress;
  item.username = QStringLiteral("admin");
  item.password = password;
  return item;
}

void setSwitches(kx734::Device& device, std::initializer_list<const char*> addresses) {
  Json list = Json::array();
  int id = 1;
  for (const char* address : addresses) list.push_back(Json{{"switchId", id++}, {"ipaddr", address}, {"portCount", 48}});
  device.settings()["options"]["switches"] = list;
}

}  // namespace kx734_login_test
using namespace kx734_login_test;

TEST(Kx734Login, FreshDriverLogsInToTheRecordAddress) {
  Fake734 fake;
  ASSERT_TRUE(fake.http.listen());
  DebugLog::clearRecent();
  kx734::Device device;
  device.loginPause = std::chrono::milliseconds(1);
  EXPECT_EQ(test::run(device.login(record734())), ConnResult::success);
  EXPECT_EQ(fake.lastClearPassword, "s3cret-pass");
  EXPECT_FALSE(DebugLog::contains("s3cret-pass"));
  ASSERT_EQ(fake.http.requestCount(), 3);
  const test::HttpFakeRequest& form = fake.http.requests()[1];
  EXPECT_EQ(form.header("Content-Type"), "application/json");
  const QJsonObject body = QJsonDocument::fromJson(form.body).object();
  ASSERT_EQ(body.size(), 1);
  EXPECT_TRUE(body.keys().first().startsWith("_ds=1&username=admin&password="));
  EXPECT_TRUE(body.begin().value().isObject());

  // The dispatch's answer is the record's own result, a refusal included.
  EXPECT_EQ(test::run(loginSwitch(record734(QStringLiteral("nope")))).result, ConnResult::nameOrPassError);
}

TEST(Kx734Login, OutcomesOfEachStep) {
  struct Row {
    const char* name;
    std::function<void(Fake734&)> setup;
    std::optional<QString> password;
    ConnResult expected;
  };
  const std::optional<QString> good = QStringLiteral("s3cret-pass");
  const std::vector<Row> rows = {
      {"wrong password", [](Fake734&) {}, QStringLiteral("nope"), ConnResult::nameOrPassError},
      {"empty modulus sends the password as typed", [](Fake734& f) { f.modulusData = "{\"modulus\":\"\"}"; }, good,
       ConnResult::success},
      {"login query refused", [](Fake734& f) { f.loginQueryStatus = 404; }, good, ConnResult::failed},
      {"login query broken", [](Fake734& f) { f.loginQueryStatus = 500; }, good, ConnResult::failed},
      {"login answer without data", [](Fake734& f) { f.modulusData = "null"; }, good, ConnResult::failed},
      {"modulus not text", [](Fake734& f) { f.modulusData = "{\"modulus\":12}"; }, good, ConnResult::failed},
      {"login form refused", [](Fake734& f) { f.authStatus = 403; }, good, ConnResult::failed},
      {"check refused", [](Fake734& f) { f.checkStatus = 401; }, good, ConnResult::failed},
      {"check broken", [](Fake734& f) { f.checkStatus = 502; }, good, ConnResult::exception},
      {"check unreadable", [](Fake734& f) { f.checkBody = "{oops"; }, good, ConnResult::exception},
  };
  for (const Row& row : rows) {
    Fake734 fake;
    row.setup(fake);
    ASSERT_TRUE(fake.http.listen());
    kx734::Device device;
    device.loginPause = std::chrono::milliseconds(0);
    EXPECT_EQ(test::run(device.login(record734(row.password))), row.expected) << row.name;
  }
}

TEST(Kx734Login, SwitchListAndDemoRecord) {
  Fake734 first("127.0.73.1");
  Fake734 second("127.0.73.2");
  second.password = "other-pass";  // only the second switch knows this one
  ASSERT_TRUE(first.http.listen());
  ASSERT_TRUE(second.http.listen());
  kx734::Device device;
  device.loginPause = std::chrono::milliseconds(0);
  setSwitches(device, {"127.0.73.1", "999.999.999.999", "127.0.73.2"});
  DebugLog::clearRecent();
  EXPECT_EQ(test::run(device.login(record734(QStringLiteral("other-pass")))), ConnResult::success);
  EXPECT_TRUE(DebugLog::contains("Failed to login to switch 1 at 127.0.73.1: ConnResult.nameOrPassError"));
  EXPECT_TRUE(DebugLog::contains("Successfully logged into switch 3 at 127.0.73.2"));
  EXPECT_FALSE(DebugLog::contains("switch 2"));
  EXPECT_EQ(test::run(device.login(record734(QStringLiteral("nope")))), ConnResult::failed);

  // The demo record with no usable switch sends nothing.
  kx734::Device demo;
  DeviceItem record = record734();
  record.ipaddr = "999.999.999.999";
  EXPECT_EQ(test::run(demo.login(record)), ConnResult::failed);
  EXPECT_EQ(test::run(demo.logout()), 1);
}

TEST(Kx734Login, LogoutTheLastFailingSwitchDecides) {
  struct Row {
    const char* name;
    int firstStatus;  // 0: nothing listens at the first switch
    int secondStatus;
    int expected;
  };
  const Row rows[] = {
      {"all logged out", 200, 200, 1},
      {"404 then unreachable", 404, 0, -1},
      {"unreachable then 404", 0, 404, 0},
      {"refused first, later success", 404, 200, 0},
  };
  for (const Row& row : rows) {
    Fake734 first("127.0.73.1");
    Fake734 second("127.0.73.2");
    first.logoutStatus = row.firstStatus;
    second.logoutStatus = row.secondStatus;
    if (row.firstStatus) {
      ASSERT_TRUE(first.http.listen());
    }
    if (row.secondStatus) {
      ASSERT_TRUE(second.http.listen());
    }
    kx734::Device device;
    device.item = record734();
    setSwitches(device, {"127.0.73.1", "", "127.0.73.2"});
    EXPECT_EQ(test::run(device.logout()), row.expected) << row.name;
    if (row.secondStatus) {
      ASSERT_EQ(second.http.requestCount(), 1) << row.name;
      EXPECT_EQ(second.http.requests()[0].method, "GET");
      EXPECT_EQ(second.http.requests()[0].query, "cmd=home_logout");
    }
  }
}

TEST(Kx734Login, MissingCredentialsOrModulusRaise) {
  Fake734 fake;
  fake.modulusData = "{\"modulus\":null}";
  ASSERT_TRUE(fake.http.listen());
  kx734::Device device;
  device.loginPause = std::chrono::milliseconds(0);
  EXPECT_ANY_THROW(test::run(device.login(record734())));
  EXPECT_EQ(fake.logins, 0);
  EXPECT_ANY_THROW(test::run(device.login(record734(std::nullopt))));
}

}  // namespace kx734_login_test
