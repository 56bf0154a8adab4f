// The KX-655 main page, its tabs and the filter dialog, clicked offscreen
// against two loopback switches; previews over a scripted media player.
#include <tuple>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "../kx655_fixture.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/alert_dialog.h"
#include "feature/devices/kx655/ui/filter_dialog.h"
#include "feature/devices/kx655/ui/stream_modal.h"
#include "feature/devices/kx655/ui/stream_settings_page.h"
#include "feature/devices/kx655/ui/switch_management_page.h"
#include "feature/devices/kx655/ui/inputs_page.h"
#include "feature/devices/kx655/ui/main_page.h"
#include "feature/devices/kx655/ui/operation_page.h"
#include "feature/devices/kx655/ui/outputs_page.h"
#include "feature/devices/kx655/ui/port_name_change_page.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "feature/devices/kx655/ui/widgets/manage_users_alert_dialog.h"
#include "feature/devices/kx655/ui/widgets/mode_name_setup_alert_dialog.h"
#include "feature/devices/kx655/ui/widgets/mjpeg_stream_view.h"
#include "feature/devices/kx655/ui/widgets/modes_row.h"
#include "feature/devices/kx655/ui/widgets/port_type_dialog.h"
#include "common/debug_log.h"
#include "fakes/mjpeg_fake.h"
#include "services/stream/fake_media_backend.h"
#include "services/stream/stream_test_images.h"
#include "support/fake_app_shell.h"
#include "widgets/field_frame.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/spinner.h"
#include "widgets/switch/custom_chip.h"

using namespace brelo;
using namespace brelo::kx655;
using namespace kx655_test;

namespace pages_test {

namespace kx655_pages_ui_test {

using Pairs = std::vector<std::pair<int, int>>;

// The main page on a navigator, opened as the route opens it, over two
// loopback switches, with a preview cache of scripted players.
struct PageBench {
  explicit PageBench(int switches = 2) : bench(switches, "127.0.66.41") {
    StreamPlayerDeps deps;
    deps.backendFactory = stream_test::fakeFactory(media);
    cache = std::make_unique<StreamCache>(deps);
    bench.device->streamCache = cache.get();
    bench.start();
    nav = std::make_unique<Navigator>();
    nav->resize(900, 640);
    nav->show();
    startDetached(nav->pushPage(new Page), QStringLiteral("root"));
    page = new MainPage();
    page->controller()->refreshPeriod = std::chrono::hours(1);
    RouteArgs args;
    args.device = bench.device;
    args.deviceItem = bench.device->item;
    startDetached(nav->pushPage(page, args), QStringLiteral("KX655 page"));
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
  template <typename T, typename F>
  bool afterRedraw(T* t, F action) {
    const int before = t->redraws();
    action();
    return test::waitUntil([&] { return t->redraws() > before; });
  }

  test::FakeAppShell shell;
  std::shared_ptr<stream_test::FakeMediaLog> media = std::make_shared<stream_test::FakeMediaLog>();
  std::unique_ptr<StreamCache> cache;
  MatrixBench bench;
  std::unique_ptr<Navigator> nav;
  QPointer<MainPage> page;
};

QPushButton* buttonNamed(const QList<QPushButton*>& list, const QString& name) {
  for (QPushButton* b : list)
    if (b->objectName() == name) return b;
  return nullptr;
}

}  // namespace kx655_pages_ui_test
using namespace kx655_pages_ui_test;

TEST(Kx655Pages, TwoSwitchesShowThreeTabs) {
  PageBench p;
  ASSERT_TRUE(test::waitUntil([&] { return p.page->shownTab() != nullptr; }));
  EXPECT_TRUE(p.page->tabButtons()[2]->isVisible());
  EXPECT_FALSE(p.page->tabButtons()[3]->isVisible());  // no Status with two switches
  EXPECT_NE(p.tab<OperationPage>(0), nullptr);
}

TEST(Kx655Pages, TheFirstFrameStopsThePendingIndicatorAndTabsKeepASideMargin) {
  PageBench p;
  ASSERT_TRUE(test::waitUntil([&] { return p.page->shownTab() != nullptr; }));
  // No poll runs before the first tick (an hour here); the first frame alone
  // moves the refresh count off 0.
  EXPECT_TRUE(test::waitUntil([&] { return p.bench.device->refresh.value() == 1; }));
  QWidget* tab = p.page->shownTab();
  const double side = p.page->width() * 0.02;
  EXPECT_NEAR(tab->mapTo(p.page.data(), QPoint(0, 0)).x(), side, 1.0);
  EXPECT_NEAR(p.page->width() - tab->mapTo(p.page.data(), QPoint(tab->width(), 0)).x(), side, 1.0);
}

TEST(Kx655Pages, InputsRowOpensSelectOutputsAndRoutes) {
  PageBench p;
  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  ASSERT_EQ(inputs->rowButtons().size(), 22);
  EXPECT_EQ(inputs->rowButtons()[2]->text(), "---");
  EXPECT_FALSE(inputs->modesRow()->isVisible());  // landscape, two switches
  inputs->rowButtons()[2]->click();
  SelectOutputsDialog* dialog = inputs->openDialog();
  ASSERT_NE(dialog, nullptr);
  QPushButton* out12 = buttonNamed(dialog->outputButtons(), "kx655Output12");
  ASSERT_NE(out12, nullptr);
  EXPECT_FALSE(out12->property("routed").toBool());
  out12->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.bench.fake.routePairs(0, 1) == Pairs{{2, 12}}; }));
  // The dialog and the row follow the change.
  ASSERT_TRUE(test::waitUntil([&] {
    QPushButton* b = buttonNamed(dialog->outputButtons(), "kx655Output12");
    return b && b->property("routed").toBool();
  }));
  ASSERT_TRUE(test::waitUntil([&] { return inputs->rowButtons().size() == 22 && inputs->rowButtons()[2]->text() != "---"; }));
  // Clearing the last route of the switch sends the body without pairs.
  buttonNamed(dialog->outputButtons(), "kx655Output12")->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.bench.fake.routePairs(0, 1).empty(); })) << p.bench.routingBodies(0).join('|').toStdString();
  EXPECT_EQ(p.bench.routingBodies(0).back(), "_ds=1&mode=1&&presets=1&_de=1");
}

