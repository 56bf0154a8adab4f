// The KX-270 main page and its editors clicked offscreen against two loopback
// form switches: routes, re-routes and disconnects end on the switches as the
// tabs show them; the menu's save, switch-id toggle and reboot; the port
// table editor's rename, batch, id bounds, timed save and Fix Input VLANs;
// switch management renumbering with each switch's page data.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/app_lifecycle.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/goform_switch_fake.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/ui/main_page.h"
#include "feature/devices/kx270/ui/operation_page.h"
#include "feature/devices/kx270/ui/port_name_change_page.h"
#include "feature/devices/kx270/ui/switch_management_page.h"
#include "support/fake_app_shell.h"
#include "support/theme_applied.h"
#include "support/test_support.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/theme.h"

using namespace brelo;
using namespace brelo::kx270;
using test::GoformSwitchFake;

namespace pages_test {

namespace kx270_pages_ui_test {

// The main page on a navigator, opened as the route opens it, over two
// read loopback switches of 28 ports; the record store is recorded.
struct PageBench {
  explicit PageBench(const char* first) : fake(GoformSwitchFake::loopbackAddresses(QString::fromLatin1(first), 2)) {
    listening = fake.listen();
    if (!listening) return;
    device = std::make_shared<Device>();
    device->loginPause = std::chrono::milliseconds(0);
    device->item.ipaddr = fake.address(0);
    device->item.username = fake.user;
    device->item.password = fake.password;
    device->item.tag = QStringLiteral("Stage rack");
    Json list = Json::array();
    for (int u = 0; u < 2; ++u)
      list.push_back(Json{{"switchId", u + 1}, {"ipaddr", fake.address(u)}, {"alias", ""}, {"model", "KX-270"}, {"portCount", 28}});
    device->item.portnamelist = jsonEncode(Json{{"options", {{"switches", list}, {"switchCount", 2}}}});
    device->init();
    CommandQueue::Options options = device->commandQueue()->options();
    options.gap = std::chrono::milliseconds(5);
    device->commandQueue()->setOptions(options);
    nav = std::make_unique<Navigator>();
    nav->resize(1000, 680);
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    page->controller()->refreshPeriod = std::chrono::hours(1);
    page->controller()->recordSaver = [this](DeviceItem record) -> QCoro::Task<bool> {
      stored.push_back(record);
      co_return true;
    };
    RouteArgs args;
    args.device = device;
    args.deviceItem = device->item;
    startDetached(nav->pushPage(page, args), QStringLiteral("KX270 page"));
    // Two reads: the sessions, then the port pages.
    test::run(device->getAllSettings(*device));
    test::run(device->getAllSettings(*device));
  }
  ~PageBench() { nav.reset(); }

  template <typename T>
  T* tab(int index) {
    page->controller()->selectTab(index);
    T* shown = nullptr;
    test::waitUntil([&] {
      shown = qobject_cast<T*>(page ? page->shownTab() : nullptr);
      return shown && shown->redraws() > 0;
    });
    return shown;
  }
  bool drained() {
    return test::waitUntil(
        [&] { return !device->commandQueue()->isProcessing() && device->commandQueue()->waitingCount() == 0; });
  }
  int pvid(int unit, int port) { return fake.unit(unit).ports[static_cast<size_t>(port)].pvid; }
  int posts(const QString& path) {
    int n = 0;
    for (int u = 0; u < 2; ++u)
      for (const auto& p : fake.unit(u).posts) n += p.path == path ? 1 : 0;
    return n;
  }

