// The macro editor page on screen: a new macro built from the Macros tab of
// a device page and run by the macro engine against a loopback device; the
// set-variable step that goes again when its first dialog is left; a TCP
// step edited in its own dialog; dragging a step by its handle; a body
// step's command edited in the command editor.
#include <QApplication>
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/ui/macro_editor_page.h"
#include "feature/devices/kx7/ui/macro_editor_page/macro_editor_widgets.h"
#include "feature/devices/kx7/ui/macro_editor_page/macro_step_dialogs.h"
#include "feature/devices/kx7/ui/macro_library_page.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "feature/devices/kx7/ui/main_page/main_page_fixture.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "widgets/field_frame.h"
#include "widgets/shell/navigator.h"

namespace brelo::kx7::main_page_test {
namespace macro_editor_page_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;

template <typename D>
D* waitForDialog(MacroEditorPage* editor) {
  D* found = nullptr;
  EXPECT_TRUE(waitUntil([&] { return (found = qobject_cast<D*>(editor->openDialog())) != nullptr; }));
  return found;
}

QPushButton* buttonWithTip(QWidget* in, const QString& tip) {
  for (QPushButton* b : in->findChildren<QPushButton*>())
    if (b->toolTip() == tip) return b;
  return nullptr;
}

void typeInto(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClicks(field, text);
}

class MacroEditorWalk : public MainPageTest {
 protected:
  void SetUp() override {
    MainPageTest::SetUp();
    ConnectionManager::resetForTests();
    TelnetConnectionManager::resetForTests();
    nav = new Navigator();
    nav->resize(1100, 800);
    nav->show();
  }
  void TearDown() override {
    delete nav;
    ConnectionManager::resetForTests();
    TelnetConnectionManager::resetForTests();
    MainPageTest::TearDown();
  }
  MacroEditorPage* editorOnTop() const { return qobject_cast<MacroEditorPage*>(nav->currentPage()); }