TEST(Kx655Pages, TwoInputsWithOneStreamShareOnePlayer) {
  PageBench p;
  Json& s = p.bench.device->settings();
  s["streams"] = Json{{"input_1", "rtsp://127.0.0.1:8554/cam"}, {"input_2", "rtsp://127.0.0.1:8554/cam"}};
  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  // Input numbers 1 and 2 on both switches: four previews, one player.
  ASSERT_TRUE(test::waitUntil([&] { return inputs->previews().size() == 4; }));
  EXPECT_EQ(p.cache->size(), 1);
  EXPECT_EQ(p.cache->entry("rtsp://127.0.0.1:8554/cam")->refCount, 4);
  ASSERT_TRUE(test::waitUntil([&] { return p.media->creations == 1 && p.media->last(); }));
  // A redraw keeps the running player.
  ASSERT_TRUE(p.afterRedraw(inputs, [&] { p.bench.device->refresh.increment(); }));
  EXPECT_EQ(p.media->creations, 1);
  EXPECT_EQ(p.cache->entry("rtsp://127.0.0.1:8554/cam")->refCount, 4);
  // Another tab gives the streams back.
  p.tab<OutputsPage>(2);
  ASSERT_TRUE(test::waitUntil([&] { return p.cache->size() == 0; }));
}

// A row with a preview and one without split the page's width alike: the
// 400-wide preview takes no room from its row's button.
TEST(Kx655Pages, InputRowsAreTwoHalvesOfOneWidthWithOrWithoutAPreview) {
  PageBench p;
  p.bench.device->settings()["streams"] = Json{{"input_1", "rtsp://127.0.0.1:8554/cam"}};
  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return !inputs->previews().isEmpty(); }));
  ASSERT_TRUE(test::waitUntil([&] {
    const auto buttons = inputs->rowButtons();
    return buttons.size() >= 2 && std::all_of(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isVisible(); });
  }));
  int rows = 0;
  for (QPushButton* button : inputs->rowButtons()) {
    QWidget* row = button->parentWidget();
    const int left = button->mapTo(row, QPoint(0, 0)).x();
    const int right = row->width() - (left + button->width());
    SCOPED_TRACE(button->objectName().toStdString());
    // The button starts at the middle of its row (give or take the layout's
    // spacing) and runs to its end.
    EXPECT_LE(std::abs(left - button->width()), 8) << "left half " << left << ", right half " << button->width();
    EXPECT_LE(right, 1);
    ++rows;
  }
  EXPECT_GE(rows, 2);
}

TEST(Kx655Pages, OutputsRowChoosesItsSource) {
  PageBench p;
  auto* outputs = p.tab<OutputsPage>(2);
  ASSERT_NE(outputs, nullptr);
  QComboBox* row = nullptr;
  for (QComboBox* c : outputs->choices())
    if (c->objectName() == "kx655OutputChoice37") row = c;  // output 13 of switch 2
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->currentIndex(), -1);
  const int index = row->findData("4_2");
  ASSERT_GE(index, 0);
  row->setCurrentIndex(index);
  Q_EMIT row->activated(index);
  ASSERT_TRUE(test::waitUntil([&] { return p.bench.fake.routePairs(1, 1) == Pairs{{4, 13}}; }));
  EXPECT_TRUE(p.bench.routingBodies(0).isEmpty());
}

TEST(Kx655Pages, FilterNoneHidesOutputsAfterDone) {
  PageBench p;
  auto* outputs = p.tab<OutputsPage>(2);
  ASSERT_NE(outputs, nullptr);
  ASSERT_EQ(outputs->choices().size(), 22);
  FilterDialog dialog(p.bench.device, p.page);
  EXPECT_TRUE(p.bench.device->pauseTimer);
  EXPECT_EQ(dialog.boxes(FilterDialogState::Column::inputs).size(), 22);
  dialog.selectButton(FilterDialogState::Column::outputs, false)->click();
  for (QCheckBox* b : dialog.boxes(FilterDialogState::Column::outputs)) EXPECT_FALSE(b->isChecked());
  dialog.boxes(FilterDialogState::Column::outputs)[0]->setChecked(true);
  ASSERT_TRUE(p.afterRedraw(outputs, [&] { dialog.doneButton()->click(); }));
  EXPECT_EQ(outputs->choices().size(), 1);
  EXPECT_FALSE(p.bench.device->item.portnamelist.isEmpty());
}