  test::FakeAppShell shell;
  GoformSwitchFake fake;
  bool listening = false;
  std::shared_ptr<Device> device;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
  std::vector<DeviceItem> stored;
};

template <typename W>
W* named(const QList<W*>& list, const QString& name) {
  for (W* w : list)
    if (w->objectName() == name) return w;
  return nullptr;
}

QString fieldOf(const GoformSwitchFake::FormPost& post, const char* name) {
  for (const auto& f : post.fields)
    if (f.first == QLatin1String(name)) return f.second;
  return {};
}

// The colour of an "Outputs" dialog button beside its text (transparent
// where nothing is drawn behind it).
QString buttonFill(QPushButton* b) {
  const QImage shot = b->grab().toImage();
  return shot.pixelColor(6, shot.height() / 2).name(QColor::HexArgb);
}

}  // namespace kx270_pages_ui_test
using namespace kx270_pages_ui_test;

TEST(Kx270Pages, OperationChipsRouteReRouteAndDisconnectAcrossBothSwitches) {
  PageBench p("127.0.156.1");
  ASSERT_TRUE(p.listening);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().size() == 22 && op->inputChips().size() == 22; }));
  EXPECT_FALSE(op->unlinkButton()->isVisibleTo(op));
  // Output 12 of switch 1 (global 11) and output 13 of switch 2 (global 40) to input 5 (VLAN 50).
  named(op->outputChips(), QStringLiteral("kx270OutChip11"))->click();
  named(op->outputChips(), QStringLiteral("kx270OutChip40"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  named(op->inputChips(), QStringLiteral("kx270InChip4"))->click();
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.pvid(0, 11), 50);
  EXPECT_EQ(p.pvid(1, 12), 50);
  ASSERT_TRUE(test::waitUntil([&] {
    SwitchChip* c = named(op->outputChips(), QStringLiteral("kx270OutChip11"));
    return c && !c->shownSelected() && !c->shownConnections().isEmpty() && !op->unlinkButton()->isVisibleTo(op);
  }));

  // Re-route one, then disconnect both.
  named(op->outputChips(), QStringLiteral("kx270OutChip11"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  named(op->inputChips(), QStringLiteral("kx270InChip29"))->click();
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.pvid(0, 11), 220);
  named(op->outputChips(), QStringLiteral("kx270OutChip11"))->click();
  named(op->outputChips(), QStringLiteral("kx270OutChip40"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  op->unlinkButton()->click();
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.pvid(0, 11), 1);
  EXPECT_EQ(p.pvid(1, 12), 1);
  EXPECT_EQ(fieldOf(p.fake.unit(1).posts.last(), "portMode"), "0");
  // The next read shows what the switches hold.
  test::run(p.device->getAllSettings(*p.device));
  EXPECT_FALSE(p.device->ports()["11"].contains("input"));
  ASSERT_TRUE(test::waitUntil([&] {
    SwitchChip* c = named(op->outputChips(), QStringLiteral("kx270OutChip11"));
    return c && c->shownConnections().isEmpty();
  }));
  // Select all takes every output; a tab change drops the selection.
  op->selectAllButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.device->selectedOutputs.size() == 22; }));
  p.page->tabButtons()[1]->click();
  EXPECT_TRUE(p.device->selectedOutputs.isEmpty());
}

