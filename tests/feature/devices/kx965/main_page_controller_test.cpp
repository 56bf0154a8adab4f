// The KX-965 main page without a window: its own driver with the route's
// record and a first poll, and the close that keeps the status map in the
// record's `portnamelist`, saving it unless it is the demo.
#include <gtest/gtest.h>

#include <QTimer>

#include "common/json.h"
#include "fakes/kx965_fake.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/main_page_controller.h"
#include "feature/devices/kx965/page_logic.h"
#include "common/address_markers.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx965;

namespace main_page_controller_test {

namespace kx965_main_test {

constexpr const char* kAddress = "127.0.96.21";

DeviceItem record965(const QString& address) {
  DeviceItem item;
  item.id = 7;
  item.kxId = "965";
  item.tag = QStringLiteral("Lobby wall");
  item.ipaddr = address;
  item.savemodelist = QStringLiteral("{\"kept\":1}");
  return item;
}

}  // namespace kx965_main_test
using namespace kx965_main_test;

TEST(Kx965MainPage, OpensOnItsOwnDriverPollsAndKeepsTheStatusOnClose) {
  test::Kx965Fake fake(kAddress);
  ASSERT_TRUE(fake.listen());
  PageContext context;
  QList<DeviceItem> saved;
  MainPageController controller;
  controller.recordSaver = [&saved](DeviceItem r) -> QCoro::Task<bool> {
    saved << r;
    co_return true;
  };
  auto routed = std::make_shared<Device>();
  DeviceRouteArgs args;
  args.deviceItem = record965(kAddress);
  args.device = routed;
  controller.device()->pageGap = std::chrono::milliseconds(1);
  controller.start(args, &context);
  EXPECT_NE(controller.device(), routed);
  EXPECT_EQ(controller.device()->item.tag, "Lobby wall");
  EXPECT_EQ(controller.tab(), static_cast<int>(Tab::wall));
  ASSERT_TRUE(controller.device()->time);
  EXPECT_TRUE(controller.device()->time->isActive());
  // init's first poll reads the six pages.
  ASSERT_TRUE(fake.waitForLog(6));
  ASSERT_TRUE(test::waitUntil([&] { return textEntry(*controller.device(), pages::kMirror, QStringLiteral("x1")) == "20"; }));

  controller.dispose();
  EXPECT_FALSE(controller.device()->time);
  const DeviceItem& item = controller.device()->item;
  EXPECT_EQ(jsonDecode(item.portnamelist), controller.device()->settings());
  EXPECT_EQ(item.savemodelist, "{\"kept\":1}");
  ASSERT_TRUE(test::waitUntil([&] { return saved.size() == 1; }));
  EXPECT_EQ(saved[0].portnamelist, item.portnamelist);

  // The next opening starts from the saved map.
  MainPageController again;
  DeviceRouteArgs next;
  next.deviceItem = saved[0];
  next.deviceItem->ipaddr = QLatin1String(kDemoAddress);
  again.start(next, &context);
  EXPECT_EQ(again.device()->settings(), controller.device()->settings());
  again.recordSaver = [&saved](DeviceItem r) -> QCoro::Task<bool> {
    saved << r;
    co_return true;
  };
  again.dispose();
  EXPECT_FALSE(again.device()->item.portnamelist.isEmpty());
  EXPECT_EQ(saved.size(), 1);  // the demo is never saved
}

}  // namespace main_page_controller_test
