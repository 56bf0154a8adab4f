#include "feature/devices/kx7/ui/main_page.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/persistence/layout_drafts.h"
#include "feature/devices/kx7/ui/command_library_page.h"
#include "feature/devices/kx7/ui/custom_command_page.h"
#include "feature/devices/kx7/ui/variables_page.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/layout_page_messages.h"
#include "feature/devices/kx7/ui/layout_unsaved_dialogs.h"
#include "widgets/shell/navigator.h"
#include "main_page_fixture.h"
#include "widgets/shell/message_bar.h"

namespace brelo::kx7::main_page_test {
namespace main_page_widget_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;

class MainPageWidgetTest : public MainPageTest {
 protected:
  void TearDown() override {
    delete page;
    MainPageTest::TearDown();
  }
  MainPage* openPage(const QString& stored) {
    const DeviceItem record = putRecord(stored);
    page = new MainPage();
    page->resize(1024, 700);
    page->show();
    RouteArgs args;
    args.deviceItem = record;
    page->start(args);
    EXPECT_TRUE(waitUntil([&] { return !page->loadingShown(); }));
    return page;
  }
  QStringList tabLabels() const {
    QStringList out;
    for (QToolButton* b : page->tabButtons()) out << b->text();
    return out;
  }
  QToolButton* tab(const QString& label) const {
    for (QToolButton* b : page->tabButtons())
      if (b->text() == label) return b;
    return nullptr;
  }
  MainPage* page = nullptr;
};

TEST_F(MainPageWidgetTest, OpensOnTheRecordWithItsTabsAndTheEditToggle) {
  openPage(text(layoutText({"p1:Lobby", "p2:Stage"}, 1000)));
  EXPECT_EQ(page->windowTitle(), "Panel 7");
  EXPECT_EQ(tabLabels(), (QStringList{"Lobby", "Stage", "Commands", "Macros", "Variables"}));
  EXPECT_TRUE(page->tabBar()->isVisibleTo(page));
  EXPECT_TRUE(tab("Lobby")->isChecked());
  EXPECT_EQ(page->shownBody()->objectName(), "layoutPage");
  EXPECT_TRUE(page->editToggle()->isVisibleTo(page->topBarActions()));
  EXPECT_EQ(page->editToggle()->toolTip(), "Enter Edit Mode");
  EXPECT_FALSE(page->saveButton()->isVisibleTo(page->topBarActions()));

  page->editToggle()->click();
  EXPECT_TRUE(page->controller()->globalEditController().value());
  EXPECT_EQ(page->editToggle()->toolTip(), "Exit Edit Mode");

  // A change brings up the save button; saving writes the record and hides it.
  page->controller()->onPageInsert(2);
  EXPECT_TRUE(page->saveButton()->isVisibleTo(page->topBarActions()));
  EXPECT_EQ(tabLabels().mid(0, 3), (QStringList{"Lobby", "Stage", "Page 3"}));
  page->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !page->saveButton()->isVisibleTo(page->topBarActions()); }));
  EXPECT_TRUE(store->stored(kDeviceId).contains("Page 3"));
  EXPECT_TRUE(page->controller()->globalEditController().value());  // saving stays in edit mode
}

// The editor's notice on a layout read beyond the geometry bounds says the
// stored layout keeps its values until a save: after the save it goes.
TEST_F(MainPageWidgetTest, TheBoundedLayoutNoticeGoesOnceTheLayoutIsSaved) {
  openPage(QStringLiteral(R"({"version":"1.0.0","canvasWidth":1920,"canvasHeight":1080,"lastModifiedEpochMs":1000,
    "pages":[{"id":"p1","name":"Main","canvasWidth":1e308,"canvasHeight":1080,"components":[
      {"type":"button","id":"b","text":"B","x":1e308,"y":20,"width":80,"height":40}]}]})"));
  auto* layoutPage = qobject_cast<LayoutPage*>(page->shownBody());
  ASSERT_TRUE(layoutPage);
  LayoutPlacementMessageBar* bar = layoutPage->messageBar();
  page->editToggle()->click();
  ASSERT_TRUE(waitUntil([&] { return bar->showing(); }));
  EXPECT_TRUE(bar->text().contains(QStringLiteral("The stored layout keeps its values until you save."))) << bar->text().toStdString();

  ASSERT_TRUE(run(page->controller()->edit().persistLayout(true)));
  EXPECT_FALSE(store->stored(kDeviceId).contains("1e+308")) << "the store holds the bounded values now";
  EXPECT_TRUE(waitUntil([&] { return !bar->text().contains(QStringLiteral("until you save")); })) << bar->text().toStdString();
  // Leaving and entering edit mode again does not bring it back.
  page->editToggle()->click();
  page->editToggle()->click();
  ASSERT_TRUE(page->controller()->globalEditController().value());
  EXPECT_FALSE(bar->text().contains(QStringLiteral("until you save"))) << bar->text().toStdString();
}

