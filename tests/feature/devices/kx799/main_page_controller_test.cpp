// The KX-799 main page without a window: the route's driver with its record,
// the poll under "main", and the close that keeps ports, presets and the
// settings with the chosen transport in the record (saved unless demo).
#include <gtest/gtest.h>

#include <QTimer>

#include "common/address_markers.h"
#include "common/json.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx799/main_page_controller.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx799;

namespace main_page_controller_test {

namespace kx799_main_test {

DeviceItem mainRecord799(const QString& address) {
  DeviceItem item;
  item.id = 21;
  item.kxId = "799";
  item.tag = QStringLiteral("Hall matrix");
  item.ipaddr = address;
  return item;
}

}  // namespace kx799_main_test
using namespace kx799_main_test;

TEST(Kx799MainPage, KeepsTheTransportThroughCloseAndReopen) {
  PageContext context;
  QList<DeviceItem> saved;
  auto saver = [&saved](DeviceItem r) -> QCoro::Task<bool> {
    saved << r;
    co_return true;
  };
  auto routed = std::make_shared<Device>();
  MainPageController controller;
  controller.recordSaver = saver;
  DeviceRouteArgs args;
  args.deviceItem = mainRecord799(QStringLiteral("127.0.79.51"));
  args.device = routed;
  controller.start(args, &context);
  EXPECT_EQ(controller.device(), routed);
  EXPECT_EQ(routed->item.tag, "Hall matrix");
  ASSERT_TRUE(routed->time);
  routed->setCliTransport(Kx799CliTransport::tcp);
  routed->ports()["outputs"]["2"]["name"] = "Foyer";
  controller.dispose();
  EXPECT_FALSE(routed->time);
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(jsonDecode(saved[0].savemodelist)["cliTransport"], "tcp");
  EXPECT_EQ(jsonDecode(saved[0].portnamelist)["outputs"]["2"]["name"], "Foyer");

  MainPageController again;
  again.recordSaver = saver;
  DeviceRouteArgs next;
  next.deviceItem = saved[0];
  again.start(next, &context);
  EXPECT_NE(again.device(), routed);
  EXPECT_EQ(again.device()->cliTransport(), Kx799CliTransport::tcp);
  EXPECT_EQ(again.device()->ports()["outputs"]["2"]["name"], "Foyer");
  again.dispose();
  EXPECT_EQ(saved.size(), 2);
}

TEST(Kx799MainPage, ADemoCloseWritesTheRecordButSavesNothing) {
  PageContext context;
  int saves = 0;
  MainPageController controller;
  controller.recordSaver = [&saves](DeviceItem) -> QCoro::Task<bool> {
    ++saves;
    co_return true;
  };
  DeviceRouteArgs args;
  args.deviceItem = mainRecord799(QString::fromLatin1(kDemoAddress));
  controller.start(args, &context);
  controller.dispose();
  EXPECT_FALSE(controller.device()->item.savemodelist.isEmpty());
  EXPECT_EQ(saves, 0);
}

}  // namespace main_page_controller_test