TEST(Kx270Pages, InputsDialogConnectsAndDisconnectsAndTheOutputsDropdownReroutes) {
  PageBench p("127.0.156.3");
  ASSERT_TRUE(p.listening);
  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return inputs->rowButtons().size() == 22; }));
  QPushButton* row = named(inputs->rowButtons(), QStringLiteral("kx270InputRow1"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(), "---");
  row->click();
  OutputsDialog* dialog = inputs->openDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->outputButtons().size(), 22);
  named(dialog->outputButtons(), QStringLiteral("kx270Output45"))->click();
  ASSERT_TRUE(test::waitUntil([&] {
    QPushButton* b = named(dialog->outputButtons(), QStringLiteral("kx270Output45"));
    return b && b->property("routed").toBool();
  }));
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.pvid(1, 17), 20);
  ASSERT_TRUE(test::waitUntil([&] {
    QPushButton* r = named(inputs->rowButtons(), QStringLiteral("kx270InputRow1"));
    return r && r->text() != "---";
  }));
  named(dialog->outputButtons(), QStringLiteral("kx270Output45"))->click();
  ASSERT_TRUE(test::waitUntil([&] {
    QPushButton* b = named(dialog->outputButtons(), QStringLiteral("kx270Output45"));
    return b && !b->property("routed").toBool();
  }));
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.pvid(1, 17), 1);
  dialog->close();

  // The outputs tab's dropdown shows and changes an output's input.
  test::run(p.device->sendRouting({{12, 5}}));
  auto* outputs = p.tab<OutputsPage>(2);
  ASSERT_NE(outputs, nullptr);
  QComboBox* choice = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    choice = named(outputs->choices(), QStringLiteral("kx270OutputChoice12"));
    return choice && choice->currentIndex() >= 0;
  }));
  EXPECT_EQ(choice->currentData().toInt(), 5);
  const int other = choice->findData(30);
  ASSERT_GE(other, 0);
  choice->setCurrentIndex(other);
  Q_EMIT choice->activated(other);
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.pvid(0, 12), 230);
  // The header dropdown sends one input to every output of both switches.
  QComboBox* all = outputs->selectAllMenu();
  const int first = all->findData(0);
  ASSERT_GE(first, 0);
  Q_EMIT all->activated(first);
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.pvid(0, 21), 10);
  EXPECT_EQ(p.pvid(1, 11), 10);
}

TEST(Kx270Pages, OutputsDialogFillsTheFedOutputsAndDrawsTheOthersPlain) {
  PageBench p("127.0.159.1");
  ASSERT_TRUE(p.listening);
  test::run(p.device->sendRouting({{45, 1}}));
  ASSERT_TRUE(p.drained());
  test::ThemeApplied themed;
  OutputsDialog dialog(routingOf(p.device), 1);
  dialog.show();
  QPushButton* fed = named(dialog.outputButtons(), QStringLiteral("kx270Output45"));
  QPushButton* unfed = named(dialog.outputButtons(), QStringLiteral("kx270Output44"));
  ASSERT_TRUE(fed && unfed);
  ASSERT_TRUE(fed->property("routed").toBool());
  // An output the input feeds is filled in primary; the others are plain buttons
  // (nothing behind their text, an outline round it).
  EXPECT_EQ(buttonFill(fed).toStdString(), theme::kPrimary.name(QColor::HexArgb).toStdString());
  EXPECT_EQ(buttonFill(unfed).toStdString(), QColor(Qt::transparent).name(QColor::HexArgb).toStdString());
  const QImage plain = unfed->grab().toImage();
  EXPECT_NE(plain.pixelColor(0, plain.height() / 2).alpha(), 0) << "outlined";
  // Both kinds are the same height.
  EXPECT_EQ(fed->sizeHint().height(), unfed->sizeHint().height());
}

