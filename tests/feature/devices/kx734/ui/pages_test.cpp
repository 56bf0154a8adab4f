// The KX-734 main page and its tabs clicked offscreen against two loopback
// switches: routes, re-routes and unroutes end on the switches as the tabs
// show them; the menu's save, reboot and switch-id toggle; closing stores
// the record and drops the writes still waiting.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx734/kx734_switches.h"
#include "feature/devices/kx734/ui/main_page.h"
#include "feature/devices/kx734/ui/operation_page.h"
#include "feature/devices/kx734/ui/port_name_change_page.h"
#include "feature/devices/kx734/ui/switch_management_page.h"
#include "support/fake_app_shell.h"
#include "support/theme_applied.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/theme.h"
#include "widgets/field_frame.h"

using namespace brelo;
using namespace brelo::kx734;

namespace pages_test {

namespace kx734_pages_ui_test {

// The main page on a navigator, opened as the route opens it, over two
// logged-in loopback switches; the record store is recorded.
struct PageBench {
  explicit PageBench(const char* first) : sw(QString::fromLatin1(first), 2) {
    listening = sw.listen();
    if (!listening) return;
    device = kx734::testing::readDevice(sw);
    device->item.tag = QStringLiteral("Floor 3");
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
    startDetached(nav->pushPage(page, args), QStringLiteral("KX734 page"));
    // The page's start restored the stored settings; read the switches again.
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

  test::FakeAppShell shell;
  kx734::testing::Switches sw;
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

// The colour of an "Outputs" dialog button beside its text (transparent
// where nothing is drawn behind it).
QString buttonFill(QPushButton* b) {
  const QImage shot = b->grab().toImage();
  return shot.pixelColor(6, shot.height() / 2).name(QColor::HexArgb);
}

}  // namespace kx734_pages_ui_test
using namespace kx734_pages_ui_test;

TEST(Kx734Pages, OperationChipsRouteAndUnlinkAcrossBothSwitches) {
  PageBench p("127.0.165.1");
  ASSERT_TRUE(p.listening);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().size() == 46 && op->inputChips().size() == 46; }));
  EXPECT_FALSE(op->unlinkButton()->isVisibleTo(op));
  named(op->outputChips(), QStringLiteral("kx734OutChip23"))->click();
  named(op->outputChips(), QStringLiteral("kx734OutChip72"))->click();
  ASSERT_TRUE(test::waitUntil([&] {
    SwitchChip* c = named(op->outputChips(), QStringLiteral("kx734OutChip72"));
    return c && c->shownSelected() && op->unlinkButton()->isVisibleTo(op);
  }));
  named(op->inputChips(), QStringLiteral("kx734InChip50"))->click();
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.sw[0].vlanOf(23), 112);
  EXPECT_EQ(p.sw[1].vlanOf(24), 112);
  ASSERT_TRUE(test::waitUntil([&] {
    SwitchChip* c = named(op->outputChips(), QStringLiteral("kx734OutChip23"));
    return c && !c->shownSelected() && c->shownConnections() == "P3" && !op->unlinkButton()->isVisibleTo(op);
  }));

  // Re-route one of them, then unlink both.
  named(op->outputChips(), QStringLiteral("kx734OutChip23"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  named(op->inputChips(), QStringLiteral("kx734InChip1"))->click();
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.sw[0].vlanOf(23), 11);
  op->selectAllButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.device->selectedOutputs.size() == 46; }));
  ASSERT_TRUE(test::waitUntil([&] { return op->unlinkButton()->isVisibleTo(op); }));
  op->unlinkButton()->click();
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.sw[0].vlanOf(23), 1);
  EXPECT_EQ(p.sw[1].vlanOf(24), 1);
  ASSERT_TRUE(test::waitUntil([&] {
    SwitchChip* c = named(op->outputChips(), QStringLiteral("kx734OutChip23"));
    return c && c->shownConnections().isEmpty();
  }));
  // A tab change clears a selection.
  named(op->outputChips(), QStringLiteral("kx734OutChip25"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return !p.device->selectedOutputs.isEmpty(); }));
  p.page->tabButtons()[1]->click();
  EXPECT_TRUE(p.device->selectedOutputs.isEmpty());
}

