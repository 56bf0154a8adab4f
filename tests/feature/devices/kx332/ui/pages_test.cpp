// The KX-332 pages, clicked offscreen against the loopback matrix: Apply of
// the chip choice (one, some or all outputs, and a refused one), the Status
// tab, the names sent once and the presets kept in the application.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/app_lifecycle.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "fakes/web_matrix_fake.h"
#include "feature/devices/kx332/device.h"
#include "feature/devices/kx332/ui/main_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/page_controls/chip_routing_page.h"
#include "widgets/page_controls/generic_chip.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/page_controls/routing_status_list.h"
#include "widgets/shell/navigator.h"

using namespace brelo;
using namespace brelo::kx332;
using Fake = test::WebMatrixFake;

namespace pages_test {

namespace kx332_ui_test {

struct Bench {
  explicit Bench(const char* address, QSize size = QSize(720, 800))
      : fake(QString::fromLatin1(address), Fake::Dialect::kx332) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([](DeviceItem, bool) -> QCoro::Task<bool> { co_return true; });
    listening = fake.listen();
    DeviceItem item;
    item.id = 33;
    item.kxId = QStringLiteral("332");
    item.tag = QStringLiteral("Hall matrix");
    item.ipaddr = QString::fromLatin1(address);
    item.username = QStringLiteral("admin");
    item.password = QStringLiteral("admin");
    const LoginOutcome outcome = test::run(loginSwitch(item));
    device = std::dynamic_pointer_cast<Device>(outcome.device);
    if (!device || outcome.result != ConnResult::success) return;
    device->recordSaver = [this](DeviceItem r) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    };
    nav = std::make_unique<Navigator>();
    nav->resize(size);
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    QObject::connect(page->context(), &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
    RouteArgs args;
    args.deviceItem = item;
    args.device = device;
    startDetached(nav->pushPage(page, args), QStringLiteral("kx332 page"));
    test::run(device->getAllSettings(*device));
    device->refresh.increment();
  }
  ~Bench() {
    nav.reset();
    PageLifecycle::setRecordSaver({});
  }
  ChipRoutingPage* operation() {
    ChipRoutingPage* p = nullptr;
    test::waitUntil([&] { return (p = qobject_cast<ChipRoutingPage*>(page ? page->shownTab() : nullptr)); });
    return p;
  }
  template <typename C>
  static C* chipOf(const QList<C*>& chips, int key) {
    for (C* c : chips)
      if (c->view().key == QString::number(key)) return c;
    return nullptr;
  }
  void tapInput(int key) { chipOf(operation()->inputs()->chips(), key)->click(); }
  void tapOutput(int key) { chipOf(operation()->outputs()->chips(), key)->click(); }
  bool apply() {
    if (!test::waitUntil([&] { return page->applyButton()->isVisible(); })) return false;
    const int before = static_cast<int>(messages.size());
    page->applyButton()->click();
    return test::waitUntil([&] { return messages.size() > before && !device->pauseTimer; });
  }

  test::FakeAppShell shell;
  Fake fake;
  bool listening = false;
  DevicePtr device;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  QStringList messages;
  QList<DeviceItem> saved;
};

bool pickMenu(MainPage* page, const QString& text) {
  page->menuButton()->click();
  if (!test::waitUntil([&] { return page->menu() && page->menu()->isVisible(); })) return false;
  for (QAction* a : page->menu()->actions())
    if (a->text() == text) {
      a->trigger();
      return true;
    }
  return false;
}

}  // namespace kx332_ui_test
using namespace kx332_ui_test;