TEST(Kx270Pages, MenuSavesTogglesIdsRebootsAndClosingStoresTheRecord) {
  PageBench p("127.0.156.5");
  ASSERT_TRUE(p.listening);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  QStringList texts;
  for (QAction* a : p.page->buildMenu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"About", "Product Manual", "Input/Output Setup", "Switch Management", "Filter Ports",
                                "Save Configuration", "Reboot", "Show Switch IDs"}));

  QStringList messages;
  QObject::connect(p.page->context(), &PageContext::messageRequested, p.page,
                   [&messages](const QString& text, int) { messages << text; });
  p.page->handleMenu(KebabMenu::saveConfig);
  ASSERT_TRUE(test::waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.last(), "Configuration saved for Stage rack");
  EXPECT_EQ(p.fake.unit(0).saves, 1);
  EXPECT_EQ(p.fake.unit(1).saves, 1);
  // A switch that refuses: the driver's reason is shown.
  p.fake.unit(1).saveStatus = 500;
  p.page->handleMenu(KebabMenu::saveConfig);
  ASSERT_TRUE(test::waitUntil([&] { return messages.size() == 2; }));
  EXPECT_EQ(messages.last(), QStringLiteral("Failed to save configuration for switch 2 (") + p.fake.address(1) + ")");

  p.page->handleMenu(KebabMenu::toggleSwitchIds);
  ASSERT_TRUE(test::waitUntil([&] {
    SwitchChip* c = named(op->outputChips(), QStringLiteral("kx270OutChip40"));
    return c && c->shownLabel().startsWith(QStringLiteral("S2|"));
  }));
  EXPECT_EQ(p.page->buildMenu()->actions().last()->text(), "Hide Switch IDs");

  // A dismissed reboot sends nothing.
  p.page->handleMenu(KebabMenu::reboot);
  ConfirmationDialog* ask = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (ask = p.nav->findChild<ConfirmationDialog*>()) && ask->isVisible(); }));
  ask->reject();
  ASSERT_TRUE(test::waitUntil([&] { return !p.nav->findChild<ConfirmationDialog*>() || !ask->isVisible(); }));
  EXPECT_EQ(p.fake.unit(0).reboots + p.fake.unit(1).reboots, 0);
  EXPECT_EQ(p.nav->depth(), 2);

  p.page->handleMenu(KebabMenu::reboot);
  ASSERT_TRUE(test::waitUntil([&] {
    for (ConfirmationDialog* d : p.nav->findChildren<ConfirmationDialog*>())
      if (d->isVisible()) return (ask = d) != nullptr;
    return false;
  }));
  ask->continueButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.unit(0).reboots == 1 && p.fake.unit(1).reboots == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return p.nav->depth() == 1; }));
  ASSERT_FALSE(p.shell.bars.isEmpty());
  EXPECT_EQ(p.shell.bars.last().text, "Rebooting Stage rack");
  ASSERT_TRUE(test::waitUntil([&] { return !p.stored.empty(); }));
  EXPECT_TRUE(jsonDecode(p.stored.back().portnamelist)["options"]["showSwitchId"].get<bool>());
  EXPECT_TRUE(p.device->commandQueue()->isDisposed());
  // No logout chases the reboot.
  EXPECT_EQ(p.posts(QStringLiteral("/goform/loginOut")), 0);
}

TEST(Kx270Pages, PausedKeepsTheSessionsAndInactiveLogsOutAndStores) {
  PageBench p("127.0.157.7");
  ASSERT_TRUE(p.listening);
  QSignalSpy handled(p.page->controller(), &multi_switch::MultiSwitchPageController::lifecycleHandled);
  // Paused is treated like hidden: nothing happens.
  AppLifecycle::instance().notify(AppLifecycleState::paused);
  ASSERT_TRUE(test::waitUntil([&] { return handled.count() == 1; }));
  EXPECT_EQ(p.posts(QStringLiteral("/goform/loginOut")), 0);
  EXPECT_TRUE(p.stored.empty());
  EXPECT_TRUE(p.device->time);
  // Inactive logs out of both switches and stores the record.
  AppLifecycle::instance().notify(AppLifecycleState::inactive);
  ASSERT_TRUE(test::waitUntil([&] { return handled.count() == 2; }));
  EXPECT_EQ(p.posts(QStringLiteral("/goform/loginOut")), 2);
  ASSERT_TRUE(test::waitUntil([&] { return p.stored.size() == 1; }));
  EXPECT_FALSE(p.device->time);
  AppLifecycle::instance().notify(AppLifecycleState::resumed);
  ASSERT_TRUE(test::waitUntil([&] { return handled.count() == 3; }));
  EXPECT_TRUE(p.device->time);
}