TEST(Kx734Pages, InputsDialogRoutesAndUnroutesAndOutputsDropdownReroutes) {
  PageBench p("127.0.165.3");
  ASSERT_TRUE(p.listening);
  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return inputs->rowButtons().size() == 46; }));
  QPushButton* row = named(inputs->rowButtons(), QStringLiteral("kx734InputRow2"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(), "---");
  row->click();
  OutputsDialog* dialog = inputs->openDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->outputButtons().size(), 46);
  named(dialog->outputButtons(), QStringLiteral("kx734Output78"))->click();
  ASSERT_TRUE(test::waitUntil([&] {
    QPushButton* b = named(dialog->outputButtons(), QStringLiteral("kx734Output78"));
    return b && b->property("routed").toBool();
  }));
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.sw[1].vlanOf(30), 12);
  ASSERT_TRUE(test::waitUntil([&] {
    QPushButton* r = named(inputs->rowButtons(), QStringLiteral("kx734InputRow2"));
    return r && r->text() == "P31";
  }));
  named(dialog->outputButtons(), QStringLiteral("kx734Output78"))->click();
  ASSERT_TRUE(test::waitUntil([&] {
    QPushButton* b = named(dialog->outputButtons(), QStringLiteral("kx734Output78"));
    return b && !b->property("routed").toBool();
  }));
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.sw[1].vlanOf(30), 1);
  dialog->close();

  // The outputs tab's dropdown shows and changes an output's input.
  p.device->sendRouting({{24, 5}});
  auto* outputs = p.tab<OutputsPage>(2);
  ASSERT_NE(outputs, nullptr);
  QComboBox* choice = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    choice = named(outputs->choices(), QStringLiteral("kx734OutputChoice24"));
    return choice && choice->currentIndex() >= 0;
  }));
  EXPECT_EQ(choice->currentData().toInt(), 5);
  const int other = choice->findData(49);
  ASSERT_GE(other, 0);
  choice->setCurrentIndex(other);
  Q_EMIT choice->activated(other);
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.sw[0].vlanOf(24), 111);
  // The header dropdown sends one input to every output.
  QComboBox* all = outputs->selectAllMenu();
  const int first = all->findData(0);
  ASSERT_GE(first, 0);
  Q_EMIT all->activated(first);
  ASSERT_TRUE(p.drained());
  EXPECT_EQ(p.sw[0].vlanOf(45), 10);
  EXPECT_EQ(p.sw[1].vlanOf(23), 10);
}

TEST(Kx734Pages, OutputsDialogFillsTheFedOutputsInPrimaryAndTheOthersWhite) {
  PageBench p("127.0.165.11");
  ASSERT_TRUE(p.listening);
  p.device->sendRouting({{78, 2}});
  ASSERT_TRUE(p.drained());
  test::ThemeApplied themed;
  OutputsDialog dialog(routingOf(p.device), 2);
  dialog.show();
  QPushButton* fed = named(dialog.outputButtons(), QStringLiteral("kx734Output78"));
  QPushButton* unfed = named(dialog.outputButtons(), QStringLiteral("kx734Output77"));
  ASSERT_TRUE(fed && unfed);
  ASSERT_TRUE(fed->property("routed").toBool());
  // An output the input feeds is filled in primary, the others in white.
  EXPECT_EQ(buttonFill(fed).toStdString(), theme::kPrimary.name(QColor::HexArgb).toStdString());
  EXPECT_EQ(buttonFill(unfed).toStdString(), theme::kOnPrimaryContainer.name(QColor::HexArgb).toStdString());
  // Both kinds are the same height.
  EXPECT_EQ(fed->sizeHint().height(), unfed->sizeHint().height());
}