TEST(Kx655Pages, OperationPicksOutputsThenRoutesThemToAnInput) {
  PageBench p;
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  auto chip = [&](const QList<SwitchChip*>& chips, const QString& name) -> SwitchChip* {
    for (SwitchChip* c : chips)
      if (c->objectName() == name) return c;
    return nullptr;
  };
  EXPECT_FALSE(op->unlinkButton()->isVisibleTo(op)) << "unlink only with a pick";
  ASSERT_TRUE(p.afterRedraw(op, [&] { chip(op->outputChips(), "kx655OutChip14")->click(); }));
  EXPECT_TRUE(op->unlinkButton()->isEnabled());
  EXPECT_TRUE(op->unlinkButton()->isVisibleTo(op));
  EXPECT_EQ(op->inputPanel()->width(), 240) << "landscape";
  chip(op->inputChips(), "kx655InChip5")->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.bench.fake.routePairs(0, 1) == Pairs{{5, 14}}; }));
}

TEST(Kx655Pages, APollWithTheSameAnswersKeepsTheChipsAndPresetButtons) {
  PageBench p(1);
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  // One poll over loopback, then the redraw its last refresh asks for.
  const auto poll = [&] {
    test::run(p.bench.device->getAllSettings());
    const int before = op->redraws();
    return test::waitUntil([&] { return op->redraws() > before; });
  };
  ASSERT_TRUE(poll());
  auto* modes = op->findChild<ModesRow*>();
  ASSERT_NE(modes, nullptr);
  const QList<SwitchChip*> outputs = op->outputChips();
  const QList<SwitchChip*> inputs = op->inputChips();
  const QList<QPushButton*> presets = modes->buttons();
  ASSERT_FALSE(outputs.isEmpty());
  ASSERT_FALSE(presets.isEmpty());
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(poll());
    EXPECT_EQ(op->outputChips(), outputs);
    EXPECT_EQ(op->inputChips(), inputs);
    EXPECT_EQ(modes->buttons(), presets);
  }

  // A poll that brings a new route draws it.
  const auto linked = [&] {
    QStringList names;
    for (SwitchChip* c : op->outputChips())
      if (!c->shownConnections().isEmpty()) names << c->objectName();
    return names;
  };
  EXPECT_TRUE(linked().isEmpty());
  p.bench.fake.route(0, 1, 1, 12);
  ASSERT_TRUE(poll());
  EXPECT_NE(op->outputChips(), outputs);
  EXPECT_EQ(linked().size(), 1) << linked().join(", ").toStdString();
}

TEST(Kx655Pages, StreamSettingsFromTheMenuStoreAndShowThePreview) {
  PageBench p(1);
  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  EXPECT_TRUE(inputs->previews().isEmpty());
  p.page->handleMenu(KebabMenu::streamSettings);
  StreamSettingsPage* settings = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (settings = p.nav->findChild<StreamSettingsPage*>()) != nullptr; }));
  EXPECT_TRUE(p.bench.device->pauseTimer);
  ASSERT_EQ(settings->fields().size(), 11);
  settings->fields()[0]->setText("file:///etc/passwd");
  EXPECT_FALSE(settings->save());
  EXPECT_EQ(settings->errorLabels()[0]->text(), "Please enter a valid URL");
  // The "saved" bar shows green on the main page, for 4 s.
  QList<std::tuple<QString, int, MessageKind>> shown;
  QObject::connect(p.page->context(), &PageContext::messageRequested,
                   [&shown](const QString& text, int ms, MessageKind kind) { shown.append({text, ms, kind}); });
  settings->fields()[0]->setText("  rtsp://127.0.0.1:8554/zero  ");
  settings->saveButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !p.bench.device->pauseTimer; }));
  EXPECT_EQ(p.bench.device->settings()["streams"], (Json{{"input_0", "rtsp://127.0.0.1:8554/zero"}}));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(std::get<0>(shown[0]), "Stream settings saved successfully");
  EXPECT_EQ(std::get<1>(shown[0]), 4000);
  EXPECT_EQ(std::get<2>(shown[0]), MessageKind::success);
  auto* again = p.tab<InputsPage>(1);
  ASSERT_TRUE(test::waitUntil([&] { return again->previews().size() == 1; }));
}

TEST(Kx655Pages, SwitchManagementRefusesDuplicateIdsAndSavesTheList) {
  PageBench p;
  p.page->handleMenu(KebabMenu::switchManagement);
  SwitchManagementPage* editor = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (editor = p.nav->findChild<SwitchManagementPage*>()) != nullptr; }));
  ASSERT_EQ(editor->rowFields().size(), 2);
  // Save stands before Refresh; every field is outlined with its label floating.
  auto* saveTop = p.nav->findChild<QToolButton*>(QStringLiteral("kx655SwitchesSave"));
  auto* refreshTop = p.nav->findChild<QToolButton*>(QStringLiteral("kx655SwitchesRefresh"));
  ASSERT_TRUE(saveTop && refreshTop);
  EXPECT_LT(saveTop->mapTo(p.nav.get(), QPoint()).x(), refreshTop->mapTo(p.nav.get(), QPoint()).x());
  const SwitchManagementPage::RowFields& first = editor->rowFields()[0];
  for (QWidget* field : {static_cast<QWidget*>(first.alias), static_cast<QWidget*>(first.address),
                         static_cast<QWidget*>(first.id), static_cast<QWidget*>(first.model)}) {
    auto* frame = qobject_cast<FieldFrame*>(field->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined);
  }
  editor->rowFields()[1].id->setText("1");
  QPointer<AlertDialog> alert;
  auto outcome = std::make_shared<std::optional<SwitchListEditor::SaveOutcome>>();
  QObject::connect(editor, &SwitchManagementPage::saved, [outcome](SwitchListEditor::SaveOutcome o) { *outcome = o; });
  startDetached(editor->save(), QStringLiteral("save"));
  ASSERT_TRUE(test::waitUntil([&] { return (alert = p.nav->findChild<AlertDialog*>()) && alert->isVisible(); }));
  EXPECT_EQ(alert->windowTitle(), "Validation Error");
  alert->accept();
  ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value(); }));
  EXPECT_EQ(**outcome, SwitchListEditor::SaveOutcome::validationErrors);
  EXPECT_EQ(p.bench.device->settings()["options"]["switches"].size(), 2U);

  editor->rowFields()[1].id->setText("2");
  editor->rowFields()[1].alias->setText("  Balcony  ");
  outcome->reset();
  startDetached(editor->save(), QStringLiteral("save"));
  ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value() && !p.bench.device->pauseTimer; }));
  EXPECT_EQ(**outcome, SwitchListEditor::SaveOutcome::saved);
  EXPECT_EQ(p.bench.device->settings()["options"]["switches"][1]["alias"], "Balcony");
}

