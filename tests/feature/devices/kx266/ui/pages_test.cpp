// The fabric main page clicked offscreen against two loopback fabric
// switches: routes, re-routes and unroutes from each tab end on the
// switches as the tabs show them; the filter hides ports; reboot.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "fakes/fabric_switch_fake.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/ui/filter_dialog.h"
#include "feature/devices/kx266/ui/main_page.h"
#include "feature/devices/kx266/ui/operation_page.h"
#include "feature/devices/kx266/ui/port_name_change_page.h"
#include "feature/devices/kx266/ui/routing_tabs.h"
#include "feature/devices/kx266/ui/switch_management_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/spinner.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/field_frame.h"
#include "widgets/icon_names.h"

using namespace brelo;
using namespace brelo::kx266;
using test::FabricSwitchFake;

namespace pages_test {

namespace kx266_pages_ui_test {

struct PageBench {
  explicit PageBench(const char* first) : fake(QString::fromLatin1(first), 2) {
    listening = fake.listen();
    if (!listening) return;
    device = std::make_shared<Device>();
    device->item.kxId = QStringLiteral("627");
    device->item.tag = QStringLiteral("Hall fabric");
    device->item.ipaddr = fake.address(0);
    Json list = Json::array();
    for (int k = 0; k < 2; ++k)
      list.push_back(Json{{"switchId", k + 1}, {"ipaddr", fake.address(k)}, {"alias", ""}, {"model", "KX-TRVA24P"}, {"portCount", 28}});
    device->item.savemodelist = jsonEncode(Json{{"options", {{"switches", list}}}});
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
    QSignalSpy firstRead(page->controller(), &MainPageController::firstReadDone);
    RouteArgs args;
    args.device = device;
    args.deviceItem = device->item;
    startDetached(nav->pushPage(page, args), QStringLiteral("KX266 page"));
    read = firstRead.wait(3000);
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

  test::FakeAppShell shell;
  FabricSwitchFake fake;
  bool listening = false;
  bool read = false;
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

}  // namespace kx266_pages_ui_test
using namespace kx266_pages_ui_test;

TEST(Kx266Pages, OperationChipsRouteOutputsOfBothSwitchesToOneInputAndUnlinkThem) {
  PageBench p("127.0.168.1");
  ASSERT_TRUE(p.listening);
  ASSERT_TRUE(p.read);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  // 12 inputs and 12 outputs per switch.
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().size() == 24 && op->inputChips().size() == 24; }));
  EXPECT_FALSE(op->emptyLabel()->isVisibleTo(op));
  named(op->outputChips(), QStringLiteral("kx266OutChip2"))->click();   // switch 1, port 14
  named(op->outputChips(), QStringLiteral("kx266OutChip13"))->click();  // switch 2, port 13
  ASSERT_TRUE(test::waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  named(op->inputChips(), QStringLiteral("kx266InChip15"))->click();  // switch 2's third input, VLAN 104
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.outputsOn(1, 104).size() == 1 && p.fake.outputsOn(0, 104).size() == 1; }));
  EXPECT_EQ(p.fake.outputsOn(0, 104), QList<int>{14});
  EXPECT_EQ(p.fake.outputsOn(1, 104), QList<int>{13});
  ASSERT_TRUE(test::waitUntil([&] {
    SwitchChip* c = named(op->outputChips(), QStringLiteral("kx266OutChip2"));
    return c && !c->shownSelected() && c->shownConnections() == "Input15";
  }));
  EXPECT_TRUE(p.device->selectedOutputs.isEmpty());

  named(op->outputChips(), QStringLiteral("kx266OutChip13"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  op->unlinkButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.outputsOn(1, 104).isEmpty(); }));
  EXPECT_EQ(p.fake.port(1, 13).pvid, 1);
  EXPECT_EQ(p.fake.outputsOn(0, 104), QList<int>{14});
  // Each output's write went to its own switch only.
  for (const QString& q : p.fake.unit(0).sets) EXPECT_TRUE(q.contains(QLatin1String("select=14"))) << q.toStdString();
}