TEST(Kx734Pages, MenuSavesTogglesIdsRebootsAndClosingStoresTheRecord) {
  PageBench p("127.0.165.5");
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
  EXPECT_EQ(messages.last(), "Configuration saved for Floor 3");
  EXPECT_EQ(p.sw[0].saves, 1);
  EXPECT_EQ(p.sw[1].saves, 1);

  p.page->handleMenu(KebabMenu::toggleSwitchIds);
  ASSERT_TRUE(test::waitUntil([&] {
    SwitchChip* c = named(op->outputChips(), QStringLiteral("kx734OutChip72"));
    return c && c->shownLabel() == "S2|P25";
  }));
  EXPECT_EQ(p.page->buildMenu()->actions().last()->text(), "Hide Switch IDs");

  // A dismissed reboot sends nothing.
  p.page->handleMenu(KebabMenu::reboot);
  ConfirmationDialog* ask = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (ask = p.nav->findChild<ConfirmationDialog*>()) && ask->isVisible(); }));
  ask->reject();
  ASSERT_TRUE(test::waitUntil([&] { return !p.nav->findChild<ConfirmationDialog*>() || !ask->isVisible(); }));
  EXPECT_EQ(p.sw[0].reboots + p.sw[1].reboots, 0);
  EXPECT_EQ(p.nav->depth(), 2);

  p.page->handleMenu(KebabMenu::reboot);
  ASSERT_TRUE(test::waitUntil([&] {
    for (ConfirmationDialog* d : p.nav->findChildren<ConfirmationDialog*>())
      if (d->isVisible()) return (ask = d) != nullptr;
    return false;
  }));
  ask->continueButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.sw[0].reboots == 1 && p.sw[1].reboots == 1; }))
      << messages.join('|').toStdString() << " depth " << p.nav->depth();
  ASSERT_TRUE(test::waitUntil([&] { return p.nav->depth() == 1; }));
  ASSERT_FALSE(p.shell.bars.isEmpty());
  EXPECT_EQ(p.shell.bars.last().text, "Rebooting Floor 3");
  // Leaving stored the record with the toggled option.
  ASSERT_TRUE(test::waitUntil([&] { return !p.stored.empty(); }));
  EXPECT_TRUE(jsonDecode(p.stored.back().portnamelist)["options"]["showSwitchId"].get<bool>());
  EXPECT_TRUE(p.device->commandQueue()->isDisposed());
  // No logout chases the reboot.
  for (int k = 0; k < 2; ++k)
    for (const auto& r : p.sw[k].log()) EXPECT_FALSE(r.what.contains(QStringLiteral("cmd=home_logout"))) << k;
}

TEST(Kx734Pages, FilterPortsPausesPollingAndNoneHidesEveryOutputChip) {
  PageBench p("127.0.165.7");
  ASSERT_TRUE(p.listening);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().size() == 46; }));
  p.page->handleMenu(KebabMenu::filterPorts);
  auto* dialog = qobject_cast<FilterDialog*>(p.page->openDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(p.device->pauseTimer);
  ASSERT_EQ(dialog->boxes(FilterDialogState::Column::outputs).size(), 46);
  dialog->selectButton(FilterDialogState::Column::outputs, false)->click();
  for (QCheckBox* b : dialog->boxes(FilterDialogState::Column::outputs)) EXPECT_FALSE(b->isChecked());
  dialog->boxes(FilterDialogState::Column::inputs)[0]->setChecked(false);
  dialog->doneButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !p.device->pauseTimer; }));
  ASSERT_TRUE(test::waitUntil([&] { return op->outputChips().isEmpty() && op->inputChips().size() == 45; }));
  EXPECT_EQ(p.device->settings()["options"]["portConfig"]["0"]["show"], false);
  // Select all still takes the hidden outputs.
  op->selectAllButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.device->selectedOutputs.size() == 46; }));
}