TEST_F(MainPageWidgetTest, TabsShowTheirBodiesAndALayoutPageLivesWhileItsKeyStays) {
  openPage(text(layoutText({"p1:Lobby", "p2:Stage"}, 1000)));
  QPointer<QWidget> lobby = page->shownBody();
  tab("Stage")->click();
  EXPECT_NE(page->shownBody(), lobby.data());
  EXPECT_EQ(static_cast<LayoutPage*>(page->shownBody())->args().pageId, "p2");
  tab("Lobby")->click();
  EXPECT_EQ(page->shownBody(), lobby.data());

  tab("Commands")->click();
  EXPECT_EQ(page->shownBody()->objectName(), "commandLibraryPanel");
  tab("Macros")->click();
  EXPECT_EQ(page->shownBody()->objectName(), "macroLibraryPanel");
  tab("Variables")->click();
  EXPECT_EQ(page->shownBody()->objectName(), "variablesPage");
  tab("Lobby")->click();
  ASSERT_EQ(page->shownBody()->objectName(), "layoutPage");
  // A library tab gave every page a new key: the layout page started afresh.
  EXPECT_EQ(page->livePage(page->controller()->pageKeys().value("p1")), page->shownBody());
  EXPECT_NE(page->shownBody(), lobby.data());
  EXPECT_TRUE(waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return lobby.isNull();
  }));
}

// A reload that fails puts an empty layout in place of the one on screen.
// The Variables tab, open at that moment, must show the new layout: the page
// it was built on is gone once the old layout pages are.
TEST_F(MainPageWidgetTest, AFailedReloadGivesTheOpenVariablesTabTheNewLayout) {
  const std::string vars = R"("variables":[{"id":"v1","name":"Level","type":"string","value":"a"}])";
  openPage(text(layoutText({"p1:Lobby"}, 1000, vars)));
  tab("Variables")->click();
  ASSERT_EQ(page->shownBody()->objectName(), "variablesPage");
  std::weak_ptr<LayoutModel> before = page->controller()->layout();

  LayoutStorage::setRecordReader([](const QString&) -> LayoutLoadOutcome { throw std::runtime_error("disk gone"); });
  page->controller()->device()->refresh.increment();
  ASSERT_TRUE(waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return page->controller()->layout() && page->controller()->layout() != before.lock();
  }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(page->shownBody()->objectName(), "variablesPage");
  auto* variables = static_cast<VariablesPage*>(page->shownBody());
  ASSERT_EQ(variables->controller()->layout(), page->controller()->layout().get());
  // The tab draws from what it now holds (a resize rebuilds it).
  page->resize(700, 700);
  QCoreApplication::processEvents();
  EXPECT_TRUE(variables->controller()->overview().ungrouped.isEmpty());
}

TEST_F(MainPageWidgetTest, LeavingWithUnsavedEditsAsksAndCancelKeepsThePage) {
  openPage(text(layoutText({"p1:Lobby"}, 1000)));
  page->controller()->edit().onEditModeEntered();
  page->controller()->onPageInsert(1);
  struct Case {
    const char* button;
    bool leaves;
  } cases[] = {{"Cancel", false}, {"Discard", true}};
  for (const auto& c : cases) {
    bool done = false;
    bool left = false;
    auto ask = [](MainPage* p, bool& d, bool& l) -> QCoro::Task<void> {
      l = co_await p->mayLeave();
      d = true;
    };
    auto task = ask(page, done, left);
    UnsavedLayoutDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      dialog = page->findChild<UnsavedLayoutDialog*>();
      return dialog && dialog->isVisible();
    })) << c.button;
    EXPECT_EQ(dialog->windowTitle(), "Leave layout?");
    QPushButton* button = c.leaves ? dialog->discardButton() : dialog->cancelButton();
    EXPECT_EQ(button->text(), c.button);
    button->click();
    ASSERT_TRUE(waitUntil([&] { return done; })) << c.button;
    EXPECT_EQ(left, c.leaves) << c.button;
    ASSERT_TRUE(waitUntil([&] { return page->findChild<UnsavedLayoutDialog*>() == nullptr; }));
  }
  // Discard restored the snapshot: the inserted page is gone.
  EXPECT_EQ(page->controller()->layout()->pages->size(), 1);
}