TEST(Kx266Pages, APollWithTheSameAnswersKeepsTheChips) {
  PageBench p("127.0.168.5");
  ASSERT_TRUE(p.listening);
  ASSERT_TRUE(p.read);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().size() == 24 && op->inputChips().size() == 24; }));
  // One poll over loopback, then the redraw its last refresh asks for.
  const auto poll = [&] {
    test::run(p.device->getAllSettings(*p.device));
    const int before = op->redraws();
    return test::waitUntil([&] { return op->redraws() > before; });
  };
  const QList<SwitchChip*> outputs = op->outputChips();
  const QList<SwitchChip*> inputs = op->inputChips();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(poll());
    EXPECT_EQ(op->outputChips(), outputs);
    EXPECT_EQ(op->inputChips(), inputs);
  }

  // A poll that finds switch 2's port 13 on its third input's VLAN draws the link.
  p.fake.port(1, 13).mode = QStringLiteral("hybrid");
  p.fake.port(1, 13).pvid = 104;
  ASSERT_TRUE(poll());
  EXPECT_NE(op->outputChips(), outputs);
  SwitchChip* routed = named(op->outputChips(), QStringLiteral("kx266OutChip13"));
  ASSERT_NE(routed, nullptr);
  EXPECT_EQ(routed->shownConnections(), "Input15");
}

TEST(Kx266Pages, OutputsDropdownAndInputsDialogRouteAndUnroute) {
  PageBench p("127.0.168.11");
  ASSERT_TRUE(p.listening);
  ASSERT_TRUE(p.read);
  auto* outputs = p.tab<OutputsPage>(2);
  ASSERT_NE(outputs, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return outputs->choices().size() == 24; }));
  QComboBox* choice = named(outputs->choices(), QStringLiteral("kx266OutputChoice1"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->currentText(), "None");
  const int input5 = choice->findData(5);
  ASSERT_GE(input5, 0);
  Q_EMIT choice->activated(input5);
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.port(0, 13).pvid == 6; }));
  ASSERT_TRUE(test::waitUntil([&] {
    QComboBox* c = outputs->choices().isEmpty() ? nullptr : named(outputs->choices(), QStringLiteral("kx266OutputChoice1"));
    return c && c->currentData().toInt() == 5;
  }));

  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  QPushButton* row5 = named(inputs->rowButtons(), QStringLiteral("kx266InputRow5"));
  ASSERT_NE(row5, nullptr);
  EXPECT_EQ(row5->text(), "Output1");
  row5->click();
  ASSERT_TRUE(test::waitUntil([&] { return inputs->openDialog() && inputs->openDialog()->isVisible(); }));
  OutputsDialog* dialog = inputs->openDialog();
  EXPECT_TRUE(p.device->pauseTimer);
  QPushButton* out1 = named(dialog->outputButtons(), QStringLiteral("kx266DialogOutput1"));
  ASSERT_TRUE(out1 && out1->isChecked());
  // The header's select-all drop-down shows its icon alone; the dialog's buttons wrap side by side.
  EXPECT_EQ(inputs->selectAllMenu()->placeholderText(), QString(QChar(kIconSelectAll)));
  QPushButton* out2 = named(dialog->outputButtons(), QStringLiteral("kx266DialogOutput2"));
  ASSERT_TRUE(out2);
  dialog->layout()->activate();
  EXPECT_EQ(out1->y(), out2->y());
  out1->click();  // routed: the tap unroutes
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.port(0, 13).pvid == 1; }));
  QPushButton* out14 = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (out14 = named(dialog->outputButtons(), QStringLiteral("kx266DialogOutput14"))) != nullptr; }));
  out14->click();  // switch 2's second output
  ASSERT_TRUE(test::waitUntil([&] { return p.fake.port(1, 14).pvid == 6; }));
  dialog->accept();
  ASSERT_TRUE(test::waitUntil([&] { return !p.device->pauseTimer; }));
}