TEST(Kx734Pages, SwitchManagementRefusesAnEmptyAddressAndRenumbersWithTheSwitchsData) {
  PageBench p("127.0.165.9");
  ASSERT_TRUE(p.listening);
  ASSERT_NE(p.tab<OperationPage>(0), nullptr);
  p.page->handleMenu(KebabMenu::switchManagement);
  SwitchManagementPage* page = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (page = qobject_cast<SwitchManagementPage*>(p.page->openDialog())) != nullptr; }));
  EXPECT_TRUE(p.device->pauseTimer);
  ASSERT_EQ(page->cards().size(), 2);
  EXPECT_EQ(page->cards()[0].remove, nullptr);
  ASSERT_NE(page->cards()[1].remove, nullptr);

  // A new switch without an address is refused; the dialog says why.
  page->addButton()->click();
  ASSERT_EQ(page->cards().size(), 3);
  EXPECT_EQ(page->cards()[2].title->text(), "Switch 3");
  startDetached(page->save(), QStringLiteral("save"));
  SwitchRefusalDialog* refusal = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (refusal = page->findChild<SwitchRefusalDialog*>()) && refusal->isVisible(); }));
  EXPECT_EQ(refusal->windowTitle(), "Invalid Input");
  EXPECT_EQ(refusal->text(), "IP Address cannot be empty.");
  refusal->accept();
  page->cards()[2].remove->click();
  ASSERT_EQ(page->cards().size(), 2);

  // Switch 2 becomes switch 5: its cached replies go with it. Typing moves
  // neither the title nor the "Invalid: " line, which show the card as built.
  const Json before = p.device->settings()["2"];
  QLineEdit* id = page->cards()[1].id;
  id->setText(QStringLiteral("5x"));
  Q_EMIT id->textEdited(id->text());
  EXPECT_EQ(page->cards()[1].title->text(), "Switch 2");
  EXPECT_TRUE(page->cards()[1].error->isHidden());
  id->setText(QStringLiteral("5"));
  Q_EMIT id->textEdited(id->text());
  startDetached(page->save(), QStringLiteral("save"));
  ASSERT_TRUE(test::waitUntil([&] { return p.nav->depth() == 2 && !p.device->pauseTimer; }));
  const Json& list = p.device->settings()["options"]["switches"];
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1]["switchId"], 5);
  EXPECT_EQ(list[1]["portCount"], 48);
  EXPECT_FALSE(p.device->settings().contains("2"));
  EXPECT_EQ(p.device->settings()["5"], before);
  EXPECT_EQ(p.device->ports()["72"]["switchId"], 5);
  // The next read goes to the renumbered switch and keeps its ports.
  test::run(p.device->getAllSettings(*p.device));
  EXPECT_EQ(p.device->outputList.size(), 46);
}

namespace kx734_pages_ui_test {

// The port table page the menu's "Input/Output Setup" opened, loaded.
PortNameChangePage* openPortEdit(PageBench& p) {
  QMenu* menu = p.page->buildMenu();
  bool offered = false;
  for (QAction* a : menu->actions()) offered = offered || a->text() == QLatin1String("Input/Output Setup");
  if (!offered) return nullptr;
  p.page->handleMenu(KebabMenu::portInfo);
  PortNameChangePage* edit = nullptr;
  test::waitUntil([&] {
    edit = qobject_cast<PortNameChangePage*>(p.page->openDialog());
    return edit && !edit->editor().busy() && edit->rowWidgets().size() == 96;
  });
  if (!edit) return nullptr;
  multi_switch::WriteTimings t;
  t.debounce = std::chrono::milliseconds(20);
  t.timedSave = std::chrono::seconds(30);  // the save comes from leaving
  t.drainPoll = std::chrono::milliseconds(5);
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

}  // namespace kx734_pages_ui_test

TEST(Kx734Pages, InputOutputSetupEditsByHandInBatchAndByRangeAndTheSwitchesEndAsShown) {
  PageBench p("127.0.166.1");
  ASSERT_TRUE(p.listening);
  PortNameChangePage* edit = openPortEdit(p);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->summaryLabel()->text(), "46 in \u00B7 46 out \u00B7 4 sw");
  ASSERT_EQ(edit->sections().size(), 2U);
  EXPECT_TRUE(edit->sections()[1].title->text().startsWith(QStringLiteral("Switch 2 \u00B7 127.0.166.2  (48)")));
  EXPECT_EQ(edit->rowWidgets()[50].label->text(), "S2-P3");
  // The summary in grey; a row's type drop-down drawn without a line, its fields in 13 pt.
  edit->summaryLabel()->ensurePolished();
  EXPECT_EQ(edit->summaryLabel()->palette().color(QPalette::WindowText), theme::kGrey);
  EXPECT_TRUE(edit->rowWidgets()[50].type->property("plain").toBool());
  EXPECT_EQ(edit->rowWidgets()[50].alias->font().pointSizeF(), theme::font(13).pointSizeF());
  EXPECT_FALSE(edit->batchButton()->isEnabled());
  for (int k = 0; k < 2; ++k) p.sw[k].writes.clear();

