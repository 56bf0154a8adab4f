// The KX-655 main page's lifecycle and menu against loopback switches,
// without a window.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx655/kx655_fixture.h"
#include "feature/devices/kx655/main_page_controller.h"
#include "feature/devices/kx655/stream_cache.h"
#include "services/stream/fake_media_backend.h"

using namespace brelo;
using namespace kx655_test;

namespace main_page_controller_test {

namespace kx655_main_page_test {

int logoutsOf(const test::Kx655Fake& fake, int unit) {
  int n = 0;
  for (const auto& r : fake.logOf(unit))
    if (r.what == "GET /cgi/set.cgi?cmd=home_logout") ++n;
  return n;
}

}  // namespace kx655_main_page_test
using namespace kx655_main_page_test;

TEST(Kx655MainPage, StartPollsOnTheTimerAndPauseLogsOutAndStores) {
  MatrixBench bench;
  ASSERT_TRUE(bench.fake.listen());
  Json doc = kx655::defaultSkeleton(bench.fake.address(0), 24, [](int) { return 0; });
  doc["options"]["switches"] = bench.switchList();
  bench.device->item.savemodelist = jsonEncode(doc);
  ASSERT_EQ(test::run(bench.device->login(bench.device->item)), ConnResult::success);
  PageContext page;
  kx655::MainPageController controller;
  controller.refreshPeriod = 50ms;
  controller.start(DeviceRouteArgs{bench.device->item, bench.device}, QPointer<PageContext>(&page));
  EXPECT_EQ(controller.device(), bench.device);
  EXPECT_EQ(bench.device->refresh.value(), 0);
  // No poll at start: the first comes with the first tick.
  EXPECT_EQ(bench.fake.readCount(0), 1);  // the login's check read
  ASSERT_TRUE(test::waitUntil([&] { return bench.device->settingsLoaded; }));
  EXPECT_EQ(bench.device->ports().size(), 48U);
  EXPECT_EQ(controller.tabCount(), 3);  // no Status tab with two switches

  const size_t stored = bench.saved.size();
  test::run(controller.handleLifecycle(AppLifecycleState::paused));
  EXPECT_FALSE(bench.device->time);
  EXPECT_EQ(logoutsOf(bench.fake, 0), 2);  // the login's first step, and now
  EXPECT_EQ(logoutsOf(bench.fake, 1), 2);
  ASSERT_TRUE(test::waitUntil([&] { return bench.saved.size() == stored + 1; }));
  EXPECT_EQ(jsonDecode(bench.saved.back().savemodelist)["options"]["switches"], bench.switchList());

  test::run(controller.handleLifecycle(AppLifecycleState::resumed));
  EXPECT_TRUE(bench.device->time);
  EXPECT_TRUE(bench.fake.unit(1).loggedIn);
  controller.dispose();
  EXPECT_FALSE(bench.device->time);
  ASSERT_TRUE(test::waitUntil([&] { return logoutsOf(bench.fake, 1) == 4; }));
}

TEST(Kx655MainPage, MenuFollowsPrivilegeAndSwitchCount) {
  auto texts = [](const QList<kx655::MenuEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.text;
    return out;
  };
  kx655::Device device;
  EXPECT_EQ(texts(kx655::menuEntries(device)),
            (QStringList{"About", "Product Manual", "Stream Settings", "Filter Ports"}));
  device.settings()["options"]["privilege"] = "admin";
  EXPECT_EQ(texts(kx655::menuEntries(device)),
            (QStringList{"About", "Product Manual", "Input/Output Setup", "Edit Preset Names", "Manage Users",
                         "Stream Settings", "Filter Ports", "Switch Management", "Reboot"}));
  device.settings()["options"]["switches"].push_back(kx655::switchEntry(2, "127.0.66.2", "", 24));
  EXPECT_EQ(texts(kx655::menuEntries(device)),
            (QStringList{"About", "Product Manual", "Input/Output Setup", "Stream Settings", "Filter Ports",
                         "Switch Management", "Reboot"}));
}

TEST(Kx655MainPage, TabsEmptyThePickedOutputs) {
  kx655::MainPageController controller;
  DeviceItem demo;
  demo.ipaddr = "999.999.999.999";
  demo.kxId = "655";
  controller.refreshPeriod = 10s;
  controller.start(DeviceRouteArgs{demo, nullptr}, {});
  controller.device()->selectedOutputs().push_back(Json{{"outPort", 12}});
  controller.selectTab(3);
  EXPECT_EQ(controller.tab(), 3);
  EXPECT_TRUE(controller.device()->selectedOutputs().empty());
  controller.selectTab(4);
  EXPECT_EQ(controller.tab(), 3);
  EXPECT_EQ(controller.reboot(false), kx655::RebootOutcome::cancelled);
  EXPECT_EQ(controller.reboot(true), kx655::RebootOutcome::rebooting);  // demo: nothing to start
  controller.dispose();
}

TEST(Kx655MainPage, PreviewsStopInTheBackgroundAndReopenOnResume) {
  MatrixBench bench(1);
  ASSERT_TRUE(bench.fake.listen());
  auto log = std::make_shared<stream_test::FakeMediaLog>();
  StreamPlayerDeps deps;
  deps.backendFactory = stream_test::fakeFactory(log);
  kx655::StreamCacheTimings timings;
  timings.reopenDelay = 10ms;
  kx655::StreamCache cache(deps, timings);
  bench.device->streamCache = &cache;
  auto entry = cache.getOrCreateStream("rtsp://127.0.0.1:8554/in1", "RTSP");
  ASSERT_EQ(test::run(bench.device->login(bench.device->item)), ConnResult::success);
  PageContext page;
  kx655::MainPageController controller;
  controller.refreshPeriod = 50ms;
  controller.start(DeviceRouteArgs{bench.device->item, bench.device}, QPointer<PageContext>(&page));
  EXPECT_EQ(bench.device->streamCache, &cache);
  EXPECT_TRUE(cache.healthScheduled());

  test::run(controller.handleLifecycle(AppLifecycleState::paused));
  EXPECT_EQ(entry->player(), nullptr);
  EXPECT_EQ(entry->refCount, 1);  // entries and counts stay
  DebugLog::clearRecent();
  test::run(controller.handleLifecycle(AppLifecycleState::resumed));
  ASSERT_TRUE(test::waitUntil([&] { return entry->player() != nullptr && log->creations == 2; }));
  EXPECT_TRUE(cache.healthScheduled());
  EXPECT_TRUE(DebugLog::contains("KX655: Restarting streams after app resume"));
  EXPECT_TRUE(DebugLog::contains("KX655: App resumed - streams will be recreated as needed"));
  controller.dispose();
  EXPECT_TRUE(cache.contains("rtsp://127.0.0.1:8554/in1"));  // the cache outlives the page
}

}  // namespace main_page_controller_test