  Navigator* nav = nullptr;
};

TEST_F(MacroEditorWalk, ANewMacroFromTheMacrosTabIsSavedToTheLayoutAndRuns) {
  test::TcpLineFake device{test::TcpLineFake::Mode::FixedReply};
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
  const DeviceItem record = putRecord(text(layoutText({"p1:Lobby"}, 1000)));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = record;
  startDetached(nav->pushPage(page, args), QStringLiteral("device page"));
  ASSERT_TRUE(waitUntil([&] { return !page->loadingShown(); }));
  for (QToolButton* b : page->tabButtons())
    if (b->text() == "Macros") b->click();
  auto* library = qobject_cast<MacroLibraryPage*>(page->shownBody());
  ASSERT_TRUE(library);
  ASSERT_TRUE(waitUntil([&] { return !library->state()->loading(); }));
  ASSERT_TRUE(library->newMacroButton()->isEnabled());
  library->newMacroButton()->click();
  ASSERT_TRUE(waitUntil([&] { return editorOnTop() != nullptr; }));
  MacroEditorPage* editor = editorOnTop();
  EXPECT_EQ(editor->title(), "New Macro");

  typeInto(editor->nameField(), "Ping twice");
  const QList<QAction*> add = editor->addMenuButton()->menu()->actions();
  add[1]->trigger();  // "Add Wait"
  add[3]->trigger();  // "Add For Loop"
  EXPECT_EQ(editor->stepTitles(), (QStringList{"Wait 1000ms", "For loop: 8 times (?)"}));

  // A shorter wait, in its dialog.
  buttonWithTip(editor->stepItem(0), "Edit")->click();
  auto* wait = waitForDialog<DelayStepDialog>(editor);
  ASSERT_TRUE(wait);
  typeInto(wait->delayField(), "10");
  wait->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return editor->stepTitles().value(0) == "Wait 10ms"; }));

  // Open the loop, two rounds, one body step made a TCP send.
  buttonWithTip(editor->stepItem(1), "Expand")->click();
  ASSERT_TRUE(editor->openLoopBody());
  typeInto(editor->openLoopFields().value(0), "2");
  EXPECT_EQ(editor->state().steps[1]->loopCount, 2);
  editor->stepItem(1)->findChild<QPushButton*>("addBodyStep")->click();
  ASSERT_EQ(editor->openLoopBody()->count(), 1);
  buttonWithTip(editor->openLoopBody()->item(0), "Edit")->click();
  auto* chooser = waitForDialog<StepTypeChooser>(editor);
  ASSERT_TRUE(chooser);
  ASSERT_EQ(chooser->entries().size(), 10);
  chooser->entries()[7]->click();  // "TCP send"
  auto* send = waitForDialog<TcpSendStepDialog>(editor);
  ASSERT_TRUE(send);
  typeInto(send->payloadField(), "PING");
  QList<QLineEdit*> fields = send->findChildren<QLineEdit*>();
  ASSERT_EQ(fields.size(), 3);  // payload, target, port
  typeInto(fields[1], "127.0.0.1");
  typeInto(fields[2], QString::number(device.port()));
  send->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] {
    return editor->openLoopBody() && editor->openLoopBody()->item(0) &&
           editor->openLoopBody()->item(0)->findChild<QLabel*>("stepTitle")->text() == "TCP send";
  }));

  editor->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return nav->currentPage() == page; }));
  const std::shared_ptr<LayoutModel> layout = page->controller()->layout();
  ASSERT_EQ(layout->macros->size(), 1);
  const LayoutMacroPtr saved = layout->macros->first();
  EXPECT_EQ(saved->name, "Ping twice");
  ASSERT_EQ(saved->steps.size(), 2);
  EXPECT_EQ(saved->steps[0]->delayMs, 10);
  const MacroStepPtr loop = saved->steps[1];
  ASSERT_TRUE(loop->bodySteps);
  ASSERT_EQ(loop->bodySteps->size(), 1);
  EXPECT_EQ(loop->bodySteps->first()->stepType, "tcpSend");
  EXPECT_EQ(loop->bodySteps->first()->parameters->dump(),
            R"({"target":"127.0.0.1","port":)" + std::to_string(device.port()) + R"(,"payload":"PING"})");
  EXPECT_TRUE(page->controller()->showsSaveButton()) << "the layout waits for the device page's Save";

  // The engine runs what the editor saved.
  MacroEngine::Options options;
  options.variableManager = std::make_shared<VariableManager>();
  for (const LayoutMacroPtr& m : *layout->macros) options.macros.insert(m->id, m);
  options.deviceIp = QStringLiteral("127.0.0.1");
  MacroEnginePtr engine = MacroEngine::create(std::move(options));
  const QString macroId = saved->id;
  EXPECT_TRUE(run(engine->executeMacro(macroId)));
  EXPECT_TRUE(waitUntil([&] { return device.received() == "PINGPING"; })) << device.received().toStdString();
  engine->invalidate();
}

TEST_F(MacroEditorWalk, ASetVariableStepLeftInItsFirstDialogGoesAgain) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  layout->variables->push_back(
      std::make_shared<LayoutVariable>("lv", "Level", VariableType::number, std::make_shared<Json>(0)));
  MacroEditorArgs a;
  a.model = layout;
  auto* editor = new MacroEditorPage(std::move(a));
  startDetached(nav->pushPage(editor), QStringLiteral("editor"));
  const QList<QAction*> add = editor->addMenuButton()->menu()->actions();
  add[4]->trigger();  // "Add Set Variable"
  EXPECT_EQ(editor->state().steps.size(), 1);
  auto* first = waitForDialog<SetVariableStepDialog>(editor);
  ASSERT_TRUE(first);
  first->cancelButton()->click();
  ASSERT_TRUE(waitUntil([&] { return editor->openDialog() == nullptr; }));
  EXPECT_TRUE(editor->state().steps.isEmpty());

  add[4]->trigger();
  auto* second = waitForDialog<SetVariableStepDialog>(editor);
  ASSERT_TRUE(second);
  // The dialog's fields are the application's outlined fields, each label on
  // its outline; the value's label follows the operation.
  for (QComboBox* list : {second->destinationList(), second->operationList()}) {
    auto* frame = qobject_cast<FieldFrame*>(list->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined);
  }
  auto* valueFrame = qobject_cast<FieldFrame*>(second->valueField()->parentWidget());
  ASSERT_TRUE(valueFrame);
  EXPECT_EQ(valueFrame->label(), "Value (number or text)");
  const auto chooseOperation = [&](const char* key) {
    const int at = second->operationList()->findData(QString::fromLatin1(key));
    ASSERT_GE(at, 0) << key;
    second->operationList()->setCurrentIndex(at);
    Q_EMIT second->operationList()->activated(at);
  };
  chooseOperation("increment");
  EXPECT_EQ(valueFrame->label(), "Amount (default 1)");
  chooseOperation("set");
  EXPECT_EQ(valueFrame->label(), "Value (number or text)");
  typeInto(second->valueField(), "42");
  second->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return editor->stepTitles() == QStringList{"Set layout:Level = 42"}; }));

  // Editing it again and cancelling keeps it.
  buttonWithTip(editor->stepItem(0), "Edit")->click();
  auto* again = waitForDialog<SetVariableStepDialog>(editor);
  ASSERT_TRUE(again);
  again->cancelButton()->click();
  ASSERT_TRUE(waitUntil([&] { return editor->openDialog() == nullptr; }));
  EXPECT_EQ(editor->stepTitles(), QStringList{"Set layout:Level = 42"});
}