TEST(Kx655Pages, PresetNamesFromTheMenuReachTheSwitch) {
  PageBench p(1);
  p.page->handleMenu(KebabMenu::editModeAlias);
  ModeNameSetupAlertDialog* dialog = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (dialog = p.nav->findChild<ModeNameSetupAlertDialog*>()) && dialog->isVisible(); }));
  EXPECT_TRUE(p.bench.device->pauseTimer);
  ASSERT_EQ(dialog->fields().size(), 8);
  EXPECT_TRUE(dialog->fields()[0]->isEnabled());  // an administrator may rename preset 1
  dialog->fields()[1]->setText("");
  EXPECT_FALSE(test::run(dialog->save()));
  EXPECT_EQ(dialog->errorLabels()[1]->text(), "Please enter a name");
  dialog->fields()[1]->setText("Lecture");
  dialog->saveButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return !p.bench.device->pauseTimer; }));
  EXPECT_EQ(p.bench.fake.unit(0).presetNames[1], "Lecture");
  ModesRow* row = p.tab<InputsPage>(1)->modesRow();
  ASSERT_TRUE(test::waitUntil([&] { return row->buttons().size() == 8 && row->buttons()[1]->toolTip() == "Lecture"; }));
}

TEST(Kx655Pages, PortManagementSavesANameAndRebuildsTheTable) {
  PageBench p;
  p.page->handleMenu(KebabMenu::portInfo);
  PortNameChangePage* editor = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (editor = p.nav->findChild<PortNameChangePage*>()) != nullptr; }));
  EXPECT_TRUE(p.bench.device->pauseTimer);
  EXPECT_EQ(editor->pageIndicator(), "Page 1 of 5");  // 48 ports, 10 a page
  ASSERT_EQ(editor->nameFields().size(), 10);
  editor->nameFields()[3]->setText(QString(33, QChar('x')));
  auto last = std::make_shared<std::optional<PortEditor::SaveResult::Outcome>>();
  QObject::connect(editor, &PortNameChangePage::saved, [last](const PortEditor::SaveResult& r) { *last = r.outcome; });
  startDetached(editor->save(), QStringLiteral("save"));
  ASSERT_TRUE(test::waitUntil([&] { return last->has_value(); }));
  EXPECT_EQ(**last, PortEditor::SaveResult::Outcome::tooLong);
  // Only the name that is too long has its field's outline in the error colour.
  for (int i : {2, 3}) {
    auto* frame = qobject_cast<FieldFrame*>(editor->nameFields()[i]->parentWidget());
    ASSERT_NE(frame, nullptr) << i;
    EXPECT_EQ(frame->label(), "Name");
    EXPECT_EQ(frame->hasError(), i == 3) << i;
  }
  editor->nameFields()[3]->setText("  Lectern  ");
  last->reset();
  startDetached(editor->save(), QStringLiteral("save"));
  AlertDialog* alert = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (alert = p.nav->findChild<AlertDialog*>()) && alert->isVisible(); }));
  EXPECT_EQ(alert->windowTitle(), "Success");
  alert->accept();
  ASSERT_TRUE(test::waitUntil([&] { return last->has_value(); }));
  EXPECT_EQ(p.bench.fake.unit(0).ports[3].descp, "Lectern");
  EXPECT_EQ(p.bench.device->ports()["3"]["descp"], "Lectern");
}