TEST(Kx332Pages, ApplyRoutesSomeOrAllOutputsAndARefusalKeepsTheChoice) {
  Bench b("127.0.155.20");
  ASSERT_TRUE(b.page);
  ASSERT_TRUE(b.operation());
  b.tapInput(2);
  EXPECT_FALSE(b.page->applyButton()->isVisible()) << "no output yet";
  for (int o : {8, 1, 2, 3, 4, 5, 6}) b.tapOutput(o);
  ASSERT_TRUE(b.apply());
  EXPECT_EQ(b.fake.lgiCommands.size(), 7);
  EXPECT_EQ(b.fake.lgiCommands[0], "@PORT8=2.0");
  EXPECT_EQ(b.messages.last(), "Command sent");
  EXPECT_EQ(jsonEncode(b.device->ports()["inputs"]["2"]["out"]), R"(["2","8","1","3","4","5","6"])");
  EXPECT_EQ(jsonEncode(b.device->ports()["inputs"]["8"]["out"]), "[]");
  EXPECT_TRUE(b.device->choiceChipListOutput.isEmpty());
  EXPECT_EQ(b.device->settings()["AutoGetAllData"]["i8"], "2");

  for (int o = 1; o <= 8; ++o) b.tapOutput(o);
  b.tapInput(5);
  ASSERT_TRUE(b.apply());
  EXPECT_EQ(b.fake.lgiCommands.last(), "@PORTAll=5.0");
  EXPECT_EQ(b.fake.routing, (std::array<int, 8>{5, 5, 5, 5, 5, 5, 5, 5}));

  b.fake.commandStatus = 404;
  b.tapInput(1);
  b.tapOutput(3);
  ASSERT_TRUE(b.apply());
  EXPECT_EQ(b.messages.last(), "Command failed");
  EXPECT_EQ(b.device->choiceChipListOutput, QStringList{"3"}) << "kept for another try";
  EXPECT_EQ(b.device->ports()["outputs"]["3"]["in"], "5") << "the routing shown is unchanged";
  EXPECT_TRUE(b.page->applyButton()->isVisible());
}

TEST(Kx332Pages, TheStatusTabClearsTheChoiceAndSaysNoData) {
  Bench b("127.0.155.21");
  ASSERT_TRUE(b.page);
  b.device->ports()["outputs"]["4"]["in"] = "";
  ASSERT_TRUE(b.operation());
  b.tapInput(1);
  b.tapOutput(2);
  b.page->tabButtons()[1]->click();
  RoutingStatusList* status = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (status = qobject_cast<RoutingStatusList*>(b.page->shownTab())); }));
  EXPECT_TRUE(b.device->choiceChipListInput.isEmpty());
  // "Output" and "Input" stand 50 apart: the whole gap, no layout spacing on top.
  QLabel* outputHead = nullptr;
  QLabel* inputHead = nullptr;
  for (QLabel* l : status->findChildren<QLabel*>()) {
    if (l->text() == QLatin1String("Output")) outputHead = l;
    if (l->text() == QLatin1String("Input")) inputHead = l;
  }
  ASSERT_TRUE(outputHead && inputHead);
  status->resize(720, 600);
  status->layout()->activate();
  EXPECT_EQ(inputHead->geometry().left() - outputHead->geometry().right() - 1, 50);
  EXPECT_EQ(status->sourceNames()[3]->text(), "No Data");
  EXPECT_EQ(status->sourceBadges()[3]->text(), "");
  EXPECT_EQ(status->sourceNames()[0]->text(), "In1");
  b.page->tabButtons()[0]->click();
  ASSERT_TRUE(b.operation());
  EXPECT_FALSE(b.page->applyButton()->isVisible());
}