  // A name typed by hand: in error with a dot, written once corrected.
  const multi_switch::PortTablePage::RowWidgets& row5 = edit->rowWidgets()[5];
  QTest::keyClicks(row5.alias, QStringLiteral("De.sk"));
  ASSERT_TRUE(test::waitUntil([&] { return row5.dot->isVisibleTo(edit); }));
  EXPECT_TRUE(edit->editor().model().hasError(5, QStringLiteral("alias")));
  // The field in error has a red-accent edge; without the error it has none.
  auto edgeOf = [&] {
    const QImage shot = row5.alias->grab().toImage();
    return QColor(shot.pixel(0, shot.height() / 2)).name();
  };
  EXPECT_EQ(edgeOf(), theme::kRedAccent.name());
  row5.alias->clear();
  QTest::keyClicks(row5.alias, QStringLiteral("Desk"));
  ASSERT_TRUE(test::waitUntil([&] { return !row5.dot->isVisibleTo(edit); }));
  EXPECT_NE(edgeOf(), theme::kRedAccent.name());

  // Two outputs of switch 1 become inputs 300 and 301 named by their ports.
  edit->rowWidgets()[30].select->click();
  edit->rowWidgets()[31].select->click();
  ASSERT_TRUE(test::waitUntil([&] { return edit->selectionLabel()->text() == "2 selected" && edit->batchButton()->isEnabled(); }));
  edit->batchButton()->click();
  auto* batch = dialogOf<multi_switch::PortBatchDialog>(edit);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->windowTitle(), "Batch edit 2 ports");
  // The fields scroll inside the dialog, which keeps clear of the window's edges.
  auto* content = batch->findChild<QScrollArea*>(QStringLiteral("portBatchContent"));
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->isAncestorOf(batch->typeBox()));
  EXPECT_TRUE(content->isAncestorOf(batch->aliasDirectionBox()));
  EXPECT_FALSE(content->isAncestorOf(batch->applyButton()));
  EXPECT_EQ(batch->maximumHeight(), edit->window()->height() - 48);
  EXPECT_LE(batch->width(), edit->window()->width() - 48);
  {
    // In a low window the fields scroll and the actions stay in view.
    QWidget low;
    low.resize(420, 300);
    multi_switch::PortBatchDialog small(edit->editor().model(), &low);
    small.typeBox()->setCurrentIndex(small.typeBox()->findText(QStringLiteral("Input")));
    small.show();
    auto* fields = small.findChild<QScrollArea*>(QStringLiteral("portBatchContent"));
    ASSERT_NE(fields, nullptr);
    EXPECT_LE(small.height(), 300 - 48);
    EXPECT_EQ(small.width(), 420 - 48);
    ASSERT_TRUE(test::waitUntil([&] { return fields->verticalScrollBar()->maximum() > 0; }));
    EXPECT_TRUE(small.applyButton()->isVisible());
  }
  EXPECT_FALSE(batch->vlanBlockShown());
  batch->typeBox()->setCurrentIndex(batch->typeBox()->findText(QStringLiteral("Input")));
  EXPECT_TRUE(batch->vlanBlockShown());
  {
    // VLAN start beside its direction, Alias index beside its; the alias
    // fields keep their labels floating over the "Optional" hint.
    const auto frameOf = [](QWidget* field) { return qobject_cast<FieldFrame*>(field->parentWidget()); };
    for (QWidget* field : {static_cast<QWidget*>(batch->vlanStartField()), static_cast<QWidget*>(batch->vlanDirectionBox()),
                           static_cast<QWidget*>(batch->aliasIndexField()), static_cast<QWidget*>(batch->aliasDirectionBox())})
      ASSERT_TRUE(frameOf(field));
    batch->layout()->activate();
    const auto top = [batch](QWidget* w) { return w->mapTo(batch, QPoint()).y(); };
    EXPECT_EQ(top(frameOf(batch->vlanStartField())), top(frameOf(batch->vlanDirectionBox())));
    EXPECT_EQ(top(frameOf(batch->aliasIndexField())), top(frameOf(batch->aliasDirectionBox())));
    EXPECT_TRUE(frameOf(batch->aliasIndexField())->labelFloats());
    EXPECT_EQ(batch->aliasIndexField()->placeholderText(), "Optional");
  }
  batch->vlanStartField()->setText(QStringLiteral("300"));
  batch->aliasPrefixField()->setText(QStringLiteral("TX"));
  QSignalSpy handled(edit, &multi_switch::PortTablePage::dialogHandled);
  batch->applyButton()->click();
  ASSERT_TRUE(handled.wait(2000));
  ASSERT_TRUE(test::waitUntil([&] { return edit->rowWidgets()[30].inputId->text() == "300"; }));
  EXPECT_TRUE(edit->rowWidgets()[31].inputId->isVisibleTo(edit));
  EXPECT_EQ(edit->rowWidgets()[31].alias->text(), "TX32");

  // A range typed backwards on switch 2 replaces nothing of switch 1's selection.
  edit->runSectionAction(2, QStringLiteral("range"));
  auto* range = dialogOf<multi_switch::PortPlanRangeDialog>(edit);
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->fromField()->text(), "1");
  EXPECT_EQ(range->toField()->text(), "48");
  range->fromField()->setText(QStringLiteral("10"));
  range->toField()->setText(QStringLiteral("5"));
  range->selectButton()->click();
  ASSERT_TRUE(handled.wait(2000));
  ASSERT_TRUE(test::waitUntil([&] { return edit->selectionLabel()->text() == "8 selected"; }));
  EXPECT_TRUE(edit->rowWidgets()[52].select->isChecked());
  EXPECT_FALSE(edit->rowWidgets()[58].select->isChecked());

  // A search hides what does not match; the selection stays.
  QTest::keyClicks(edit->searchField(), QStringLiteral("tx3"));
  ASSERT_TRUE(test::waitUntil([&] { return !edit->rowWidgets()[0].host->isVisibleTo(edit); }));
  EXPECT_TRUE(edit->rowWidgets()[31].host->isVisibleTo(edit));
  EXPECT_FALSE(edit->sections()[1].host->isVisibleTo(edit));
  EXPECT_EQ(edit->selectionLabel()->text(), "8 selected");
  edit->searchField()->setText(QStringLiteral("nothing like it"));
  ASSERT_TRUE(test::waitUntil([&] { return edit->emptyLabel()->isVisibleTo(edit); }));
  EXPECT_EQ(edit->emptyLabel()->text(), "No ports match this filter.");

  // Back: the pending edits are flushed, the page closes, the save follows.
  QSignalSpy menuDone(p.page.data(), &MainPage::menuHandled);
  startDetached(p.nav->pop(), QStringLiteral("leave port edit"));
  ASSERT_TRUE(menuDone.wait(3000));
  ASSERT_TRUE(test::waitUntil([&] { return p.sw[0].saves > 0; }));
  EXPECT_EQ(p.sw[0].vlanPorts[5].descp, "Desk");
  EXPECT_EQ(p.sw[0].vlanPorts[30].mode, 0);
  EXPECT_EQ(p.sw[0].vlanOf(30), 300);
  EXPECT_EQ(p.sw[0].vlanOf(31), 301);
  EXPECT_EQ(p.sw[0].vlanPorts[31].descp, "TX32");
  EXPECT_TRUE(p.sw[1].writes.empty());
  EXPECT_FALSE(p.device->pauseTimer);
}