TEST(Kx270Pages, ARebootWithNoSwitchToAskSaysRebootFailedAndTheFilterHidesChips) {
  PageBench p("127.0.156.7");
  ASSERT_TRUE(p.listening);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().size() == 22; }));
  p.page->handleMenu(KebabMenu::filterPorts);
  auto* dialog = qobject_cast<FilterDialog*>(p.page->openDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(p.device->pauseTimer);
  ASSERT_EQ(dialog->boxes(multi_switch::PortFilterColumn::outputs).size(), 22);
  dialog->selectButton(multi_switch::PortFilterColumn::outputs, false)->click();
  dialog->boxes(multi_switch::PortFilterColumn::inputs)[0]->setChecked(false);
  dialog->doneButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !p.device->pauseTimer; }));
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().isEmpty() && op->inputChips().size() == 21; }));
  EXPECT_EQ(p.device->settings()["options"]["portConfig"]["0"]["show"], false);

  // Every switch address emptied: nothing can be asked, the page stays.
  for (Json& sw : p.device->settings()["options"]["switches"]) sw["ipaddr"] = "";
  QStringList messages;
  QObject::connect(p.page->context(), &PageContext::messageRequested, p.page,
                   [&messages](const QString& text, int) { messages << text; });
  p.page->handleMenu(KebabMenu::reboot);
  ConfirmationDialog* ask = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    for (ConfirmationDialog* d : p.nav->findChildren<ConfirmationDialog*>())
      if (d->isVisible()) return (ask = d) != nullptr;
    return false;
  }));
  ask->continueButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.last(), "Reboot failed");
  EXPECT_EQ(p.nav->depth(), 2);
}

TEST(Kx270Pages, SwitchManagementRenumbersWithEachSwitchsPageDataAndKeepsItsPorts) {
  PageBench p("127.0.156.9");
  ASSERT_TRUE(p.listening);
  ASSERT_NE(p.tab<OperationPage>(0), nullptr);
  p.page->handleMenu(KebabMenu::switchManagement);
  SwitchManagementPage* page = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (page = qobject_cast<SwitchManagementPage*>(p.page->openDialog())) != nullptr; }));
  EXPECT_TRUE(p.device->pauseTimer);
  ASSERT_EQ(page->cards().size(), 2);
  EXPECT_EQ(page->cards()[0].remove, nullptr);
  // A card's title is in large bold type.
  EXPECT_EQ(page->cards()[0].title->font().pointSizeF(), theme::font(theme::kTitleLarge, true).pointSizeF());
  EXPECT_TRUE(page->cards()[0].title->font().bold());
  page->addButton()->click();
  ASSERT_EQ(page->cards().size(), 3);
  EXPECT_EQ(page->cards()[2].title->text(), "Switch 3");
  page->cards()[2].remove->click();

  // Switch 2 becomes switch 7: its page data goes with it.
  const Json before = p.device->settings()["2"];
  QLineEdit* id = page->cards()[1].id;
  id->setText(QStringLiteral("7"));
  Q_EMIT id->textEdited(id->text());
  startDetached(page->save(), QStringLiteral("save"));
  ASSERT_TRUE(test::waitUntil([&] { return p.nav->depth() == 2 && !p.device->pauseTimer; }));
  const Json& list = p.device->settings()["options"]["switches"];
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[1]["switchId"], 7);
  EXPECT_EQ(list[1]["portCount"], 28);
  EXPECT_FALSE(p.device->settings().contains("2"));
  EXPECT_EQ(p.device->settings()["7"], before);
  EXPECT_EQ(p.device->ports()["40"]["switchId"], 7);
  test::run(p.device->getAllSettings(*p.device));
  EXPECT_EQ(p.device->outputPorts.size(), 22U);
}

namespace kx270_pages_ui_test {

// The port table page the menu's "Input/Output Setup" opened, loaded.
PortNameChangePage* openPortEdit(PageBench& p, std::chrono::milliseconds timedSave = std::chrono::seconds(30)) {
  p.page->handleMenu(KebabMenu::portInfo);
  PortNameChangePage* edit = nullptr;
  test::waitUntil([&] {
    edit = qobject_cast<PortNameChangePage*>(p.page->openDialog());
    return edit && !edit->editor().busy() && edit->rowWidgets().size() == 56;
  });
  if (!edit) return nullptr;
  multi_switch::WriteTimings t;
  t.debounce = std::chrono::milliseconds(20);
  t.timedSave = timedSave;
  t.drainPoll = std::chrono::milliseconds(20);
  t.beforeSave = std::chrono::milliseconds(0);
  edit->portEditor().timings = t;
  return edit;
}

template <typename D>
D* dialogOf(PortNameChangePage* edit) {
  D* dialog = nullptr;
  test::waitUntil([&] { return (dialog = qobject_cast<D*>(edit->openDialog())) && dialog->isVisible(); });
  return dialog;
}

}  // namespace kx270_pages_ui_test