TEST_F(MacroEditorWalk, ATopLevelTcpStepOpensItsOwnDialogAndKeepsWhatItDoesNotShow) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  auto macro = LayoutMacro::fromJson(Json::parse(
      R"({"id":"m1","name":"Login","steps":[{"stepType":"tcpWaitFor",
          "condition":{"variableId":"v","operator":"equals","value":1},
          "parameters":{"pattern":"login:","stripAnsi":true,"timeoutMs":500}}]})"));
  MacroEditorArgs a;
  a.macro = macro;
  a.model = layout;
  LayoutMacroPtr result;
  a.onSaved = [&](LayoutMacroPtr m) { result = m; };
  auto* editor = new MacroEditorPage(std::move(a));
  startDetached(nav->pushPage(editor), QStringLiteral("editor"));
  EXPECT_EQ(editor->stepTitles(), QStringList{"TCP wait: login:"});
  buttonWithTip(editor->stepItem(0), "Edit")->click();
  auto* dialog = waitForDialog<TcpWaitForStepDialog>(editor);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->patternField()->text(), "login:");
  typeInto(dialog->patternField(), "user:");
  dialog->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return editor->stepTitles() == QStringList{"TCP wait: user:"}; }));
  editor->saveButton()->click();
  ASSERT_TRUE(result);
  const MacroStepPtr s = result->steps.first();
  EXPECT_EQ(s->stepType, "tcpWaitFor");
  ASSERT_TRUE(s->condition);
  EXPECT_EQ(s->parameters->dump(), R"({"pattern":"user:","timeoutMs":500,"stripAnsi":true})");
  EXPECT_EQ(macro->steps.first()->parameters->value("pattern", ""), "login:") << "the caller's macro is untouched";
}

TEST_F(MacroEditorWalk, DraggingAHandleMovesTheStepAndItsSelection) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  auto macro = LayoutMacro::fromJson(
      Json::parse(R"({"id":"m1","name":"M","steps":[{"delayMs":1},{"delayMs":2},{"delayMs":3}]})"));
  MacroEditorArgs a;
  a.macro = macro;
  a.model = layout;
  auto* editor = new MacroEditorPage(std::move(a));
  startDetached(nav->pushPage(editor), QStringLiteral("editor"));
  QTest::mouseClick(editor->stepItem(0), Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(editor->state().selectedIndex, 0);
  EXPECT_EQ(editor->hintLabel()->text(), "Selected step 1: new steps insert after it. Tap again to clear.");
  ASSERT_TRUE(waitUntil([&] { return editor->stepItem(2) && editor->stepItem(2)->isVisible(); }));

  QWidget* handle = editor->stepItem(0)->findChild<QWidget*>("dragHandle");
  macro_ui::ReorderColumn* list = editor->stepList();
  const QPoint below = handle->mapFrom(list, QPoint(10, list->height() - 2));
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(handle, below);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, below);
  EXPECT_EQ(editor->stepTitles(), (QStringList{"Wait 2ms", "Wait 3ms", "Wait 1ms"}));
  EXPECT_EQ(editor->state().selectedIndex, 2);
}