TEST(Kx655Pages, APortsTypeTagOpensTheTypeDialogAndTheChoiceIsSaved) {
  PageBench p;
  p.page->handleMenu(KebabMenu::portInfo);
  PortNameChangePage* editor = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (editor = p.nav->findChild<PortNameChangePage*>()) != nullptr; }));
  ASSERT_GE(editor->typeButtons().size(), 4);
  const QString before = editor->editor().rows[3].label;
  ASSERT_EQ(before, "Input");
  auto openDialog = [&] {
    editor->typeButtons()[3]->click();
    PortTypeDialog* d = nullptr;
    EXPECT_TRUE(test::waitUntil([&] { return (d = p.nav->findChild<PortTypeDialog*>()) && d->isVisible(); }));
    return d;
  };

  // Cancel closes it and changes nothing.
  PortTypeDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Change Port Type - 4");
  bool prompt = false;
  for (QLabel* l : dialog->findChildren<QLabel*>()) prompt = prompt || l->text() == "Select new port type:";
  EXPECT_TRUE(prompt);
  QStringList offered;
  for (QPushButton* b : dialog->choices()) offered << b->text();
  EXPECT_EQ(offered, (QStringList{"Input", "Output", "Mgmt"}));
  EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
  dialog->cancelButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.nav->findChild<PortTypeDialog*>() == nullptr; }));
  EXPECT_EQ(editor->editor().rows[3].label, before);
  EXPECT_FALSE(editor->editor().rows[3].typeChanged);

  // A choice sets the type, marks the card and is sent by the save.
  dialog = openDialog();
  ASSERT_TRUE(dialog);
  dialog->choices()[1]->click();
  ASSERT_TRUE(test::waitUntil([&] { return editor->editor().rows[3].label == "Output"; }));
  EXPECT_TRUE(editor->editor().rows[3].typeChanged);
  EXPECT_TRUE(editor->typeButtons()[3]->text().startsWith("Output"));
  auto last = std::make_shared<std::optional<PortEditor::SaveResult::Outcome>>();
  QObject::connect(editor, &PortNameChangePage::saved, [last](const PortEditor::SaveResult& r) { *last = r.outcome; });
  startDetached(editor->save(), QStringLiteral("save"));
  // While the switches are written the body is only the progress ring.
  auto* ring = editor->findChild<CircularSpinner*>(QStringLiteral("kx655PortsBusy"));
  ASSERT_TRUE(ring);
  EXPECT_TRUE(ring->isVisible());
  EXPECT_FALSE(editor->typeButtons()[3]->isVisible());
  AlertDialog* alert = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (alert = p.nav->findChild<AlertDialog*>()) && alert->isVisible(); }));
  EXPECT_EQ(alert->windowTitle(), "Success");
  EXPECT_FALSE(ring->isVisible());
  alert->accept();
  ASSERT_TRUE(test::waitUntil([&] { return last->has_value(); }));
  EXPECT_EQ(p.bench.fake.unit(0).ports[3].role, "Output");
}

TEST(Kx655Pages, ManageUsersAddsAndDeletesOnSwitchOne) {
  PageBench p(1);
  p.page->handleMenu(KebabMenu::manageUsers);
  ManageUsersAlertDialog* users = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (users = p.nav->findChild<ManageUsersAlertDialog*>()) && users->isVisible(); }));
  EXPECT_TRUE(p.bench.device->pauseTimer);
  EXPECT_EQ(users->names(), (QStringList{"admin", "user"}));
  EXPECT_FALSE(users->editButtons()[0]->isEnabled());  // "admin" stays as it is
  QSignalSpy changes(users, &ManageUsersAlertDialog::changed);
  users->addButton()->click();
  UserDetailsDialog* details = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (details = users->detailsDialog()) && details->isVisible(); }));
  details->nameField()->setText("user");
  details->passwordField()->setText("abc");
  details->submitButton()->click();
  EXPECT_EQ(details->nameError()->text(), "User already exists");
  EXPECT_EQ(details->passwordError()->text(), "Length >= 5");
  details->nameField()->setText("guest");
  details->passwordField()->setText("guest-pass");
  details->privilegeField()->setCurrentIndex(0);  // "User"
  details->submitButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.bench.fake.unit(0).accounts.size() == 3U && users->names().contains("guest"); }));
  ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 1; }));
  EXPECT_EQ(p.bench.fake.unit(0).accounts[2].priv, 1);
  EXPECT_EQ(p.bench.fake.unit(0).lastClearPassword, "guest-pass");  // it travelled RSA-encrypted
  for (QPushButton* b : users->deleteButtons())
    if (b->objectName() == "kx655DeleteUser_guest") b->click();
  ASSERT_TRUE(test::waitUntil([&] { return p.bench.fake.unit(0).accounts.size() == 2U && !users->names().contains("guest"); }));
  ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 2; }));
  // Closing it redraws the page at once (the refresh counter moves by one).
  QSignalSpy closed(p.page.data(), &MainPage::dialogClosed);
  const int refreshBefore = p.bench.device->refresh.value();
  users->accept();
  ASSERT_TRUE(test::waitUntil([&] { return closed.count() == 1; }));
  EXPECT_EQ(p.bench.device->refresh.value(), refreshBefore + 1);
  ASSERT_TRUE(test::waitUntil([&] { return !p.bench.device->pauseTimer; }));
}

TEST(Kx655Pages, RebootConfirmedRestartsEverySwitchAndLeavesThePage) {
  PageBench p;
  QSignalSpy handled(p.page.data(), &MainPage::rebootHandled);
  ASSERT_TRUE(test::waitUntil([&] { return p.page->shownTab() != nullptr; }));
  p.page->handleMenu(KebabMenu::reboot);
  ConfirmationDialog* ask = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (ask = p.nav->findChild<ConfirmationDialog*>()) && ask->isVisible(); }));
  ask->continueButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return handled.count() == 1; }));
  EXPECT_EQ(handled[0][0].value<RebootOutcome>(), RebootOutcome::rebooting);
  ASSERT_TRUE(test::waitUntil([&] { return p.bench.fake.unit(0).reboots == 1 && p.bench.fake.unit(1).reboots == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return p.nav->depth() == 1; }));
  ASSERT_FALSE(p.shell.bars.isEmpty());
  EXPECT_EQ(p.shell.bars.last().text, "Rebooting Matrix");
}