TEST(Kx270Pages, PortEditRenamesKeepADisabledPortDisabledAndABatchMakesInputsOnTheSwitch) {
  PageBench p("127.0.157.1");
  p.fake.unit(0).ports[4].disabled = true;
  ASSERT_TRUE(p.listening);
  test::run(p.device->getAllSettings(*p.device));
  PortNameChangePage* edit = openPortEdit(p);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->summaryLabel()->text(), "22 in \u00B7 22 out \u00B7 12 sw");
  ASSERT_EQ(edit->sections().size(), 2U);
  EXPECT_EQ(edit->rowWidgets()[30].label->text(), "S2-P3");
  EXPECT_EQ(edit->rowWidgets()[2].inputId->text(), "30");
  for (int u = 0; u < 2; ++u) p.fake.unit(u).posts.clear();

  // The disabled port 5 renamed: it stays disabled.
  QTest::keyClicks(edit->rowWidgets()[4].alias, QStringLiteral("Lectern"));
  ASSERT_TRUE(p.drained());
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.unit(0).ports[4].descp == "Lectern"; }));
  EXPECT_TRUE(p.fake.unit(0).ports[4].disabled);
  EXPECT_EQ(fieldOf(p.fake.unit(0).posts.last(), "portLinkEnable"), "0");

  // Ids are integers from 2 to 4094: 4095 and "1e3" are refused, 0040 is 40.
  const multi_switch::PortTablePage::RowWidgets& row1 = edit->rowWidgets()[1];
  row1.inputId->clear();
  QTest::keyClicks(row1.inputId, QStringLiteral("4095"));
  ASSERT_TRUE(test::waitUntil([&] { return edit->editor().model().hasError(1, QStringLiteral("inputID")); }));
  EXPECT_FALSE(multi_switch::PortTableModel::inputVlanOf(QStringLiteral("1e3")).has_value());
  EXPECT_EQ(multi_switch::PortTableModel::inputVlanOf(QStringLiteral("0040")), 40);
  row1.inputId->clear();
  QTest::keyClicks(row1.inputId, QStringLiteral("4094"));
  ASSERT_TRUE(test::waitUntil([&] { return !edit->editor().model().hasError(1, QStringLiteral("inputID")); }));

  // Two outputs of switch 2 (ports 13, 14) become inputs 600 and 601 named by their ports.
  edit->rowWidgets()[40].select->click();
  edit->rowWidgets()[41].select->click();
  ASSERT_TRUE(test::waitUntil([&] { return edit->selectionLabel()->text() == "2 selected" && edit->batchButton()->isEnabled(); }));
  edit->batchButton()->click();
  auto* batch = dialogOf<multi_switch::PortBatchDialog>(edit);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->windowTitle(), "Batch edit 2 ports");
  batch->typeBox()->setCurrentIndex(batch->typeBox()->findText(QStringLiteral("Input")));
  ASSERT_TRUE(batch->vlanBlockShown());
  batch->vlanStartField()->setText(QStringLiteral("600"));
  batch->aliasPrefixField()->setText(QStringLiteral("CAM"));
  QSignalSpy handled(edit, &multi_switch::PortTablePage::dialogHandled);
  batch->applyButton()->click();
  ASSERT_TRUE(handled.wait(2000));
  ASSERT_TRUE(test::waitUntil([&] { return edit->rowWidgets()[41].inputId->text() == "601"; }));
  EXPECT_EQ(edit->rowWidgets()[40].alias->text(), "CAM13");

  // Back: the pending edits are flushed, the page closes, the save follows the queue.
  QSignalSpy menuDone(p.page.data(), &MainPage::menuHandled);
  startDetached(p.nav->pop(), QStringLiteral("leave port edit"));
  ASSERT_TRUE(menuDone.wait(3000));
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.unit(1).saves > 0; }));
  EXPECT_EQ(p.fake.unit(0).ports[1].pvid, 4094);
  EXPECT_EQ(p.fake.unit(0).ports[1].mode, 2);
  for (int port : {12, 13}) {
    EXPECT_EQ(p.fake.unit(1).ports[static_cast<size_t>(port)].mode, 2) << port;
    EXPECT_EQ(p.fake.unit(1).ports[static_cast<size_t>(port)].pvid, 600 + port - 12) << port;
  }
  EXPECT_EQ(p.fake.unit(1).ports[12].descp, "CAM13");
  EXPECT_EQ(p.fake.unit(1).posts.last().path, "/goform/setConfig");
  // The VLANs were made before the ports joined them.
  QStringList paths;
  for (const auto& post : p.fake.unit(1).posts) paths << post.path;
  EXPECT_LT(paths.indexOf(QStringLiteral("/goform/setVlanCfg")), paths.lastIndexOf(QStringLiteral("/goform/setPortVlanCfg")));
  EXPECT_FALSE(p.device->pauseTimer);
}

