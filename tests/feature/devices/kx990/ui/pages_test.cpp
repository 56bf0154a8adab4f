// The KX-209/KX-990/KX-939 pages, clicked offscreen against the loopback
// processor: the dispatch's login, the routing the tabs send, the presets,
// names and filter of the menu, the remembered tab.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "fakes/scene_processor_fake.h"
#include "feature/devices/kx990/device.h"
#include "feature/devices/kx990/ui/main_page.h"
#include "feature/devices/kx990/ui/matrix_page.h"
#include "feature/devices/kx990/ui/operation_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

using namespace brelo;
using namespace brelo::kx990;

namespace pages_test {

namespace kx990_ui_test {

DeviceItem record(const char* address, const char* kx = "990") {
  DeviceItem item;
  item.id = 90;
  item.kxId = kx;
  item.tag = QStringLiteral("Ballroom processor");
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("admin");
  return item;
}

struct Bench {
  explicit Bench(const char* address, QSize size = QSize(900, 640), DeviceItem item = {})
      : fake(QString::fromLatin1(address)) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([this](DeviceItem r, bool) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    });
    listening = fake.listen();
    fake.routing[0] = 1;
    fake.routing[2] = 6;
    fake.inputNames[1] = QStringLiteral("Lectern");
    if (item.ipaddr.isEmpty()) item = record(address);
    const LoginOutcome outcome = test::run(loginSwitch(item));
    result = outcome.result;
    device = std::dynamic_pointer_cast<Device>(outcome.device);
    if (!device) return;
    device->recordSaver = [this](DeviceItem r) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    };
    nav = std::make_unique<Navigator>();
    nav->resize(size);
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    RouteArgs args;
    args.deviceItem = item;
    args.device = device;
    startDetached(nav->pushPage(page, args), QStringLiteral("kx990 page"));
  }
  ~Bench() {
    nav.reset();
    PageLifecycle::setRecordSaver({});
  }
  // One poll, as the refresh timer runs it.
  void poll() {
    test::run(device->readAllSettings());
    device->refresh.increment();
  }
  template <typename T>
  T* tab() {
    T* shown = nullptr;
    test::waitUntil([&] { return (shown = qobject_cast<T*>(page ? page->shownTab() : nullptr)) && shown->redraws() > 0; });
    return shown;
  }
  template <typename F>
  bool afterRedraw(TabPage* t, F action) {
    const int before = t->redraws();
    action();
    return test::waitUntil([&] { return t->redraws() > before; });
  }
  bool commandsReach(int count) {
    return test::waitUntil([&] { return fake.commands.size() >= count; });
  }

  test::FakeAppShell shell;
  test::SceneProcessorFake fake;
  bool listening = false;
  ConnResult result = ConnResult::failed;
  DevicePtr device;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  QList<DeviceItem> saved;
};

template <typename P>
bool pickMenu(P* page, const QString& text) {
  page->menuButton()->click();
  if (!test::waitUntil([&] { return page->menu() && page->menu()->isVisible(); })) return false;
  for (QAction* a : page->menu()->actions())
    if (a->text() == text) {
      a->trigger();
      return true;
    }
  return false;
}

QStringList itemTexts(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

}  // namespace kx990_ui_test
using namespace kx990_ui_test;

TEST(Kx990Pages, ARefusedLoginOpensNothing) {
  DeviceItem wrong = record("127.0.140.11");
  wrong.password = QStringLiteral("nope");
  Bench b("127.0.140.11", QSize(900, 640), wrong);
  ASSERT_TRUE(b.listening);
  EXPECT_EQ(b.result, ConnResult::nameOrPassError);
  EXPECT_EQ(b.fake.logins, 1);
}

