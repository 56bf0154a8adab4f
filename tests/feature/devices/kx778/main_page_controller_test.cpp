// The KX-778 main page without a window: the standard start on the route's
// driver (its record's saved maps, eight default presets when it holds none,
// the poll), a route driver of another model refused, and the standard close.
#include <gtest/gtest.h>

#include <QTimer>

#include "common/address_markers.h"
#include "common/json.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx778/main_page_controller.h"
#include "feature/devices/kx778/page_logic.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx778;

namespace main_page_controller_test {

namespace kx778_main_test {

DeviceItem record778(const QString& address) {
  DeviceItem item;
  item.id = 12;
  item.kxId = "778";
  item.tag = QStringLiteral("Bar matrix");
  item.ipaddr = address;
  return item;
}

struct SavedRecords {
  SavedRecords() {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([this](DeviceItem r, bool) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    });
  }
  ~SavedRecords() { PageLifecycle::setRecordSaver({}); }
  QList<DeviceItem> saved;
};

}  // namespace kx778_main_test
using namespace kx778_main_test;

TEST(Kx778MainPage, StartsOnTheRoutesDriverWithEightPresetsAndSavesTheMapsOnClose) {
  SavedRecords records;
  PageContext context;
  auto routed = std::make_shared<Device>();
  MainPageController controller;
  DeviceRouteArgs args;
  args.deviceItem = record778(QStringLiteral("127.0.78.21"));
  args.device = routed;
  controller.start(args, &context);
  EXPECT_EQ(controller.device(), routed);
  EXPECT_EQ(controller.device()->item.tag, "Bar matrix");
  ASSERT_TRUE(controller.device()->time);
  for (int p = 0; p < 8; ++p) EXPECT_EQ(userPresetName(*routed, p), QStringLiteral("Preset%1").arg(p + 1));

  routed->settings()["source_mx"] = Json::array({3, 2, 1, 0});
  routed->parsePorts(routed->settings());
  controller.dispose();
  EXPECT_FALSE(routed->time);
  ASSERT_TRUE(test::waitUntil([&] { return records.saved.size() == 1; }));
  EXPECT_EQ(jsonDecode(records.saved[0].savemodelist)["source_mx"], Json::array({3, 2, 1, 0}));
  EXPECT_EQ(jsonDecode(records.saved[0].portnamelist)["outputs"]["1"]["in"], "4");
  EXPECT_EQ(jsonDecode(records.saved[0].modenamelist)["8"]["name"], "Preset8");

  // The next opening starts from the saved maps until the first poll.
  MainPageController again;
  DeviceRouteArgs next;
  next.deviceItem = records.saved[0];
  again.start(next, &context);
  EXPECT_NE(again.device(), routed) << "a driver of its own without one in the route";
  EXPECT_EQ(again.device()->settings()["source_mx"], Json::array({3, 2, 1, 0}));
  again.dispose();
}

TEST(Kx778MainPage, ADemoCloseWritesAndSavesNothing) {
  SavedRecords records;
  PageContext context;
  MainPageController controller;
  DeviceRouteArgs args;
  args.deviceItem = record778(QString::fromLatin1(kDemoAddress));
  controller.start(args, &context);
  controller.dispose();
  EXPECT_TRUE(controller.device()->item.savemodelist.isEmpty());
  EXPECT_TRUE(records.saved.isEmpty());
}

}  // namespace main_page_controller_test