TEST(Kx266Pages, FilterHidesAnOutputAndRebootAsksThenRestartsEverySwitchAndCloses) {
  PageBench p("127.0.168.21");
  ASSERT_TRUE(p.listening);
  ASSERT_TRUE(p.read);
  QStringList texts;
  for (QAction* a : p.page->buildMenu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"About", "Product Manual", "Switch Setup", "Input/Output Setup", "Filter", "Reboot"}));

  QSignalSpy handled(p.page.data(), &MainPage::menuHandled);
  p.page->handleMenu(KebabMenu::filter);
  FilterDialog* filter = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (filter = qobject_cast<FilterDialog*>(p.page->openDialog())) && filter->isVisible(); }));
  EXPECT_TRUE(p.device->pauseTimer);
  filter->boxes(FilterDialogState::Column::outputs)[0]->setChecked(false);
  filter->doneButton()->click();
  ASSERT_TRUE(handled.wait(2000));
  EXPECT_FALSE(p.device->pauseTimer);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().size() == 23; }));
  EXPECT_EQ(named(op->outputChips(), QStringLiteral("kx266OutChip1")), nullptr);

  p.page->handleMenu(KebabMenu::reboot);
  ConfirmationDialog* ask = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (ask = p.page->findChild<ConfirmationDialog*>()) && ask->isVisible(); }));
  EXPECT_EQ(ask->message(), "Are you sure you want to reboot?");
  ask->continueButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.page.isNull() || !p.page->isMounted(); }));
  EXPECT_EQ(p.fake.unit(0).reboots, 1);
  EXPECT_EQ(p.fake.unit(1).reboots, 1);
  ASSERT_TRUE(test::waitUntil([&] { return !p.stored.empty(); }));
  EXPECT_NE(p.stored.back().savemodelist.indexOf(QStringLiteral("switches")), -1);
}

TEST(Kx266Pages, InputOutputSetupOffersTheCopperHalvesAndTheLastFourAndResetDropsEdits) {
  PageBench p("127.0.168.31");
  ASSERT_TRUE(p.listening);
  ASSERT_TRUE(p.read);
  QSignalSpy handled(p.page.data(), &MainPage::menuHandled);
  p.page->handleMenu(KebabMenu::portInfo);
  PortNameChangePage* edit = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (edit = qobject_cast<PortNameChangePage*>(p.page->openDialog())) && edit->rowWidgets().size() == 56; }));
  EXPECT_TRUE(p.device->pauseTimer);
  EXPECT_EQ(edit->fixButton(), nullptr);
  ASSERT_NE(edit->saveButton(), nullptr);
  EXPECT_EQ(edit->saveButton()->toolTip(), "Save Changes");
  EXPECT_EQ(edit->resetButton()->toolTip(), "Reset Fields");
  ASSERT_EQ(edit->sections().size(), 2U);
  QStringList items;
  for (QAction* a : edit->sections()[0].menu->menu()->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"Select first half (copper)", "Select second half (copper)", "Select last 4", "Select port range\u2026"}));
  EXPECT_EQ(edit->rowWidgets()[0].label->text(), "1");
  EXPECT_EQ(edit->rowWidgets()[0].label->font().pointSize(), 13);
  EXPECT_EQ(edit->rowWidgets()[0].label->font().weight(), QFont::DemiBold);

  // A 28-port switch: the copper halves are 1..12 and 13..24, the last four 25..28.
  multi_switch::PortTableModel& m = edit->editor().model();
  const auto selectedPorts = [&] {
    QList<int> out;
    for (int index : m.selection()) out << m.portNumberOf(index);
    return out;
  };
  const std::pair<const char*, QList<int>> cases[] = {
      {"first", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"second", {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {"last4", {25, 26, 27, 28}},
  };
  for (const auto& [action, ports] : cases) {
    edit->runSectionAction(2, QString::fromLatin1(action));
    EXPECT_EQ(selectedPorts(), ports) << action;
    for (int index : m.selection()) EXPECT_EQ(m.switchIdOf(index), 2) << action;
  }

  // While a save runs a white spinner stands in the save button's place.
  ASSERT_NE(edit->saveSpinner(), nullptr);
  EXPECT_FALSE(edit->saveSpinner()->isVisibleTo(edit));
  EXPECT_EQ(edit->saveSpinner()->color(), QColor(Qt::white));
  EXPECT_EQ(edit->saveSpinner()->sizeHint(), QSize(20, 20));
  EXPECT_EQ(edit->saveSpinner()->strokeWidth(), 2.0);
  edit->editor().editAlias(5, QStringLiteral("Rack"));
  for (int k = 0; k < 2; ++k) p.fake.unit(k).readDelay = std::chrono::milliseconds(400);
  edit->saveButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return edit->saveSpinner()->isVisibleTo(edit); }));
  EXPECT_FALSE(edit->saveButton()->isVisibleTo(edit));
  EXPECT_FALSE(edit->resetButton()->isEnabled());
  ASSERT_TRUE(test::waitUntil([&] { return !edit->editor().busy(); }, std::chrono::seconds(10)));
  for (int k = 0; k < 2; ++k) p.fake.unit(k).readDelay = std::chrono::milliseconds(0);
  ASSERT_TRUE(test::waitUntil([&] { return edit->saveButton()->isVisibleTo(edit) && !edit->saveSpinner()->isVisibleTo(edit); }));
  if (edit->openDialog() != nullptr) edit->openDialog()->close();
  for (int k = 0; k < 2; ++k) p.fake.unit(k).sets.clear();

  edit->editor().editAlias(3, QStringLiteral("Desk"));
  ASSERT_TRUE(test::waitUntil([&] { return edit->rowWidgets()[3].dot->isVisibleTo(edit); }));
  edit->resetButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !edit->rowWidgets()[3].dot->isVisibleTo(edit); }));
  EXPECT_EQ(m.changedCount(), 0);
  EXPECT_TRUE(p.fake.unit(0).sets.isEmpty());
  startDetached(p.nav->pop(), QStringLiteral("leave port edit"));
  ASSERT_TRUE(handled.wait(2000));
  EXPECT_FALSE(p.device->pauseTimer);
}