TEST(Kx270Pages, TheTimedSaveWaitsForTheQueueAndKeepsItsFlagWhenASwitchRefuses) {
  PageBench p("127.0.157.3");
  ASSERT_TRUE(p.listening);
  PortNameChangePage* edit = openPortEdit(p, std::chrono::milliseconds(50));
  ASSERT_NE(edit, nullptr);
  QStringList messages;
  QObject::connect(edit->context(), &PageContext::messageRequested, edit,
                   [&messages](const QString& text, int) { messages << text; });
  // Slow writes: the save must come after them, not between.
  p.fake.faults(0).delay = std::chrono::milliseconds(100);
  p.fake.unit(0).saveStatus = 500;
  QTest::keyClicks(edit->rowWidgets()[0].alias, QStringLiteral("Podium"));
  ASSERT_TRUE(test::waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Failed to save configuration for switch 1")));
  EXPECT_TRUE(edit->portEditor().configurationSaveOwed());
  QStringList paths;
  for (const auto& post : p.fake.unit(0).posts) paths << post.path;
  EXPECT_LT(paths.lastIndexOf(QStringLiteral("/goform/setPortCfg")), paths.indexOf(QStringLiteral("/goform/setConfig")));

  // Leaving saves again, now that the switch accepts.
  p.fake.faults(0).delay = std::chrono::milliseconds(0);
  p.fake.unit(0).saveStatus = 200;
  const int saves = p.fake.unit(0).saves;
  startDetached(p.nav->pop(), QStringLiteral("leave port edit"));
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.unit(0).saves > saves; }));
}

// Back from the port editor with a save the switch refuses: the page has
// gone, and the main page below shows why in the window's bar.
TEST(Kx270Pages, ASaveRefusedAfterLeavingThePortEditorIsToldOverThePageBelow) {
  PageBench p("127.0.157.9");
  ASSERT_TRUE(p.listening);
  PortNameChangePage* edit = openPortEdit(p);
  ASSERT_NE(edit, nullptr);
  QPointer<PortNameChangePage> shown(edit);
  p.fake.unit(0).saveStatus = 500;
  QTest::keyClicks(edit->rowWidgets()[0].alias, QStringLiteral("Podium"));
  ASSERT_TRUE(test::waitUntil([&] { return edit->portEditor().configurationSaveOwed(); }));
  const int saves = p.fake.unit(0).saves;
  p.shell.bars.clear();
  startDetached(p.nav->pop(), QStringLiteral("leave port edit"));
  ASSERT_TRUE(test::waitUntil([&] { return !p.shell.bars.isEmpty(); }));
  EXPECT_GT(p.fake.unit(0).saves, saves);
  EXPECT_TRUE(shown.isNull() || !shown->isVisible()) << "the editor page has closed";
  EXPECT_EQ(p.shell.bars.last().text, QStringLiteral("Failed to save configuration for switch 1 (") + p.fake.address(0) + ")");
  EXPECT_EQ(p.shell.bars.last().durationMs, 3000);
  EXPECT_FALSE(p.shell.bars.last().closesWithPage);
}

