// The KX-551 main page's steps without a window, against the loopback matrix:
// the port names the page sends after the dialog, and the application
// lifecycle the page handles itself.
#include <gtest/gtest.h>

#include "common/address_markers.h"
#include "common/app_lifecycle.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "fakes/web_matrix_fake.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx551/main_page_controller.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx551;

namespace main_page_controller_test {

namespace kx551_controller_test {

DeviceItem matrixRecord(const QString& address) {
  DeviceItem item;
  item.kxId = QStringLiteral("551");
  item.tag = QStringLiteral("Meeting room matrix");
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("admin");
  return item;
}

// A controller started on a stored record, beside the fake matrix.
struct ControllerBench {
  explicit ControllerBench(const char* address) : fake(QString::fromLatin1(address)) {
    DeviceData::resetForTests();
    SecretStore::resetCache();
    PageLifecycle::resetForTests();
    DebugLog::clearRecent();
    listening = fake.listen();
    test::run(DeviceData::initDatabase());
    DeviceItem item = matrixRecord(QString::fromLatin1(address));
    if (item.ipaddr != QLatin1String(kDemoAddress)) stored = test::run(DeviceData::insertDevice(item));
    QObject::connect(&context, &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
    DeviceRouteArgs args;
    args.deviceItem = item;
    controller.start(args, &context);
  }
  ~ControllerBench() {
    controller.dispose();
    test::run(awaitPendingStandardDisposeWrite(std::chrono::seconds(2)));
    DeviceData::resetForTests();
    SecretStore::resetCache();
  }
  DevicePtr device() const { return controller.device(); }
  // The stored record's input 1 name, once a save has written one.
  QString storedInput1() const {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == device()->item.id && !d.portnamelist.isEmpty())
        return jsonValueText(jsonDecode(d.portnamelist)["inputs"]["1"]["name"]);
    return {};
  }
  void renameInput1(const char* name) { device()->ports()["inputs"]["1"]["name"] = name; }

  test::TempAppDirs dirs;
  test::WebMatrixFake fake;
  bool listening = false;
  bool stored = false;
  PageContext context;
  QStringList messages;
  MainPageController controller;
};

QString backgroundLine(AppLifecycleState state) {
  return QStringLiteral("detached, inactive, or paused (%1)").arg(appLifecycleStateName(state));
}

// What the port-name dialog answers: the driver's ports with input 1 renamed.
std::function<QCoro::Task<std::optional<Json>>()> dialogRenaming(DevicePtr device, std::optional<QString> name) {
  return [device, name]() -> QCoro::Task<std::optional<Json>> {
    if (!name) co_return std::nullopt;
    device->ports()["inputs"]["1"]["name"] = name->toStdString();
    co_return Json(device->ports());
  };
}

}  // namespace kx551_controller_test
using namespace kx551_controller_test;

// The dialog writes the names itself (left to the dialog here); the page then
// writes them once more and reports that write.
TEST(Kx551MainPage, ThePageSendsThePortNamesAfterTheDialog) {
  ControllerBench b("127.0.141.20");
  ASSERT_TRUE(b.listening);
  test::run(b.controller.runPortNames(dialogRenaming(b.device(), QStringLiteral("Lectern"))));
  ASSERT_EQ(b.fake.bodies.size(), 1);
  EXPECT_TRUE(b.fake.bodies[0].startsWith("#port in1 name=Lectern#port in2 name=Input2"));
  EXPECT_EQ(b.fake.inputNames[0], "Lectern");
  EXPECT_EQ(b.messages, QStringList{"Command sent"});
  EXPECT_FALSE(b.device()->pauseTimer);

  // Dismissed: nothing goes.
  test::run(b.controller.runPortNames(dialogRenaming(b.device(), std::nullopt)));
  EXPECT_EQ(b.fake.bodies.size(), 1);

  // The matrix refuses: reported, and the poll is free again.
  b.fake.commandStatus = 500;
  test::run(b.controller.runPortNames(dialogRenaming(b.device(), QStringLiteral("Stage"))));
  EXPECT_EQ(b.messages.last(), "Command failed");
  EXPECT_FALSE(b.device()->pauseTimer);

  // A page closed while its dialog was open sends nothing more.
  b.fake.commandStatus = 200;
  const qsizetype before = b.fake.bodies.size();
  b.context.setMounted(false);
  test::run(b.controller.runPortNames(dialogRenaming(b.device(), QStringLiteral("Podium"))));
  EXPECT_EQ(b.fake.bodies.size(), before);
}

TEST(Kx551MainPage, TheDemoReportsThePortNamesWithoutSending) {
  ControllerBench b(kDemoAddress);
  test::run(b.controller.runPortNames(dialogRenaming(b.device(), QStringLiteral("Lectern"))));
  EXPECT_TRUE(b.fake.log().isEmpty());
  EXPECT_EQ(b.messages, QStringList{"Command sent"});
}

// Hidden and paused come after an inactive one: they change nothing, the
// poll runs on and no background step is logged.
TEST(Kx551MainPage, HiddenAndPausedDoNothing) {
  for (const AppLifecycleState state : {AppLifecycleState::hidden, AppLifecycleState::paused}) {
    const QString name = appLifecycleStateName(state);
    SCOPED_TRACE(name.toStdString());
    ControllerBench b("127.0.141.21");
    ASSERT_TRUE(b.stored);
    test::run(b.controller.handleLifecycle(state));
    EXPECT_FALSE(b.device()->time.isNull()) << "the poll runs on";
    EXPECT_FALSE(DebugLog::contains(backgroundLine(state)));
  }
}

// Every inactive or detached event stores the record, also a quit that
// follows an inactive one.
TEST(Kx551MainPage, EachBackgroundEventStoresTheRecord) {
  ControllerBench b("127.0.141.22");
  ASSERT_TRUE(b.stored);
  b.renameInput1("Lectern");
  test::run(b.controller.handleLifecycle(AppLifecycleState::inactive));
  EXPECT_TRUE(b.device()->time.isNull()) << "the poll stops";
  EXPECT_TRUE(DebugLog::contains(backgroundLine(AppLifecycleState::inactive)));
  ASSERT_TRUE(test::waitUntil([&] { return b.storedInput1() == "Lectern"; }));

  b.renameInput1("Stage");
  test::run(b.controller.handleLifecycle(AppLifecycleState::detached));
  EXPECT_TRUE(DebugLog::contains(backgroundLine(AppLifecycleState::detached)));
  ASSERT_TRUE(test::waitUntil([&] { return b.storedInput1() == "Stage"; }));
  EXPECT_EQ(jsonDecode(b.device()->item.savemodelist), b.device()->settings());

  // Coming back logs in before the poll starts again.
  b.fake.clearLog();
  test::run(b.controller.handleLifecycle(AppLifecycleState::resumed));
  ASSERT_FALSE(b.fake.log().isEmpty());
  EXPECT_EQ(b.fake.log()[0].what, "GET /all_dat.get");
  EXPECT_FALSE(b.device()->time.isNull());
}

}  // namespace main_page_controller_test