TEST_F(MacroEditorWalk, ABodyCommandEditedInTheCommandEditorBecomesOverridesAndLeavesGroupsAlone) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  layout->commands->push_back(LayoutCommand::fromJson(Json::parse(
      R"({"id":"c1","name":"Power","type":"custom","protocol":"tcp","payload":"50","payloadString":"P",
          "target":"127.0.0.1","port":9000})")));
  auto group = std::make_shared<ButtonGroup>("g1", "Group", nullptr, "P", nullptr, nullptr, Protocol::tcp,
                                             QStringLiteral("c1"));
  layout->buttonGroups->push_back(group);
  auto macro = LayoutMacro::fromJson(Json::parse(
      R"({"id":"m1","name":"M","steps":[{"loopType":"for","loopCount":1,
          "bodySteps":[{"commandId":"c1","parameters":{"note":"mine"},
                        "responseParsingRules":{"r":1}}]}]})"));
  MacroEditorArgs a;
  a.macro = macro;
  a.model = layout;
  QList<LayoutCommandPtr> opened;
  a.openCommandEditor = [&](StepCommandEditorRequest request) -> QCoro::Task<void> {
    opened << request.command;
    // As the command editor does on save: the group that shares the
    // command follows it.
    auto changed = std::make_shared<LayoutCommand>(*request.command);
    changed->port = 9100;
    (*request.model->buttonGroups)[0] = std::make_shared<ButtonGroup>(
        "g1", "Group", nullptr, "CHANGED", nullptr, nullptr, Protocol::tcp, QStringLiteral("c1"));
    request.onSaved(changed);
    co_return;
  };
  auto* editor = new MacroEditorPage(std::move(a));
  startDetached(nav->pushPage(editor), QStringLiteral("editor"));
  buttonWithTip(editor->stepItem(0), "Expand")->click();
  buttonWithTip(editor->openLoopBody()->item(0), "Edit")->click();
  ASSERT_TRUE(waitUntil([&] { return editor->state().steps[0]->bodySteps->first()->parameters->contains("port"); }));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first()->port, 9000);
  const MacroStepPtr body = editor->state().steps[0]->bodySteps->first();
  EXPECT_EQ(body->parameters->dump(), R"({"port":9100,"note":"mine"})");
  ASSERT_TRUE(body->responseParsingRules);
  EXPECT_EQ(layout->buttonGroups->first(), group);
  EXPECT_EQ(group->commandTemplate, "P");
  EXPECT_EQ(layout->commands->first()->port, 9000) << "the library command stays as it was";
}

TEST_F(MacroEditorWalk, TheForLoopDialogStepsAsideForTheCommandEditorAndItsCancelDropsTheEdit) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  layout->commands->push_back(LayoutCommand::fromJson(Json::parse(
      R"({"id":"c1","name":"Power","type":"custom","protocol":"tcp","payload":"50","payloadString":"P","port":9000})")));
  auto macro = LayoutMacro::fromJson(Json::parse(
      R"({"id":"m1","name":"M","steps":[{"loopType":"for","loopCount":1,"bodySteps":[
          {"loopType":"for","loopCount":2,"bodySteps":[{"commandId":"c1"}]}]}]})"));
  MacroEditorArgs a;
  a.macro = macro;
  a.model = layout;
  std::optional<bool> dialogShownMeanwhile;
  MacroEditorPage* editor = nullptr;
  a.openCommandEditor = [&](StepCommandEditorRequest request) -> QCoro::Task<void> {
    dialogShownMeanwhile = editor->openDialog() && editor->openDialog()->isVisible();
    auto changed = std::make_shared<LayoutCommand>(*request.command);
    changed->port = 9100;
    request.onSaved(changed);
    co_return;
  };
  editor = new MacroEditorPage(std::move(a));
  startDetached(nav->pushPage(editor), QStringLiteral("editor"));
  buttonWithTip(editor->stepItem(0), "Expand")->click();
  buttonWithTip(editor->openLoopBody()->item(0), "Edit")->click();
  auto* loopDialog = waitForDialog<ForLoopStepDialog>(editor);
  ASSERT_TRUE(loopDialog);
  EXPECT_EQ(loopDialog->rowTitles(), QStringList{"Command: Power"});
  loopDialog->editButtons().first()->click();
  ASSERT_TRUE(waitUntil([&] { return loopDialog->form().body.first()->parameters != nullptr; }));
  EXPECT_EQ(dialogShownMeanwhile, false);
  EXPECT_TRUE(loopDialog->isVisible()) << "back once the command editor has closed";
  EXPECT_EQ(loopDialog->form().body.first()->parameters->dump(), R"({"port":9100})");

  // The body chooser of the dialog offers no TCP steps.
  loopDialog->addBodyButton()->click();
  auto* chooser = waitForDialog<StepTypeChooser>(editor);
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->entries().size(), 6);
  chooser->reject();
  ASSERT_TRUE(waitUntil([&] { return editor->openDialog() == loopDialog; }));
  EXPECT_EQ(loopDialog->rowTitles(), (QStringList{"Command: Power", "Select step"}));

  loopDialog->cancelButton()->click();
  ASSERT_TRUE(waitUntil([&] { return editor->openDialog() == nullptr; }));
  const MacroStepPtr inner = editor->state().steps[0]->bodySteps->first();
  EXPECT_EQ(inner->bodySteps->size(), 1);
  EXPECT_EQ(inner->bodySteps->first()->parameters, nullptr);
}