// A back step whose rebuild of the driver's lists fails keeps the port
// editor open and says why on it; the next back step leaves.
TEST(Kx270Pages, ABackStepThatFailsKeepsThePortEditorOpenAndSaysWhy) {
  PageBench p("127.0.157.10");
  ASSERT_TRUE(p.listening);
  PortNameChangePage* edit = openPortEdit(p);
  ASSERT_NE(edit, nullptr);
  QPointer<PortNameChangePage> shown(edit);
  QStringList bars;
  QObject::connect(edit->context(), &PageContext::messageRequested,
                   [&bars](const QString& text, int ms) { bars << text + QStringLiteral(" / %1").arg(ms); });
  // A port table the settings parse cannot take.
  const Json ports = p.device->ports();
  p.device->ports() = Json::array({Json{{"switchId", 1}, {"portIndex", 0}}});
  DebugLog::clearRecent();
  EXPECT_FALSE(test::run(p.nav->pop()));
  EXPECT_EQ(p.nav->currentPage(), edit);
  ASSERT_EQ(bars.size(), 1);
  EXPECT_TRUE(bars[0].startsWith("Error leaving page: [json.exception.type_error")) << bars[0].toStdString();
  EXPECT_TRUE(bars[0].endsWith(" / 3000")) << bars[0].toStdString();
  EXPECT_TRUE(DebugLog::contains("Error while leaving port edit page: [json.exception.type_error"));
  p.device->ports() = ports;
  EXPECT_TRUE(test::run(p.nav->pop()));
  EXPECT_TRUE(shown.isNull() || !shown->isVisible()) << "the editor page has closed";
}

TEST(Kx270Pages, FixInputVlansAsksFirstAndCreatesEverySwitchsVlansBeforeItsPorts) {
  PageBench p("127.0.157.5");
  ASSERT_TRUE(p.listening);
  PortNameChangePage* edit = openPortEdit(p);
  ASSERT_NE(edit, nullptr);
  for (int u = 0; u < 2; ++u) p.fake.unit(u).posts.clear();
  QSignalSpy handled(edit, &multi_switch::PortTablePage::dialogHandled);
  edit->fixButton()->click();
  auto* ask = dialogOf<multi_switch::FixInputsDialog>(edit);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->windowTitle(), "Fix Input VLANs");
  ask->reject();
  ASSERT_TRUE(handled.wait(2000));
  EXPECT_TRUE(p.fake.unit(0).posts.isEmpty());

  edit->fixButton()->click();
  ask = dialogOf<multi_switch::FixInputsDialog>(edit);
  ASSERT_NE(ask, nullptr);
  ask->fixButton()->click();
  ASSERT_TRUE(handled.wait(3000));
  ASSERT_TRUE(p.drained());
  for (int u = 0; u < 2; ++u) {
    ASSERT_EQ(p.fake.unit(u).posts.size(), 12) << u;
    EXPECT_EQ(p.fake.unit(u).posts[0].path, "/goform/setVlanCfg");
    const auto& last = p.fake.unit(u).posts.last();
    EXPECT_EQ(last.path, "/goform/setPortVlanCfg");
    EXPECT_EQ(fieldOf(last, "portMode"), "2");
    EXPECT_EQ(fieldOf(last, "untagVlanList"), QString::number(200 * u + 110));
  }
}

}  // namespace pages_test
