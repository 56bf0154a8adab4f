// The KX-965 driver against a loopback wall processor: login cookie, the
// status pages in order with their rest, a page that fails, init from the
// record, and the port table.
#include <gtest/gtest.h>

#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/kx965_fake.h"
#include "feature/devices/kx965/device.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace device_test {

namespace kx965_test {

constexpr const char* kAddress = "127.0.96.1";

DeviceItem record965(const char* address = kAddress) {
  DeviceItem item;
  item.id = 3;
  item.kxId = "965";
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("wall pass");
  return item;
}

}  // namespace kx965_test
using namespace kx965_test;

TEST(Kx965Device, LoginKeepsTheCookieOnlyOnSuccess) {
  test::Kx965Fake fake(kAddress);
  fake.login.password = "wall pass";
  fake.enableLogin();
  ASSERT_TRUE(fake.listen());
  kx965::Device device;
  EXPECT_EQ(test::run(device.login(record965())), ConnResult::success);
  EXPECT_EQ(device.cookie, "sx_login_name=" + base64UrlEncode("admin") + "; sx_login_pwd=" + base64UrlEncode("wall pass"));

  kx965::Device refused;
  DeviceItem wrong = record965();
  wrong.password = QStringLiteral("nope");
  EXPECT_NE(test::run(refused.login(wrong)), ConnResult::success);
  EXPECT_TRUE(refused.cookie.isEmpty());
}

TEST(Kx965Device, PollReadsTheSixPagesInOrderWithARest) {
  test::Kx965Fake fake(kAddress);
  ASSERT_TRUE(fake.listen());
  kx965::Device device;
  device.item = record965();
  device.pageGap = 30ms;
  test::run(device.getAllSettings());
  const auto log = fake.log();
  ASSERT_EQ(log.size(), 6);
  const QStringList expected = kx965::pollPages();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(log[i].what, "GET /" + expected[i]);
  for (int i = 1; i < 6; ++i) EXPECT_GE(log[i].at - log[i - 1].at, 30ms);
  // Each page is replaced by the pairs it answered.
  EXPECT_EQ(device.settings()["splicing.get"],
            (Json{{"group", "1"}, {"in", "1"}, {"m1", "4"}, {"m2", "3"}, {"s_x1", "1"}}));
  EXPECT_EQ(device.settings()["mirror.get"]["x1"], "20");
  EXPECT_EQ(device.settings()["network.get"], Json::object());  // never polled
  EXPECT_EQ(device.ports()["outputs"]["1"]["position"], "4");
  EXPECT_EQ(device.ports()["outputs"]["2"]["in"], "1");
  EXPECT_TRUE(device.ports()["outputs"]["3"]["position"].is_null());
  EXPECT_EQ(device.refresh.value(), 1);
}

TEST(Kx965Device, AFailingPageEndsThePassAndKeepsTheRest) {
  struct Row {
    const char* name;
    std::function<void(test::Kx965Fake&)> fault;
  };
  const std::vector<Row> rows = {
      {"status", [](test::Kx965Fake& f) { f.pageStatus["rotate.get"] = 404; }},
      {"server error", [](test::Kx965Fake& f) { f.pageStatus["rotate.get"] = 503; }},
  };
  for (const Row& row : rows) {
    test::Kx965Fake fake(kAddress);
    row.fault(fake);
    ASSERT_TRUE(fake.listen());
    kx965::Device device;
    device.item = record965();
    device.pageGap = 1ms;
    DebugLog::clearRecent();
    test::run(device.getAllSettings());
    EXPECT_EQ(fake.log().size(), 3) << row.name;
    EXPECT_EQ(device.settings()["mirror.get"]["x1"], "20") << row.name;
    EXPECT_EQ(device.settings()["rotate.get"]["r1"], "0") << row.name;  // the constructor's
    EXPECT_EQ(device.settings()["format.get"]["f9"], "6") << row.name;
    EXPECT_TRUE(DebugLog::contains("KX965: status poll stopped at rotate.get")) << row.name;
  }

  // A device that does not answer at all leaves everything as it was.
  kx965::Device gone;
  gone.item = record965("127.0.96.2");
  gone.pageGap = 1ms;
  test::run(gone.getAllSettings());
  EXPECT_EQ(gone.settings(), kx965::constructorSettings());
}

TEST(Kx965Device, InitFromTheRecordAndTheDemo) {
  kx965::Device device;
  device.item = record965("999.999.999.999");
  Json saved = kx965::constructorSettings();
  saved["splicing.get"]["m5"] = "7";
  device.item.portnamelist = jsonEncode(saved);
  device.init();
  EXPECT_EQ(device.ports()["outputs"]["5"]["position"], "7");
  EXPECT_EQ(device.ports()["outputs"]["5"]["in"], "2");
  ASSERT_TRUE(test::waitUntil([&] { return device.refresh.value() == 1; }));  // the demo poll only counts

  kx965::Device broken;
  broken.item = record965("999.999.999.999");
  broken.item.portnamelist = "{oops";
  DebugLog::clearRecent();
  broken.init();
  EXPECT_TRUE(DebugLog::contains("failed to parse portNameList: "));
  EXPECT_EQ(broken.ports()["outputs"]["9"]["position"], "8");
}

}  // namespace device_test