// Every field of the settings cards is the application's outlined field with
// its label on the outline, and the fields of one row stand level: the
// trigger beside the interval, the loop's variable beside its numbers.
TEST_F(MacroEditorWalk, TheFieldsCarryTheirLabelsOnTheOutlineAndStandLevelInARow) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  MacroEditorArgs a;
  a.model = layout;
  auto* editor = new MacroEditorPage(std::move(a));
  startDetached(nav->pushPage(editor), QStringLiteral("editor"));
  editor->overlayToggle()->click();
  editor->state().showOverlay = true;
  editor->state().addMacroVariable();
  editor->addStep(MacroStepType::forLoop);
  editor->state().expandedLoopIndex = 0;
  editor->triggerList()->setCurrentIndex(1);
  Q_EMIT editor->triggerList()->activated(1);
  editor->refresh();
  const auto frameOf = [](QWidget* editorWidget) { return qobject_cast<FieldFrame*>(editorWidget->parentWidget()); };
  const auto fieldWithHint = [&](const QString& hint) -> QLineEdit* {
    for (QLineEdit* e : editor->findChildren<QLineEdit*>())
      if (FieldFrame* f = frameOf(e); f && f->hint() == hint) return e;
    return nullptr;
  };
  struct Expect {
    QWidget* field;
    const char* label;
  } const expected[] = {
      {editor->nameField(), "Macro Name"},
      {editor->triggerList(), "Trigger"},
      {editor->intervalField(), "Interval (s)"},
      {fieldWithHint(QStringLiteral("Running macro...")), "Overlay Message"},
      {fieldWithHint(QStringLiteral("Leave empty to wait until completion")), "Timeout (ms, optional)"},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.label);
    ASSERT_TRUE(e.field);
    FieldFrame* frame = frameOf(e.field);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlined);
    EXPECT_EQ(frame->label(), QString::fromUtf8(e.label));
  }
  ASSERT_TRUE(waitUntil([&] { return editor->intervalField()->isVisible() && editor->openLoopVariable(); }));
  const auto box = [&](QWidget* field) {
    QWidget* frame = field->parentWidget();
    return QRect(frame->mapTo(editor, QPoint(0, 0)), frame->size());
  };
  EXPECT_EQ(box(editor->intervalField()).top(), box(editor->triggerList()).top());
  EXPECT_EQ(box(editor->intervalField()).height(), box(editor->triggerList()).height());
  const QRect variable = box(editor->openLoopVariable());
  ASSERT_EQ(editor->openLoopFields().size(), 3);
  for (QLineEdit* number : editor->openLoopFields()) {
    EXPECT_EQ(box(number).top(), variable.top());
    EXPECT_EQ(box(number).height(), variable.height());
  }
}