TEST(Kx990Pages, OperationTabRoutesTakesOffAndBulkRoutes) {
  Bench b("127.0.140.12");
  ASSERT_TRUE(b.listening);
  ASSERT_EQ(b.result, ConnResult::success);
  EXPECT_EQ(b.page->controller()->device(), b.device) << "the dispatch's logged-in driver";
  EXPECT_EQ(b.device->inputCount, 18);
  auto* op = b.tab<OperationPage>();
  ASSERT_TRUE(op);
  EXPECT_TRUE(op->showsCards()) << "900 wide";
  ASSERT_TRUE(b.afterRedraw(op, [&] { b.poll(); }));
  QList<QComboBox*> routes = op->dropdowns();
  ASSERT_EQ(routes.size(), 18);
  EXPECT_EQ(routes[0]->currentText(), "Lectern");
  EXPECT_EQ(routes[1]->currentText(), "None");
  EXPECT_EQ(itemTexts(routes[1]).mid(0, 3), (QStringList{"None", "In 1", "Lectern"}));
  QColor dimmed = theme::kOnSurface;
  dimmed.setAlpha(180);
  EXPECT_EQ(routes[0]->itemData(0, Qt::ForegroundRole).value<QColor>(), dimmed);
  EXPECT_EQ(routes[0]->itemData(2, Qt::ForegroundRole).value<QColor>(), theme::kOnSurface);

  // Output 2 to input 5, then output 1 off.
  ASSERT_TRUE(b.afterRedraw(op, [&] { Q_EMIT routes[1]->activated(5); }));
  ASSERT_TRUE(b.commandsReach(1));
  EXPECT_EQ(b.device->ports()["outputs"]["2"]["in"], "5");
  Q_EMIT op->dropdowns()[0]->activated(0);
  ASSERT_TRUE(b.commandsReach(2));
  EXPECT_EQ(b.fake.commands, (QStringList{"cmd=o2ox&prm=4,1", "cmd=o2ox&prm=1,1,"}));
  EXPECT_EQ(b.fake.routing[1], 4);
  EXPECT_EQ(b.fake.routing[0], test::SceneProcessorFake::kNone);
  EXPECT_EQ(b.device->routing()[0], 65535);

  op->actionButton(0)->click();
  ASSERT_TRUE(b.commandsReach(3));
  EXPECT_EQ(b.device->ports()["outputs"]["18"]["in"], "18");
  op->actionButton(2)->click();
  ASSERT_TRUE(test::waitUntil([&] { return op->inputMenu() && op->inputMenu()->isVisible(); }));
  ASSERT_EQ(op->inputMenu()->actions().size(), 18);
  op->inputMenu()->actions()[4]->trigger();
  ASSERT_TRUE(b.commandsReach(4));
  op->actionButton(1)->click();
  ASSERT_TRUE(b.commandsReach(5));
  EXPECT_EQ(b.fake.commands.mid(2), (QStringList{"cmd=a2a&prm=0", "cmd=o2a&prm=4", "cmd=a2n&prm=0"}));
  EXPECT_EQ(b.device->ports()["outputs"]["7"]["in"], "65535");
  b.poll();
  EXPECT_EQ(b.device->ports()["outputs"]["7"]["in"], "65535") << "the device agrees";
}

TEST(Kx990Pages, NarrowWindowsShowTheListAndHiddenInputsShowDimmed) {
  Bench b("127.0.140.13", QSize(480, 800));
  ASSERT_TRUE(b.listening);
  b.poll();
  b.device->ports()["inputs"]["2"]["show"] = false;
  b.device->ports()["outputs"]["4"]["in"] = "99";
  // The shown ports are taken when the tab starts.
  b.page->tabButtons()[1]->click();
  ASSERT_TRUE(b.tab<MatrixPage>());
  b.page->tabButtons()[0]->click();
  auto* op = b.tab<OperationPage>();
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->showsCards());
  EXPECT_EQ(op->inputs().size(), 17);
  QList<QComboBox*> routes = op->dropdowns();
  EXPECT_EQ(routes[0]->currentText(), "Lectern") << "the hidden input's own entry";
  EXPECT_EQ(routes[0]->count(), 19);
  EXPECT_EQ(routes[3]->currentText(), "Unknown Input");
  Q_EMIT routes[3]->activated(routes[3]->count() - 1);
  EXPECT_TRUE(b.fake.commands.isEmpty()) << "the extra entry runs nothing";
}

TEST(Kx990Pages, MatrixTabPagesInputsAndTapsRouteOrTakeOff) {
  Bench b("127.0.140.14");
  ASSERT_TRUE(b.listening);
  b.poll();
  b.page->tabButtons()[1]->click();
  auto* matrix = b.tab<MatrixPage>();
  ASSERT_TRUE(matrix);
  EXPECT_EQ(b.device->settings()["settings"]["lastViewed"], 1);
  EXPECT_EQ(matrix->footer()->text(), "Page 1 of 2");
  EXPECT_FALSE(matrix->backButton()->isEnabled());
  EXPECT_TRUE(matrix->forwardButton()->isEnabled());
  // The pager's arrows are icon-font glyphs, not the style's drawn arrows.
  for (QToolButton* arrow : {matrix->backButton(), matrix->forwardButton()}) {
    EXPECT_EQ(arrow->arrowType(), Qt::NoArrow);
    EXPECT_FALSE(arrow->icon().isNull());
  }
  ASSERT_TRUE(matrix->crosspoint(0, 1));
  EXPECT_TRUE(matrix->crosspoint(0, 1)->isChecked()) << "output 1 shows input 2";

  // An inactive crosspoint routes; the active one takes the output off.
  ASSERT_TRUE(b.afterRedraw(matrix, [&] { matrix->crosspoint(2, 4)->click(); }));
  ASSERT_TRUE(b.commandsReach(1));
  EXPECT_EQ(b.device->ports()["outputs"]["3"]["in"], "5");
  EXPECT_EQ(b.device->routing()[2], 4);
  matrix->crosspoint(0, 1)->click();
  ASSERT_TRUE(b.commandsReach(2));
  EXPECT_EQ(b.fake.commands, (QStringList{"cmd=o2ox&prm=4,2", "cmd=o2ox&prm=1,1,"}));
  EXPECT_EQ(b.device->ports()["outputs"]["1"]["in"], "65535");
  EXPECT_EQ(b.fake.routing[0], test::SceneProcessorFake::kNone);

  ASSERT_TRUE(b.afterRedraw(matrix, [&] { matrix->forwardButton()->click(); }));
  EXPECT_EQ(matrix->footer()->text(), "Page 2 of 2");
  EXPECT_TRUE(matrix->backButton()->isEnabled());
  EXPECT_FALSE(matrix->forwardButton()->isEnabled());
  ASSERT_TRUE(matrix->crosspoint(0, 7));
  EXPECT_FALSE(matrix->crosspoint(0, 8)) << "eight inputs on the last page";
}