namespace kx734_pages_ui_test {

QPoint placeIn(QWidget* page, QWidget* w) { return w->mapTo(page, QPoint(0, 0)); }

QLabel* headerLabel(QWidget* half, const char* text) {
  for (QLabel* l : half->findChildren<QLabel*>())
    if (l->text() == QLatin1String(text)) return l;
  return nullptr;
}

}  // namespace kx734_pages_ui_test

TEST(Kx734Pages, PortEditLaysTwoRowsPerLineFromNineHundredUnitsWideAndOneBelow) {
  PageBench p("127.0.166.21");
  ASSERT_TRUE(p.listening);
  PortNameChangePage* edit = openPortEdit(p);
  ASSERT_NE(edit, nullptr);
  const auto& rows = edit->rowWidgets();
  QWidget* second = edit->headerSecondHalf();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->findChildren<QCheckBox*>().isEmpty());  // one select-all, on the left
  struct Case {
    int width;
    bool wide;
  };
  for (const Case c : {Case{1200, true}, Case{900, true}, Case{899, false}, Case{760, false}, Case{1000, true}}) {
    SCOPED_TRACE(c.width);
    p.nav->resize(p.nav->width() - edit->width() + c.width, p.nav->height());
    ASSERT_TRUE(test::waitUntil([&] { return edit->width() == c.width; }));
    EXPECT_EQ(edit->wideLayout(), c.wide);
    // S1-P1 and S1-P2 share a line when wide; S1-P3 starts the next one.
    QWidget* r0 = rows[0].host;
    QWidget* r1 = rows[1].host;
    QWidget* r2 = rows[2].host;
    if (c.wide) {
      // The scrolled rows settle once their area has shrunk to the shorter column.
      EXPECT_TRUE(test::waitUntil([&] {
        return placeIn(edit, r1).y() == placeIn(edit, r0).y() && placeIn(edit, r1).x() > placeIn(edit, r0).x() &&
               placeIn(edit, r2).y() == placeIn(edit, r0).y() + 48;
      }));
      EXPECT_EQ(placeIn(edit, r1).x(), placeIn(edit, r0).x() + r0->width() + 4);
      EXPECT_EQ(r1->width(), r0->width());
      EXPECT_EQ(placeIn(edit, r2).x(), placeIn(edit, r0).x());
      EXPECT_EQ(placeIn(edit, r2).y(), placeIn(edit, r0).y() + 48);
      // The header's second labels stand over the right-hand rows' cells.
      EXPECT_TRUE(second->isVisibleTo(edit));
      QLabel* alias = headerLabel(second, "Alias");
      QLabel* vlan = headerLabel(second, "VLAN");
      ASSERT_TRUE(alias && vlan);
      EXPECT_EQ(placeIn(edit, alias).x(), placeIn(edit, rows[1].alias).x());
      EXPECT_EQ(placeIn(edit, vlan).x(), placeIn(edit, rows[1].inputId->parentWidget()).x());
    } else {
      // The scrolled rows settle once their area has grown to the longer column.
      EXPECT_TRUE(test::waitUntil([&] {
        return placeIn(edit, r1).x() == placeIn(edit, r0).x() && placeIn(edit, r1).y() == placeIn(edit, r0).y() + 48;
      })) << placeIn(edit, r1).y() - placeIn(edit, r0).y();
      EXPECT_FALSE(second->isVisibleTo(edit));
    }
  }
}