TEST_F(MacroEditorWalk, TheSettingsCardsFollowTheirControlsAndBackDropsTheEdits) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  MacroEditorArgs a;
  a.model = layout;
  int saves = 0;
  a.onSaved = [&](LayoutMacroPtr) { ++saves; };
  auto* editor = new MacroEditorPage(std::move(a));
  auto* root = new Page();
  startDetached(nav->pushPage(root), QStringLiteral("root"));
  startDetached(nav->pushPage(editor), QStringLiteral("editor"));
  QPointer<MacroEditorPage> alive(editor);

  EXPECT_FALSE(editor->intervalField()->isVisibleTo(editor));
  editor->triggerList()->setCurrentIndex(1);
  Q_EMIT editor->triggerList()->activated(1);
  EXPECT_TRUE(editor->intervalField()->isVisibleTo(editor));
  EXPECT_TRUE(editor->state().disableIfInProgress) << "a new timer macro is not started twice";
  EXPECT_FALSE(editor->overlayBody()->isVisibleTo(editor));
  editor->overlayToggle()->click();
  EXPECT_TRUE(editor->overlayBody()->isVisibleTo(editor));

  editor->findChild<QPushButton*>("createMacroVariable")->click();
  QWidget* row = editor->findChild<QWidget*>("macroVariableRow");
  ASSERT_TRUE(row);
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
  QDialog* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = editor->openDialog()) != nullptr; }));
  const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
  ASSERT_EQ(fields.size(), 3);
  QStringList framed;
  for (FieldFrame* f : dialog->findChildren<FieldFrame*>()) {
    EXPECT_EQ(f->fieldStyle(), theme::FieldStyle::outlined) << f->label().toStdString();
    framed << f->label();
  }
  EXPECT_EQ(framed, (QStringList{"Name", "Initial value", "Maps to placeholder (optional)"}));
  typeInto(fields[0], "  ");
  typeInto(fields[1], " 42 ");
  typeInto(fields[2], "rowIndex");
  dialog->accept();
  ASSERT_TRUE(waitUntil([&] { return editor->openDialog() == nullptr; }));
  const MacroVariablePtr v = editor->state().variables.first();
  EXPECT_EQ(v->name, "var_1") << "a blank name keeps the old one";
  EXPECT_EQ(*v->initialValue, Json(42));
  EXPECT_EQ(v->placeholderName, "rowIndex");
  const QStringList texts = [&] {
    QStringList out;
    for (QLabel* l : editor->findChildren<QLabel*>()) out << l->text();
    return out;
  }();
  EXPECT_TRUE(texts.contains("Initial: 42  → {{rowIndex}}"));

  editor->addMenuButton()->menu()->actions()[1]->trigger();
  ASSERT_TRUE(run(nav->pop()));
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(layout->macros->isEmpty());
  EXPECT_TRUE(waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
}

// A step dialog's title is bold, and its fields reach across the dialog
// when it is wider than its content, not only across the content's width.
TEST(MacroStepDialogLook, TheWaitStepTitleIsBoldAndItsFieldFillsTheDialog) {
  DelayStepDialog dialog(QString::fromUtf8(macro_step_text::kWaitTitle), 500, nullptr);
  dialog.resize(480, 240);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QLabel* title = nullptr;
  for (QLabel* l : dialog.findChildren<QLabel*>())
    if (l->text() == QLatin1String(macro_step_text::kWaitTitle)) title = l;
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->font().bold());
  auto* content = dialog.findChild<QWidget*>(QStringLiteral("stepDialogContent"));
  ASSERT_TRUE(content);
  QWidget* row = dialog.delayField();
  while (row && row->parentWidget() != content) row = row->parentWidget();
  ASSERT_TRUE(row);
  // The field's row spans the title's width: the dialog less its margins.
  EXPECT_EQ(row->mapTo(&dialog, QPoint()).x(), title->mapTo(&dialog, QPoint()).x());
  EXPECT_EQ(row->mapTo(&dialog, QPoint(row->width(), 0)).x(), title->mapTo(&dialog, QPoint(title->width(), 0)).x());
}

}  // namespace
}  // namespace macro_editor_page_test
}  // namespace brelo::kx7::main_page_test