TEST(Kx655Pages, ChipsPreviewTheirInputAndATabChangeKeepsThePlayer) {
  PageBench p(1);
  p.bench.fake.route(0, 1, 1, 12);
  test::run(p.bench.device->getAllSettings());
  p.bench.device->settings()["streams"] = Json{{"input_1", "rtsp://127.0.0.1:8554/one"}};
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(p.afterRedraw(op, [&] { p.bench.device->refresh.increment(); }));
  // The input's chip and the chip of the output it feeds.
  ASSERT_EQ(op->previews().size(), 2);
  // Views of an earlier redraw let go of the stream when they are deleted, a turn of the loop later.
  EXPECT_TRUE(test::waitUntil([&] { return p.cache->entry("rtsp://127.0.0.1:8554/one")->refCount == 2; }));
  ASSERT_TRUE(test::waitUntil([&] { return p.media->creations == 1; }));
  // The inputs tab shows it too: its views take the stream before the old tab lets go.
  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  ASSERT_EQ(inputs->previews().size(), 1);
  ASSERT_TRUE(test::waitUntil([&] { return p.cache->entry("rtsp://127.0.0.1:8554/one") &&
                                            p.cache->entry("rtsp://127.0.0.1:8554/one")->refCount == 1; }));
  EXPECT_EQ(p.media->creations, 1);
}

// A long press on an input chip that has a stream opens the stream view and
// routes nothing; a chip's broken preview shows the error view sized to it.
TEST(Kx655Pages, LongPressOnAStreamingInputOpensItsStreamInsteadOfRouting) {
  PageBench p(1);
  test::run(p.bench.device->getAllSettings());
  p.bench.device->settings()["streams"] = Json{{"input_5", "rtsp://127.0.0.1:8554/five"}};
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(p.afterRedraw(op, [&] { p.bench.device->refresh.increment(); }));
  SwitchChip* out = nullptr;
  SwitchChip* in = nullptr;
  for (SwitchChip* c : op->outputChips())
    if (c->objectName() == "kx655OutChip14") out = c;
  for (SwitchChip* c : op->inputChips())
    if (c->objectName() == "kx655InChip5") in = c;
  ASSERT_TRUE(out && in);
  ASSERT_TRUE(p.afterRedraw(op, [&] { out->click(); }));
  for (SwitchChip* c : op->inputChips())
    if (c->objectName() == "kx655InChip5") in = c;
  const size_t writes = p.bench.fake.unit(0).writes.size();
  // A routing edit counts a refresh at once, before its post goes out.
  const int refreshes = p.bench.device->refresh.value();
  QTest::mousePress(in, Qt::LeftButton);
  StreamModal* modal = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (modal = p.nav->window()->findChild<StreamModal*>()) != nullptr; }, 5s));
  QTest::mouseRelease(in, Qt::LeftButton);
  EXPECT_EQ(modal->windowTitle(), in->shownLabel());
  modal->close();
  QCoreApplication::processEvents();  // a click queued by the release would run here
  EXPECT_EQ(p.bench.device->refresh.value(), refreshes) << "a long press starts no routing";
  EXPECT_EQ(p.bench.fake.unit(0).writes.size(), writes) << "a long press routes nothing";
  EXPECT_FALSE(p.bench.device->selectedOutputs().empty()) << "the pick stays for a tap";
}

// Each input chip fills a box as wide as the panel's column (240 less its two
// 1-px borders and 16-px margins: 206), the scroll bar running in the margin;
// beside its 80-px preview a chip keeps the other 126 for its name.
TEST(Kx655Pages, InputChipsFillTheColumnBesideTheirPreviews) {
  PageBench p(1);
  test::run(p.bench.device->getAllSettings());
  p.bench.device->settings()["streams"] = Json{{"input_5", "rtsp://127.0.0.1:8554/five"}};
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(p.afterRedraw(op, [&] { p.bench.device->refresh.increment(); }));
  ASSERT_EQ(op->inputPanel()->width(), 240);
  const auto block = [](SwitchChip* c) { return c->objectName() == "kx655InChip5" ? c->parentWidget() : c; };
  ASSERT_GE(op->inputChips().size(), 2);
  ASSERT_TRUE(test::waitUntil([&] {
    for (SwitchChip* c : op->inputChips())
      if (block(c)->width() != 206) return false;
    return true;
  })) << op->inputChips().first()->width();
  for (SwitchChip* c : op->inputChips()) {
    if (c->objectName() == "kx655InChip5") {
      EXPECT_EQ(c->width(), 126);
    }
  }
}

TEST(Kx655Pages, PanelAndErrorViewSizesFollowTheirSpace) {
  struct Case {
    QSize space;
    int panel, icon, text;
  };
  for (const Case& c : {Case{{900, 640}, 240, 32, 12}, Case{{400, 800}, 100, 32, 12}, Case{{80, 45}, 240, 18, 8},
                        Case{{160, 90}, 240, 32, 11}, Case{{20, 30}, 5, 16, 8}}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.space.width()).arg(c.space.height()).toStdString());
    EXPECT_EQ(OperationPage::inputPanelWidth(c.space), c.panel);
    EXPECT_EQ(AdaptiveStreamErrorView::iconSize(c.space), c.icon);
    EXPECT_EQ(AdaptiveStreamErrorView::textSize(c.space), c.text);
  }
}