// A tool wrote the layout while the editor held unsaved edits: the save
// button asks, and the default answer writes nothing and keeps the edits.
TEST_F(MainPageWidgetTest, TheSaveButtonAsksBeforeWritingOverAToolsWrite) {
  const QString stored = text(layoutText({"p1:Lobby"}, 1000));
  const QString toolWrote = text(layoutText({"p1:Lobby", "p9:From the tool"}, 5000));
  for (const char* answer : {"Enter", "Overwrite their changes"}) {
    SCOPED_TRACE(answer);
    delete page;
    openPage(stored);
    page->editToggle()->click();
    page->controller()->onPageInsert(1);
    ASSERT_TRUE(run(LayoutStorage::saveLayoutJsonCoalesced(page->controller()->record(), toolWrote)));
    page->saveButton()->click();
    LayoutConflictDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      dialog = page->findChild<LayoutConflictDialog*>();
      return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowTitle().toStdString(), layout_edit_texts::kConflictTitle);
    EXPECT_EQ(dialog->message().toStdString(),
              std::string(layout_edit_texts::kConflictMessagePrefix) + "1 page added" +
                  layout_edit_texts::kConflictMessageSuffix);
    EXPECT_EQ(dialog->keepEditingButton()->text().toStdString(), layout_edit_texts::kConflictKeepEditing);
    EXPECT_EQ(dialog->takeStoredButton()->text().toStdString(), layout_edit_texts::kConflictTakeStored);
    EXPECT_EQ(dialog->writeOverButton()->text().toStdString(), layout_edit_texts::kConflictWriteOver);
    const bool writeOver = std::string_view(answer) != "Enter";
    if (writeOver) {
      dialog->writeOverButton()->click();
    } else {
      // The default button is the one that keeps editing.
      EXPECT_TRUE(dialog->keepEditingButton()->isDefault());
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(dialog, &enter);
    }
    ASSERT_TRUE(waitUntil([&] { return page->findChild<LayoutConflictDialog*>() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return page->saveButton()->isVisibleTo(page->topBarActions()) != writeOver; }));
    const QString now = LayoutStorage::storedText(page->controller()->record());
    EXPECT_EQ(now.contains("From the tool"), !writeOver);
    EXPECT_EQ(now.contains("Page 2"), writeOver);
    EXPECT_EQ(page->controller()->layout()->pages->size(), 2) << "the edits stay in the editor";
  }
}

// Edits kept aside at a signal, then a tool wrote the layout: the draft's
// question says so, and the restored edits are asked about before a save.
TEST_F(MainPageWidgetTest, TheDraftQuestionSaysTheLayoutChangedSinceAndItsSaveAsks) {
  run(DeviceData::initDatabase());
  const QString stored = text(layoutText({"p1:Lobby"}, 1000));
  auto draft = LayoutModel::fromJson(Json::parse(layoutText({"p1:Kept aside"}, 1000)));
  LayoutDrafts::keep(kDeviceId, *draft, stored);
  openPage(text(layoutText({"p1:Lobby", "p9:From the tool"}, 5000)));
  RestoreDraftDialog* offer = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    offer = page->findChild<RestoreDraftDialog*>();
    return offer && offer->isVisible();
  }));
  EXPECT_EQ(offer->message().toStdString(), std::string(layout_edit_texts::kRestoreDraftMessage) + "\n\n" +
                                                layout_edit_texts::kDraftChangedPrefix + "1 page added" +
                                                layout_edit_texts::kDraftChangedSuffix);
  offer->restoreButton()->click();
  ASSERT_TRUE(waitUntil([&] { return page->saveButton()->isVisibleTo(page->topBarActions()); }));
  EXPECT_EQ(page->controller()->layout()->pages->at(0)->name, "Kept aside");

  page->saveButton()->click();
  LayoutConflictDialog* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    dialog = page->findChild<LayoutConflictDialog*>();
    return dialog && dialog->isVisible();
  }));
  dialog->reject();
  ASSERT_TRUE(waitUntil([&] { return page->findChild<LayoutConflictDialog*>() == nullptr; }));
  EXPECT_TRUE(LayoutStorage::storedText(page->controller()->record()).contains("From the tool"));
  EXPECT_TRUE(page->saveButton()->isVisibleTo(page->topBarActions()));
}

TEST_F(MainPageWidgetTest, TheRecoveryBannerShowsTheIssueCountAndCanBeDismissed) {
  const std::string broken =
      R"({"version":"1.0.0","pages":[{"id":"p1","name":"One","components":[{"type":"button","id":"b1","x":0,"y":0,"width":10,"height":10,"text":"B","commandId":"gone"}]}]})";
  openPage(text(broken));
  ASSERT_TRUE(page->banner()->isVisibleTo(page));
  const QString expected = QStringLiteral("Layout has %1 issue(s). Open recovery to fix or scrap broken parts.")
                               .arg(page->controller()->recoveryIssueCount());
  EXPECT_EQ(page->banner()->findChild<QLabel*>("recoveryBannerText")->text(), expected);
  auto* dismiss = page->banner()->findChild<QToolButton*>("recoveryBannerDismiss");
  EXPECT_EQ(dismiss->toolTip(), "Dismiss");
  dismiss->click();
  ASSERT_TRUE(waitUntil([&] { return !page->banner()->isVisibleTo(page); }));
}