TEST(Kx266Pages, SwitchSetupAddsTheNextSwitchAndARefusedSaveShowsTheTrimmedAddresses) {
  PageBench p("127.0.168.41");
  ASSERT_TRUE(p.listening);
  ASSERT_TRUE(p.read);
  p.page->handleMenu(KebabMenu::switchInfo);
  SwitchManagementPage* setup = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (setup = qobject_cast<SwitchManagementPage*>(p.page->openDialog())) && setup->isVisible(); }));
  ASSERT_EQ(setup->cards().size(), 2);
  EXPECT_TRUE(setup->addButton()->text().endsWith(QStringLiteral("Add Switch")));
  // Underlined fields: Alias and IP Address on a line each, then Model beside Switch ID.
  {
    const SwitchManagementPage::Card& card = setup->cards()[0];
    const auto frameOf = [](QWidget* field) { return qobject_cast<FieldFrame*>(field->parentWidget()); };
    for (QWidget* field : {static_cast<QWidget*>(card.alias), static_cast<QWidget*>(card.address),
                           static_cast<QWidget*>(card.model), static_cast<QWidget*>(card.id)}) {
      ASSERT_TRUE(frameOf(field));
      EXPECT_EQ(frameOf(field)->fieldStyle(), theme::FieldStyle::underlined);
    }
    EXPECT_EQ(frameOf(card.alias)->label(), "Alias");
    EXPECT_TRUE(frameOf(card.model)->label().isEmpty());
    const QRect alias = frameOf(card.alias)->geometry();
    const QRect address = frameOf(card.address)->geometry();
    const QRect model = frameOf(card.model)->geometry();
    const QRect id = frameOf(card.id)->geometry();
    EXPECT_LT(alias.bottom(), address.top());
    EXPECT_LT(address.bottom(), model.top());
    EXPECT_LT(model.right(), id.left());
    EXPECT_TRUE(card.errorIcon->isHidden());
  }

  setup->addButton()->click();
  ASSERT_EQ(setup->cards().size(), 3);
  const SwitchManagementPage::Card added = setup->cards()[2];
  EXPECT_EQ(added.alias->text(), "Switch3");
  EXPECT_EQ(added.id->text(), "3");
  EXPECT_EQ(added.model->currentText(), "KX-TRVA24P (627)");  // a KX-627 record
  EXPECT_EQ(added.model->currentData().toString(), "KX-TRVA24P");
  EXPECT_EQ(added.ports->text(), "28 ports");
  EXPECT_NE(setup->cards()[0].remove, nullptr);  // any card may go while two are left
  // The title follows the Switch ID field.
  added.id->setText(QStringLiteral("12"));
  Q_EMIT added.id->textEdited(added.id->text());
  EXPECT_EQ(added.title->text(), "Switch 12");
  EXPECT_TRUE(added.address->text().isEmpty());

  // A padded, selected address; the new switch has none, so the save is refused.
  QLineEdit* first = setup->cards()[0].address;
  first->setText(QStringLiteral("  ") + p.fake.address(0) + QStringLiteral(" "));
  Q_EMIT first->textEdited(first->text());
  first->selectAll();
  startDetached(setup->save(), QStringLiteral("switch setup save"));
  multi_switch::SwitchRefusalDialog* refusal = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    for (auto* d : p.nav->findChildren<multi_switch::SwitchRefusalDialog*>())
      if (d->isVisible()) refusal = d;
    return refusal != nullptr;
  }));
  EXPECT_EQ(refusal->text(), "IP Address cannot be empty.");
  EXPECT_EQ(first->text(), p.fake.address(0));
  EXPECT_FALSE(first->hasSelectedText());
  EXPECT_FALSE(setup->cards()[2].error->isHidden());  // the mark is shown now
  EXPECT_TRUE(setup->cards()[2].error->text().endsWith(QStringLiteral("Invalid: ipaddr")));
  EXPECT_FALSE(setup->cards()[2].errorIcon->isHidden());  // in the title line
  refusal->accept();
  EXPECT_EQ(p.device->settings()["options"]["switches"].size(), 2U);
}