// The type drop-downs show the whole of "Output" and "Switch", and the "Type"
// heading stays as wide as the cells under it.
TEST(Kx734Pages, PortEditTypeCellsHoldTheirWholeText) {
  PageBench p("127.0.166.31");
  ASSERT_TRUE(p.listening);
  PortNameChangePage* edit = openPortEdit(p);
  ASSERT_NE(edit, nullptr);
  p.nav->resize(p.nav->width() - edit->width() + 1000, p.nav->height());
  ASSERT_TRUE(test::waitUntil([&] { return edit->width() == 1000; }));
  const auto& rows = edit->rowWidgets();
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    ASSERT_NE(row.type, nullptr);
    ASSERT_GE(row.type->findText("Output"), 0);
    EXPECT_GE(row.type->width(), row.type->sizeHint().width());
  }
  QLabel* type = headerLabel(edit->headerSecondHalf(), "Type");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->width(), rows[1].type->width());
}

TEST(Kx734Pages, FixInputVlansAsksFirstAndCreatesEverySwitchsVlansBeforeTheMemberships) {
  PageBench p("127.0.166.11");
  ASSERT_TRUE(p.listening);
  PortNameChangePage* edit = openPortEdit(p);
  ASSERT_NE(edit, nullptr);
  for (int k = 0; k < 2; ++k) p.sw[k].writes.clear();
  QSignalSpy handled(edit, &multi_switch::PortTablePage::dialogHandled);

  // "Cancel" sends nothing.
  edit->fixButton()->click();
  auto* ask = dialogOf<multi_switch::FixInputsDialog>(edit);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->windowTitle(), "Fix Input VLANs");
  EXPECT_EQ(ask->fixButton()->text(), "Fix Inputs");
  ask->reject();
  ASSERT_TRUE(handled.wait(2000));
  EXPECT_TRUE(p.sw[0].writes.empty());

  edit->fixButton()->click();
  ask = dialogOf<multi_switch::FixInputsDialog>(edit);
  ASSERT_NE(ask, nullptr);
  ask->fixButton()->click();
  ASSERT_TRUE(handled.wait(3000));
  ASSERT_TRUE(p.drained());
  for (int k = 0; k < 2; ++k) {
    ASSERT_FALSE(p.sw[k].writes.empty());
    EXPECT_EQ(p.sw[k].writes[0].command, "vlan_create");
    EXPECT_EQ(p.sw[k].writesOf(QStringLiteral("vlan_membershipEdit")).size(), 23U);
  }
}

}  // namespace pages_test