TEST(Kx332Pages, NamesGoFromTheEditorThenAgainFromThePageAndPresetsAreSavedAndLoadedInTheApplication) {
  test::TempAppDirs dirs;
  DeviceData::resetForTests();
  SecretStore::resetCache();
  Bench b("127.0.155.22");
  ASSERT_TRUE(b.page);
  test::run(DeviceData::initDatabase());
  DeviceItem stored = b.device->item;
  ASSERT_TRUE(test::run(DeviceData::insertDevice(stored)));
  b.device->item.id = stored.id;
  ASSERT_TRUE(pickMenu(b.page.data(), "Input/Output Setup"));
  QStringList texts;
  for (QAction* a : b.page->menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Product Manual", "Input/Output Setup", "Preset Name Setup", "Save Preset", "Load Preset"}));
  auto* ports = qobject_cast<PortNameChangeModal*>(b.page->openDialog());
  ASSERT_TRUE(ports);
  ports->fields()[8]->edit()->setText("Lectern");
  Q_EMIT ports->fields()[8]->edited("Lectern");
  ports->saveButton()->click();
  // Once the dialog is gone the page sends the names a second time, holding
  // the poll, and says how that went.
  ASSERT_TRUE(test::waitUntil(
      [&] { return b.fake.lgiCommands.size() >= 32 && !b.page->openDialog() && !b.device->pauseTimer; }))
      << b.fake.lgiCommands.size() << " " << b.messages.join('|').toStdString();
  ASSERT_EQ(b.fake.lgiCommands.size(), 32) << "the editor's upload, then the page's";
  EXPECT_EQ(b.fake.lgiCommands[0], "MdyBtn?1=Lectern");
  EXPECT_EQ(b.fake.lgiCommands[16], "MdyBtn?1=Lectern");
  EXPECT_EQ(b.messages.last(), "Command sent");
  b.fake.lgiCommands.clear();

  ASSERT_TRUE(pickMenu(b.page.data(), "Save Preset"));
  auto* save = qobject_cast<SaveModeModal*>(b.page->openDialog());
  ASSERT_TRUE(save);
  EXPECT_EQ(save->titleText(), "Save App Preset");
  save->rows()[1]->click();
  save->actionButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !b.saved.isEmpty(); }));
  EXPECT_TRUE(b.fake.lgiCommands.isEmpty()) << "nothing goes to the matrix";
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog(); }));

  ASSERT_TRUE(pickMenu(b.page.data(), "Load Preset"));
  auto* load = qobject_cast<LoadModeModal*>(b.page->openDialog());
  ASSERT_TRUE(load);
  EXPECT_TRUE(b.device->pauseTimer);
  load->rows()[1]->click();
  load->actionButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return b.fake.lgiCommands.size() == 8; }));
  EXPECT_EQ(b.fake.lgiCommands[0], "@PORT1=1.0");
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog() && !b.device->pauseTimer; }));
  DeviceData::resetForTests();
  SecretStore::resetCache();
}

// The page follows the application until it is left: going inactive stops
// the poll and saves the record, resuming starts the poll again; leaving
// closes the controller, which stops the poll and saves the record.
TEST(Kx332Pages, TheApplicationLifecycleReachesThePageUntilItIsLeft) {
  Bench b("127.0.155.23");
  ASSERT_TRUE(b.page);
  ASSERT_TRUE(b.operation());
  // The background save refreshes the device list; the close's does not.
  int backgroundSaves = 0;
  int closeSaves = 0;
  PageLifecycle::setRecordSaver([&](DeviceItem, bool refreshDeviceList) -> QCoro::Task<bool> {
    ++(refreshDeviceList ? backgroundSaves : closeSaves);
    co_return true;
  });
  QSignalSpy handled(b.page->controller(), &MainPageController::lifecycleHandled);
  AppLifecycle::instance().notify(AppLifecycleState::inactive);
  ASSERT_TRUE(test::waitUntil([&] { return handled.size() == 1; }));
  EXPECT_TRUE(b.device->time.isNull() || !b.device->time->isActive()) << "the poll stops";
  EXPECT_TRUE(test::waitUntil([&] { return backgroundSaves == 1; })) << "and the record is saved";
  AppLifecycle::instance().notify(AppLifecycleState::resumed);
  ASSERT_TRUE(test::waitUntil([&] { return handled.size() == 2; }));
  EXPECT_FALSE(b.device->time.isNull()) << "and runs again";
  EXPECT_FALSE(b.page->controller()->disposed());
  EXPECT_EQ(closeSaves, 0);

  test::run(b.nav->pop());
  EXPECT_TRUE(b.page.isNull() || b.page->controller()->disposed());
  EXPECT_TRUE(test::waitUntil([&] { return closeSaves == 1; })) << "leaving saves the record";
  EXPECT_TRUE(b.device->time.isNull() || !b.device->time->isActive()) << "and the poll stops";
}

}  // namespace pages_test