TEST(Kx990Pages, TheRememberedTabOpensAndCountsFollowTheModel) {
  DeviceItem item = record("127.0.140.15", "209");
  Json stored = kx990::defaultSettings();
  stored["settings"]["lastViewed"] = 1;
  item.savemodelist = jsonEncode(stored);
  Bench b("127.0.140.15", QSize(900, 640), item);
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.tab<MatrixPage>());
  EXPECT_EQ(b.device->inputCount, 36);
  EXPECT_EQ(b.device->totalPorts, 72);
  EXPECT_EQ(b.device->presetCount, 40);
}

TEST(Kx990Pages, MenuSavesAndLoadsPresetsAndFilters) {
  Bench b("127.0.140.16");
  ASSERT_TRUE(b.listening);
  b.poll();
  ASSERT_TRUE(pickMenu(b.page.data(), "Save Preset"));
  QStringList texts;
  for (QAction* a : b.page->menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Product Manual", "Input/Output Setup", "Preset Name Setup", "Save Preset",
                                "Load Preset", "Filter"}));
  auto* save = qobject_cast<SaveModeModal*>(b.page->openDialog());
  ASSERT_TRUE(save);
  EXPECT_TRUE(b.device->pauseTimer);
  ASSERT_EQ(save->rows().size(), 40);
  EXPECT_EQ(save->rows()[2]->text(), "Scene 3");
  save->rows()[2]->click();
  save->actionButton()->click();
  ASSERT_TRUE(b.commandsReach(2));
  EXPECT_EQ(b.fake.commands, (QStringList{"cmd=save&prm=3,", "action=save&mx_scene_sel=3"}));
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog() && !b.device->pauseTimer; }));
  EXPECT_EQ(jsonEncode(b.device->settings()["get_json_scene.php?id=3"]).left(10), "[1,65535,6");

  b.device->routing()[0] = 65535;
  ASSERT_TRUE(pickMenu(b.page.data(), "Load Preset"));
  auto* load = qobject_cast<LoadModeModal*>(b.page->openDialog());
  ASSERT_TRUE(load);
  EXPECT_EQ(load->titleText(), "Load Preset");
  EXPECT_EQ(b.device->refresh.value(), 0) << "pending while the dialog is open";
  load->rows()[2]->click();
  load->actionButton()->click();
  ASSERT_TRUE(b.commandsReach(3));
  EXPECT_EQ(b.fake.commands.last(), "cmd=load&prm=3,");
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog() && b.device->refresh.value() > 0; }));
  EXPECT_EQ(b.device->ports()["outputs"]["1"]["in"], "2") << "the application's copy";

  ASSERT_TRUE(pickMenu(b.page.data(), "Filter"));
  auto* filter = qobject_cast<FilterDialog*>(b.page->openDialog());
  ASSERT_TRUE(filter);
  filter->boxes("outputs")[0]->click();
  filter->closeButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog() && !b.device->pauseTimer; }));
  EXPECT_EQ(b.device->ports()["outputs"]["1"]["show"], false);
  b.page->tabButtons()[1]->click();
  auto* matrix = b.tab<MatrixPage>();
  ASSERT_TRUE(matrix);
  EXPECT_EQ(matrix->grid().outputs().size(), 17);
}

TEST(Kx990Pages, PortNamesAreWrittenToTheDevice) {
  test::TempAppDirs dirs;
  DeviceData::resetForTests();
  SecretStore::resetCache();
  Bench b("127.0.140.17");
  ASSERT_TRUE(b.listening);
  test::run(DeviceData::initDatabase());
  DeviceItem stored = b.device->item;
  ASSERT_TRUE(test::run(DeviceData::insertDevice(stored)));
  b.device->item.id = stored.id;
  b.poll();
  ASSERT_TRUE(pickMenu(b.page.data(), "Input/Output Setup"));
  auto* ports = qobject_cast<PortNameChangeModal*>(b.page->openDialog());
  ASSERT_TRUE(ports);
  ASSERT_EQ(ports->fields().size(), 36);
  // Outputs first, then inputs: field 18 is input 1.
  ports->fields()[18]->edit()->setText("Stage left");
  Q_EMIT ports->fields()[18]->edited("Stage left");
  ports->saveButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !b.fake.lastNamesBody.isEmpty(); }));
  ASSERT_TRUE(test::waitUntil([&] { return !b.page->openDialog() && !b.device->pauseTimer; }));
  EXPECT_EQ(b.fake.inputNames[0], "Stage left");
  EXPECT_TRUE(b.fake.lastNamesForm.count("btn_save"));
  b.poll();
  EXPECT_EQ(b.device->ports()["inputs"]["1"]["name"], "Stage left");
  DeviceData::resetForTests();
  SecretStore::resetCache();
}

}  // namespace pages_test