TEST_F(MainPageWidgetTest, APageTabOpensItsMenuOnlyInEditMode) {
  openPage(text(layoutText({"p1:Lobby", "p2:Stage"}, 1000)));
  auto openMenuOn = [&](const QString& label) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), tab(label)->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(tab(label), &event);
    return page->findChild<QMenu*>("pageMenu");
  };
  EXPECT_EQ(openMenuOn("Stage"), nullptr);
  page->editToggle()->click();
  QMenu* menu = openMenuOn("Stage");
  ASSERT_NE(menu, nullptr);
  QAction* insertBefore = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "Insert Page Before") insertBefore = a;
  ASSERT_NE(insertBefore, nullptr);
  insertBefore->trigger();
  menu->close();
  EXPECT_EQ(tabLabels().mid(0, 3), (QStringList{"Lobby", "Page 3", "Stage"}));
}

TEST_F(MainPageWidgetTest, SaveMessagesWaitForTheBarInFrontOfThem) {
  openPage(text(layoutText({"p1:Lobby"}, 1000)));
  page->showMessage(QStringLiteral("Layout saved"));
  page->showMessage(QStringLiteral("Error saving layout"));
  EXPECT_EQ(page->messageBar()->text(), "Layout saved");
  EXPECT_EQ(page->queuedMessages(), QStringList{"Error saving layout"});
  // A bar closed early lets the next one in.
  page->context()->clearMessages();
  ASSERT_TRUE(waitUntil([&] { return page->messageBar()->text() == "Error saving layout"; }));
  EXPECT_TRUE(page->queuedMessages().isEmpty());
}

TEST_F(MainPageWidgetTest, WithoutTheEditToggleAllowedTheToggleIsAbsent) {
  const QString data = jsonEncode(Json{{"installer",
                                        {{"userLock", true},
                                         {"lockedFunctions",
                                          {{"layout", {{"lockEditToggle", {{"name", "t"}, {"enabled", true}}}}}}}}}});
  const DeviceItem record = putRecord(text(layoutText({"p1:Lobby"}, 1000)), kDeviceId, data);
  page = new MainPage();
  page->show();
  RouteArgs args;
  args.deviceItem = record;
  page->start(args);
  ASSERT_TRUE(waitUntil([&] { return !page->loadingShown(); }));
  EXPECT_FALSE(page->editToggle()->isVisibleTo(page->topBarActions()));
  EXPECT_TRUE(page->menuButton()->isVisibleTo(page->topBarActions()));
}

}  // namespace
}  // namespace main_page_widget_test
}  // namespace brelo::kx7::main_page_test

namespace brelo::kx7::main_page_test {
namespace main_page_widget_test {

namespace {

// The Commands tab reaches the real command editor: a new command saved there
// lands in the page's layout, which then asks to be saved; the editor carries
// its test tools.
TEST_F(MainPageTest, NewCommandFromTheLibraryOpensTheEditorAndLandsInTheLayout) {
  const DeviceItem record = putRecord(text(layoutText({"p1:Lobby"}, 1000)));
  Navigator nav;
  nav.resize(1100, 760);
  nav.show();
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = record;
  startDetached(nav.pushPage(page, args), QStringLiteral("device page"));
  ASSERT_TRUE(waitUntil([&] { return !page->loadingShown(); }));
  QToolButton* commands = nullptr;
  for (QToolButton* b : page->tabButtons())
    if (b->text() == "Commands") commands = b;
  ASSERT_TRUE(commands);
  commands->click();
  auto* library = qobject_cast<CommandLibraryPage*>(page->shownBody());
  ASSERT_TRUE(library);
  ASSERT_TRUE(library->newCommandButton()->isEnabled());
  library->newCommandButton()->click();
  CustomCommandPage* editor = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (editor = qobject_cast<CustomCommandPage*>(nav.currentPage())) != nullptr; }));
  ASSERT_TRUE(editor->testSection()) << "the test tools sit beside the form";
  const qsizetype before = page->controller()->layout()->commands->size();
  editor->form().setText(CommandForm::Field::name, "Power on");
  editor->form().setText(CommandForm::Field::target, "127.0.0.1");
  editor->form().setText(CommandForm::Field::port, "4999");
  editor->form().setText(CommandForm::Field::payload, "PWR ON");
  editor->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == page; }));
  ASSERT_EQ(page->controller()->layout()->commands->size(), before + 1);
  EXPECT_EQ(page->controller()->layout()->commands->last()->name, QString("Power on"));
  EXPECT_TRUE(page->saveButton()->isVisibleTo(page->topBarActions()));
}

}  // namespace
}  // namespace main_page_widget_test
}  // namespace brelo::kx7::main_page_test
