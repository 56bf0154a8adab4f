// The KX-579 main page's menu steps without a window, against the loopback
// matrix: after the name dialogs the page sends the names once more, without
// waiting, and only while it is shown.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx579/main_page_controller.h"
#include "support/test_support.h"

using namespace brelo;
using Fake = test::SxMatrixFake;

namespace main_page_controller_test {

namespace kx579_controller_test {

struct MenuBench {
  explicit MenuBench(const char* address) : fake(QString::fromLatin1(address), Fake::Dialect::kx579) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([](DeviceItem, bool) -> QCoro::Task<bool> { co_return true; });
    listening = fake.listen();
    auto driver = std::make_shared<kx579::Device>();
    driver->passGap = std::chrono::milliseconds(10);
    DeviceItem item;
    item.kxId = QStringLiteral("579");
    item.ipaddr = QString::fromLatin1(address);
    item.username = QStringLiteral("admin");
    item.password = QStringLiteral("admin");
    loggedIn = test::run(driver->login(item)) == ConnResult::success;
    DeviceRouteArgs args;
    args.deviceItem = item;
    args.device = driver;
    controller.start(args, &context);
  }
  ~MenuBench() {
    controller.dispose();
    PageLifecycle::setRecordSaver({});
  }
  QList<QByteArray> sent() { return fake.bodies[QStringLiteral("video.set")]; }

  Fake fake;
  bool listening = false;
  bool loggedIn = false;
  PageContext context;
  kx579::MainPageController controller;
};

// A dialog that answers `answer` (none: dismissed).
std::function<QCoro::Task<std::optional<Json>>()> dialogAnswering(std::optional<Json> answer) {
  return [answer]() -> QCoro::Task<std::optional<Json>> { co_return answer; };
}

}  // namespace kx579_controller_test
using namespace kx579_controller_test;

TEST(Kx579MainPage, AfterTheNameDialogsThePageSendsTheNamesAgain) {
  MenuBench b("127.0.152.30");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.loggedIn);
  const kx579::DevicePtr device = b.controller.device();
  Json ports = device->ports();
  ports["inputs"]["1"]["name"] = "Lectern";
  device->ports() = ports;
  test::run(b.controller.runPortNames(dialogAnswering(ports)));
  ASSERT_TRUE(test::waitUntil([&] { return b.sent().size() == 1 && !device->pauseTimer; }));
  EXPECT_TRUE(b.sent()[0].startsWith("#port in1 name=Lectern"));

  Json modes = device->modes();
  modes["1"]["name"] = "Lecture";
  test::run(b.controller.runPresetNames(dialogAnswering(modes)));
  EXPECT_EQ(device->modes()["1"]["name"], "Lecture");
  ASSERT_TRUE(test::waitUntil([&] { return b.sent().size() == 2 && !device->pauseTimer; }));
  EXPECT_EQ(b.sent()[1], "#preset:1 name=Lecture");

  // Dismissed dialogs, or a page closed while they were open: nothing more.
  // A rename that had started would still hold the poll here.
  test::run(b.controller.runPortNames(dialogAnswering(std::nullopt)));
  test::run(b.controller.runPresetNames(dialogAnswering(std::nullopt)));
  EXPECT_FALSE(device->pauseTimer);
  b.context.setMounted(false);
  test::run(b.controller.runPortNames(dialogAnswering(ports)));
  EXPECT_FALSE(device->pauseTimer);
  test::run(b.controller.runPresetNames(dialogAnswering(modes)));
  EXPECT_FALSE(device->pauseTimer);
  EXPECT_EQ(b.sent().size(), 2);
}

}  // namespace main_page_controller_test