TEST(Kx266Pages, SwitchSetupCardsFollowTheFieldsWhileTypingAndKeepTheCaret) {
  PageBench p("127.0.168.45");
  ASSERT_TRUE(p.listening);
  ASSERT_TRUE(p.read);
  Json& list = p.device->settings()["options"]["switches"];
  list[1]["model"] = "kx-trva48p";
  p.page->handleMenu(KebabMenu::switchInfo);
  SwitchManagementPage* setup = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (setup = qobject_cast<SwitchManagementPage*>(p.page->openDialog())) && setup->isVisible(); }));
  ASSERT_EQ(setup->cards().size(), 2);
  const SwitchManagementPage::Card card = setup->cards()[1];
  EXPECT_EQ(card.model->currentData().toString(), "KX-TRVA48P");  // not shown as the first choice
  EXPECT_EQ(card.ports->text(), "52 ports");

  struct Typing {
    QLineEdit* field;
    const char* keys;
    const char* title;
    const char* invalid;  // empty: no mark shown
  };
  const Typing steps[] = {
      {card.alias, "a/", "Switch 2", "Invalid: alias"},
      {card.address, "x", "Switch 2", "Invalid: alias, ipaddr"},
      {card.id, "0", "Switch 20", "Invalid: alias, ipaddr"},
  };
  for (const Typing& step : steps) {
    QPointer<QLineEdit> field = step.field;
    field->setFocus();
    field->setCursorPosition(static_cast<int>(field->text().size()));
    QTest::keyClicks(field, QString::fromLatin1(step.keys));
    ASSERT_TRUE(field) << step.keys;  // the card was updated, not made again
    EXPECT_EQ(field->cursorPosition(), field->text().size()) << step.keys;
    EXPECT_EQ(card.title->text(), step.title) << step.keys;
    EXPECT_FALSE(card.error->isHidden()) << step.keys;
    EXPECT_TRUE(card.error->text().endsWith(QString::fromLatin1(step.invalid))) << card.error->text().toStdString();
  }
  // Emptying the id marks it and titles the card by its position; mending the rest clears the line.
  card.id->clear();
  Q_EMIT card.id->textEdited(QString());
  EXPECT_EQ(card.title->text(), "Switch 2");
  EXPECT_TRUE(card.error->text().endsWith(QStringLiteral("Invalid: alias, ipaddr, switchId")));
  for (QLineEdit* field : {card.alias, card.address, card.id}) {
    field->setFocus();
    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace);
  }
  EXPECT_TRUE(card.error->text().endsWith(QStringLiteral("Invalid: switchId")));
  QTest::keyClicks(card.id, QStringLiteral("7"));
  EXPECT_EQ(card.title->text(), "Switch 7");
  EXPECT_TRUE(card.error->isHidden());
  EXPECT_TRUE(setup->cards()[0].error->isHidden());
}

}  // namespace pages_test