// The stream view covers the screen: the shared player fills it under the
// title bar and the "LIVE" badge; a player error shows the large error
// view; a tap anywhere or the close button closes it and gives the stream
// back.
TEST(Kx655Pages, StreamViewCoversTheScreenAndClosesOnATapOrItsButton) {
  PageBench p(1);
  const QString url = QStringLiteral("rtsp://127.0.0.1:8554/view");
  for (const bool byButton : {false, true}) {
    SCOPED_TRACE(byButton ? "close button" : "tap");
    QPointer<StreamModal> modal = new StreamModal(url, QStringLiteral("Lectern PC"), *p.cache, p.nav->window());
    modal->openFullScreen();
    ASSERT_TRUE(test::waitUntil([&] { return modal->isVisible() && modal->size() == modal->screen()->size(); }));
    EXPECT_EQ(modal->windowTitle(), "Lectern PC");
    EXPECT_EQ(modal->titleLabel()->text(), "Lectern PC");
    EXPECT_EQ(modal->player(), modal->view());
    EXPECT_EQ(modal->view()->geometry(), modal->rect());
    QLabel* live = modal->liveBadge();
    EXPECT_TRUE(live->isVisible());
    EXPECT_TRUE(live->text().endsWith("LIVE"));
    EXPECT_GE(live->geometry().top(), modal->topBar()->geometry().bottom()) << "under the top bar";
    EXPECT_GT(live->geometry().left(), modal->width() / 2) << "at the right";
    EXPECT_EQ(modal->topBar()->width(), modal->width());
    ASSERT_TRUE(test::waitUntil([&] { return p.cache->contains(url) && p.media->last(); }));
    EXPECT_FALSE(modal->view()->errorView()->isVisible());
    p.media->last()->error(QStringLiteral("connection refused"));
    ASSERT_TRUE(test::waitUntil([&] { return modal->view()->errorView()->isVisible(); }));
    EXPECT_EQ(modal->view()->errorView()->geometry(), modal->view()->rect());

    if (byButton) modal->closeButton()->click();
    else QTest::mouseClick(modal, Qt::LeftButton, {}, modal->rect().center());
    ASSERT_TRUE(test::waitUntil([&] { return modal.isNull(); }));
    ASSERT_TRUE(test::waitUntil([&] { return p.cache->size() == 0; }));
  }
}

// A failed stream does not claim to be live: the stream view's badge goes
// with the error view, for good on an MJPEG camera (which does not retry) and
// until the cache reopens the shared player's stream.
TEST(Kx655Pages, TheStreamViewHidesItsLiveBadgeWhileTheStreamFails) {
  test::MjpegFake::Options good;
  good.stills = stream_test::jpegStills(2);
  test::MjpegFake camera(good);
  ASSERT_TRUE(camera.listen(QStringLiteral("127.0.170.34")));
  test::MjpegFake::Options refused;
  refused.status = 404;
  test::MjpegFake broken(refused);
  ASSERT_TRUE(broken.listen(QStringLiteral("127.0.170.35")));
  PageBench p(1);

  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "refused camera" : "playing camera");
    StreamModal modal(fails ? broken.url() : camera.url(), QStringLiteral("Camera"), *p.cache, p.nav->window());
    modal.openFullScreen();
    ASSERT_TRUE(test::waitUntil([&] { return modal.isVisible(); }));
    MjpegStreamView* view = modal.mjpegView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::waitUntil([&] { return fails ? view->hasFailed() : view->hasFrame(); }));
    if (fails) {
      ASSERT_TRUE(view->errorView());
      EXPECT_TRUE(view->errorView()->isVisible());
    }
    EXPECT_EQ(modal.liveBadge()->isVisible(), !fails);
  }

  const QString url = QStringLiteral("rtsp://127.0.0.1:8554/badge");
  StreamModal modal(url, QStringLiteral("Lectern PC"), *p.cache, p.nav->window());
  modal.openFullScreen();
  ASSERT_TRUE(test::waitUntil([&] { return modal.isVisible() && p.cache->contains(url) && p.media->last(); }));
  EXPECT_TRUE(modal.liveBadge()->isVisible());
  p.media->last()->error(QStringLiteral("connection refused"));
  ASSERT_TRUE(test::waitUntil([&] { return modal.view()->errorView()->isVisible(); }));
  EXPECT_FALSE(modal.liveBadge()->isVisible()) << "the error view shows without the badge";
  p.cache->restartAllStreams();
  ASSERT_TRUE(test::waitUntil([&] { return !modal.view()->errorView()->isVisible(); }));
  EXPECT_TRUE(modal.liveBadge()->isVisible()) << "the badge is back once the streams restart";
}

namespace kx655_pages_ui_test {

// The text of the first label inside `w`, or empty.
QString labelText(QWidget* w) {
  auto* label = w ? w->findChild<QLabel*>() : nullptr;
  return label ? label->text() : QString();
}

MjpegStreamView* mjpegNamed(const QList<MjpegStreamView*>& views, const QString& url) {
  for (MjpegStreamView* v : views)
    if (v->objectName() == QLatin1String(kMjpegKeyPrefix) + url) return v;
  return nullptr;
}

}  // namespace kx655_pages_ui_test

TEST(Kx655Pages, OnlyPlainHttpStreamsPlayAsMjpeg) {
  for (const auto& [url, mjpeg] : std::vector<std::pair<const char*, bool>>{
           {"http://10.0.0.5/video.mjpg", true}, {"HTTPS://cam.local/stream", true},
           {"rtsp://10.0.0.5/one", false}, {"http://10.0.0.5/live/stream.m3u8", false},
           {"https://cdn.example/hls/index", false}, {"http://10.0.0.5/manifest.mpd", false},
           {"rtmp://10.0.0.5/live", false}, {"udp://239.0.0.1:5000", false},
           {"http://cam/hls", false}, {"http://10.0.0.5/hlsstream", false}})
    EXPECT_EQ(playsAsMjpeg(QString::fromLatin1(url)), mjpeg) << url;
}

// http cameras show in MJPEG views of their own: on the chips with the
// adaptive loading and error views (a failed chip does not open its stream
// again), on the rows with "Loading..." and the red error, in the stream
// view with "Loading Stream..."; rows and the stream view log a failure.
TEST(Kx655Pages, HttpCamerasShowInMjpegViewsWithTheirLoadingAndErrorViews) {
  test::MjpegFake::Options good;
  good.stills = stream_test::jpegStills(2);
  test::MjpegFake camera(good);
  ASSERT_TRUE(camera.listen(QStringLiteral("127.0.170.30")));
  test::MjpegFake::Options refused;
  refused.status = 404;
  test::MjpegFake broken(refused);
  ASSERT_TRUE(broken.listen(QStringLiteral("127.0.170.31")));
  DebugLog::clearRecent();

  PageBench p(1);
  test::run(p.bench.device->getAllSettings());
  p.bench.device->settings()["streams"] = Json{{"input_5", camera.url()}, {"input_6", broken.url()}};
  auto* op = p.tab<OperationPage>(0);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(p.afterRedraw(op, [&] { p.bench.device->refresh.increment(); }));
  // The page may redraw meanwhile: the views are looked up afresh each time.
  const auto chip = [&](const QString& url) { return mjpegNamed(op->mjpegPreviews(), url); };
  ASSERT_TRUE(chip(camera.url()) && chip(broken.url()));
  EXPECT_TRUE(op->previews().isEmpty()) << "no cached player for an http camera";
  ASSERT_TRUE(chip(camera.url())->loadingView());
  EXPECT_EQ(chip(camera.url())->loadingView()->objectName(), "kx655AdaptiveStreamLoading");
  ASSERT_TRUE(test::waitUntil([&] { return chip(camera.url()) && chip(camera.url())->hasFrame(); }));
  EXPECT_FALSE(chip(camera.url())->loadingView()->isVisible());
  ASSERT_TRUE(test::waitUntil([&] {
    if (MjpegStreamView* v = chip(broken.url())) return v->hasFailed();
    return op->findChild<QWidget*>(QStringLiteral("kx655InPreview6")) != nullptr;  // already redrawn in its place
  }));
  if (MjpegStreamView* v = chip(broken.url())) {
    ASSERT_TRUE(v->errorView());
    EXPECT_EQ(v->errorView()->objectName(), "kx655AdaptiveStreamError");
    EXPECT_TRUE(v->errorView()->isVisible());
  }
  EXPECT_FALSE(DebugLog::contains(QString::fromLatin1(kMjpegErrorLog))) << "a chip logs nothing";
  const int brokenConnections = broken.connectionsSeen();
  ASSERT_TRUE(p.afterRedraw(op, [&] { p.bench.device->refresh.increment(); }));
  EXPECT_EQ(chip(broken.url()), nullptr);
  QWidget* errorInPlace = op->findChild<QWidget*>(QStringLiteral("kx655InPreview6"));
  ASSERT_TRUE(errorInPlace) << "the failed chip keeps an error view";
  EXPECT_EQ(errorInPlace->objectName(), "kx655InPreview6");
  EXPECT_EQ(broken.connectionsSeen(), brokenConnections) << "and does not open its stream again";

  auto* inputs = p.tab<InputsPage>(1);
  ASSERT_NE(inputs, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return inputs->mjpegPreviews().size() == 2; }));
  const auto row = [&](const QString& url) { return mjpegNamed(inputs->mjpegPreviews(), url); };
  ASSERT_TRUE(row(camera.url()) && row(broken.url()));
  EXPECT_EQ(labelText(row(camera.url())->loadingView()), "Loading...");
  ASSERT_TRUE(test::waitUntil([&] {
    return row(camera.url()) && row(camera.url())->hasFrame() && row(broken.url()) && row(broken.url())->hasFailed();
  }));
  ASSERT_TRUE(row(broken.url())->errorView());
  EXPECT_EQ(row(broken.url())->errorView()->objectName(), "kx655StreamRowError");
  EXPECT_TRUE(DebugLog::contains(QString::fromLatin1(kMjpegErrorLog)));

  for (const QString& url : {camera.url(), broken.url()}) {
    StreamModal modal(url, QStringLiteral("Camera"), *p.cache);
    ASSERT_EQ(modal.view(), nullptr);
    MjpegStreamView* view = modal.mjpegView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), QLatin1String(kModalMjpegKeyPrefix) + url);
    EXPECT_EQ(labelText(view->loadingView()), "Loading Stream...");
    if (url == camera.url()) {
      ASSERT_TRUE(test::waitUntil([&] { return view->hasFrame(); }));
    } else {
      ASSERT_TRUE(test::waitUntil([&] { return view->hasFailed(); }));
      ASSERT_TRUE(view->errorView());
      EXPECT_EQ(view->errorView()->objectName(), "kx655StreamModalError");
      EXPECT_TRUE(DebugLog::contains(QString::fromLatin1(kModalMjpegErrorLog)));
    }
  }
}

}  // namespace pages_test
