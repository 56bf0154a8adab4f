#include <QCoreApplication>

#include "main_page_fixture.h"

namespace brelo::kx7::main_page_test {
namespace main_page_tabs_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;

// Record data with the user lock on and these keys locked.
QString lockedData(const QStringList& keys) {
  Json locked = Json::object();
  // The groups the KX-7 device lists its lockable functions under.
  const QStringList deviceProperties{"canvasSettings", "tcpConnections", "httpSessions"};
  for (const QString& k : keys) {
    const std::string group = deviceProperties.contains(k) ? "deviceProperties" : "layout";
    locked[group][k.toStdString()] = Json{{"name", k.toStdString()}, {"enabled", true}, {"parent", group}};
  }
  return jsonEncode(Json{{"installer", {{"userLock", true}, {"userLockPassword", ""}, {"lockedFunctions", locked}}}});
}

QStringList labels(const QList<MainPageTabItem>& items) {
  QStringList out;
  for (const auto& i : items) out << i.label;
  return out;
}

QStringList pageIds(const LayoutModel& layout) {
  QStringList out;
  for (const auto& p : *layout.pages) out << p->id;
  return out;
}

TEST_F(MainPageTest, TabsFollowThePagesAndTheUserLock) {
  struct Case {
    const char* what;
    QStringList pages;
    QStringList locked;
    QStringList tabs;
    bool bar;
  } cases[] = {
      {"nothing locked", {"p1:One", "p2:Two"}, {}, {"One", "Two", "Commands", "Macros", "Variables"}, true},
      {"one page, all libraries locked",
       {"p1:One"},
       {"commandsBottomNav", "macrosBottomNav", "variablesBottomNav"},
       {"One"},
       false},
      {"one page, commands left", {"p1:One"}, {"macrosBottomNav", "variablesBottomNav"}, {"One", "Commands"}, true},
      {"commands locked", {"p1:One", "p2:Two"}, {"commandsBottomNav"}, {"One", "Two", "Macros", "Variables"}, true},
  };
  for (const auto& c : cases) {
    FakeView v;
    MainPageController& page =
        open(putRecord(text(layoutText(c.pages, 1000)), kDeviceId, c.locked.isEmpty() ? QString() : lockedData(c.locked)), v);
    EXPECT_EQ(labels(page.tabItems()), c.tabs) << c.what;
    EXPECT_EQ(page.showsTabBar(), c.bar) << c.what;
    page.dispose();
  }
}

TEST_F(MainPageTest, SelectingALibraryTabWithAnEarlierTabLockedOpensTheRightLibrary) {
  MainPageController& page =
      open(putRecord(text(layoutText({"p1:One", "p2:Two"}, 1000)), kDeviceId, lockedData({"commandsBottomNav"})));
  const QString key = page.pageKeys().value("p1");
  page.selectTab(2);  // P = 2 pages: the Macros tab
  EXPECT_TRUE(page.showMacroLibrary());
  EXPECT_FALSE(page.showCommandLibrary());
  EXPECT_EQ(page.selectedTabIndex(), 2);
  EXPECT_TRUE(page.edit().session().isActive());
  EXPECT_NE(page.pageKeys().value("p1"), key);  // layout pages start afresh afterwards

  page.selectTab(1);
  EXPECT_FALSE(page.showMacroLibrary());
  EXPECT_EQ(page.currentPageIndex(), 1);
  EXPECT_EQ(page.selectedTabIndex(), 1);
}

TEST_F(MainPageTest, PageJumpsShowTheNamedPageAndLeaveTheLibraries) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One", "p2:Two"}, 1000))));
  page.selectTab(4);  // Variables
  ASSERT_TRUE(page.showVariablesPage());
  EXPECT_TRUE(page.goToOperationPage("p2"));
  EXPECT_FALSE(page.showVariablesPage());
  EXPECT_EQ(page.currentPageIndex(), 1);
  EXPECT_FALSE(page.goToOperationPage("missing"));
  EXPECT_EQ(page.currentPageIndex(), 1);
  view.shown = false;
  EXPECT_FALSE(page.goToOperationPage("p1"));
  EXPECT_EQ(page.currentPageIndex(), 1);
}

TEST_F(MainPageTest, InsertingBeforeTheShownPageKeepsItShown) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One", "p2:Two", "p3:Three"}, 1000))));
  page.selectTab(1);
  page.onPageInsert(0);
  EXPECT_EQ(page.layout()->pages->size(), 4);
  EXPECT_EQ(page.layout()->pages->at(0)->name, "Page 4");
  EXPECT_EQ(page.shownPage()->id, "p2");
  EXPECT_TRUE(page.showsSaveButton());
  page.onPageInsert(99);  // past the end appends
  EXPECT_EQ(page.layout()->pages->last()->name, "Page 5");
  EXPECT_EQ(page.shownPage()->id, "p2");
  EXPECT_TRUE(page.pageKeys().contains(page.layout()->pages->last()->id));
}

TEST_F(MainPageTest, DeletingAPageKeepsASensiblePageShown) {
  struct Case {
    const char* what;
    int shown;
    QString deleted;
    QString shownAfter;
  } cases[] = {
      {"the shown first page", 0, "p1", "p2"},
      {"the shown last page", 2, "p3", "p2"},
      {"a page before the shown one", 2, "p1", "p3"},
      {"a page after the shown one", 0, "p2", "p1"},
  };
  for (const auto& c : cases) {
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:One", "p2:Two", "p3:Three"}, 1000))), v);
    page.selectTab(c.shown);
    const int revision = page.layoutRevision();
    page.onPageDelete(c.deleted);
    EXPECT_EQ(page.shownPage()->id, c.shownAfter) << c.what;
    EXPECT_FALSE(page.pageKeys().contains(c.deleted)) << c.what;
    EXPECT_EQ(page.layoutRevision(), revision + 1) << c.what;
    EXPECT_TRUE(page.showsSaveButton()) << c.what;
    page.dispose();
  }
}

TEST_F(MainPageTest, TheLastPageCannotBeDeleted) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000))));
  page.edit().onEditModeEntered();
  for (const auto& item : page.pageMenuItems(0)) EXPECT_NE(item.action, PageMenuItem::Action::remove);
  view.deleteAnswer = true;
  run(page.confirmPageDelete("p1"));
  page.onPageDelete("p1");
  EXPECT_EQ(page.layout()->pages->size(), 1);
  EXPECT_TRUE(view.asked.isEmpty());
}

TEST_F(MainPageTest, DeletingAfterConfirmationOnlyWhileThePageIsShown) {
  struct Case {
    std::optional<bool> answer;
    bool shownWhenAnswered;
    bool deleted;
  } cases[] = {{true, true, true}, {false, true, false}, {std::nullopt, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    FakeView v;
    const std::string page1 = R"({"id":"p1","name":"One","components":[)"
                              R"({"type":"text","id":"t1","x":0,"y":0,"width":10,"height":10,"text":"A"}]})";
    MainPageController& page = open(
        putRecord(text(R"({"version":"1.0.0","pages":[)" + page1 + R"(,{"id":"p2","name":"Two","components":[]}]})")), v);
    v.deleteAnswer = c.answer;
    // The page closes while the question is open.
    if (!c.shownWhenAnswered) v.shown = false;
    run(page.confirmPageDelete("p1"));
    EXPECT_EQ(v.asked, QStringList{"delete:One:1"});
    EXPECT_EQ(page.layout()->getPageById("p1") == nullptr, c.deleted);
    v.shown = true;
    page.dispose();
  }
}

TEST_F(MainPageTest, MovingPagesKeepsTheShownPageShown) {
  struct Case {
    const char* what;
    int shown;
    int from;
    int to;
    QStringList order;
    int shownAfter;
  } cases[] = {
      {"the shown page to the end", 0, 0, 3, {"p2", "p3", "p4", "p1"}, 3},
      {"a page across the shown one, forward", 2, 0, 3, {"p2", "p3", "p4", "p1"}, 1},
      {"a page across the shown one, back", 1, 3, 0, {"p4", "p1", "p2", "p3"}, 2},
      {"a target past the end is clamped", 1, 1, 40, {"p1", "p3", "p4", "p2"}, 3},
      {"onto itself changes nothing", 1, 2, 2, {"p1", "p2", "p3", "p4"}, 1},
  };
  for (const auto& c : cases) {
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:1", "p2:2", "p3:3", "p4:4"}, 1000))), v);
    page.selectTab(c.shown);
    const QString shownId = page.shownPage()->id;
    const auto keys = page.pageKeys();
    const int revision = page.layoutRevision();
    page.onPageReorder(c.from, c.to);
    EXPECT_EQ(pageIds(*page.layout()), c.order) << c.what;
    EXPECT_EQ(page.currentPageIndex(), c.shownAfter) << c.what;
    EXPECT_EQ(page.shownPage()->id, shownId) << c.what;
    EXPECT_EQ(page.pageKeys(), keys) << c.what;
    EXPECT_EQ(page.layoutRevision(), revision) << c.what;
    EXPECT_EQ(page.showsSaveButton(), c.from != c.to) << c.what;
    page.dispose();
  }
}

TEST_F(MainPageTest, PageMenuOffersMovesAndDeleteOnlyWhereTheyApply) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One", "p2:Two", "p3:Three"}, 1000))));
  auto describe = [&](int index) {
    QStringList out;
    for (const auto& item : page.pageMenuItems(index)) out << item.text + (item.enabled ? "" : " (off)");
    return out;
  };
  EXPECT_EQ(describe(0), (QStringList{"Rename Page", "Insert Page Before", "Insert Page After", "Duplicate Page",
                                      "Move to start (off)", "Move to end", "Move Left (off)", "Move Right",
                                      "Delete Page"}));
  EXPECT_EQ(describe(2).mid(4, 4), (QStringList{"Move to start", "Move to end (off)", "Move Left", "Move Right (off)"}));
  // Outside edit mode the menu does nothing.
  page.runPageMenuItem(0, PageMenuItem::Action::moveToEnd);
  EXPECT_EQ(pageIds(*page.layout()), (QStringList{"p1", "p2", "p3"}));
  page.edit().onEditModeEntered();
  page.runPageMenuItem(0, PageMenuItem::Action::moveToEnd);
  EXPECT_EQ(pageIds(*page.layout()), (QStringList{"p2", "p3", "p1"}));
  // A move whose condition no longer holds is refused.
  page.runPageMenuItem(2, PageMenuItem::Action::moveRight);
  EXPECT_EQ(pageIds(*page.layout()), (QStringList{"p2", "p3", "p1"}));
}

TEST_F(MainPageTest, RenamingTakesTheTrimmedNameAndIgnoresABlankOne) {
  struct Case {
    std::optional<QString> answer;
    QString name;
    bool session;
  } cases[] = {{QStringLiteral("  Lobby  "), "Lobby", true}, {QStringLiteral("   "), "One", false}, {std::nullopt, "One", false}};
  for (const auto& c : cases) {
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000))), v);
    v.nameAnswer = c.answer;
    run(page.onPageRename(0));
    EXPECT_EQ(v.asked, QStringList{"rename:One"});
    EXPECT_EQ(page.layout()->pages->at(0)->name, c.name);
    EXPECT_EQ(page.edit().session().isActive(), c.session);
    EXPECT_EQ(page.showsSaveButton(), c.session);
    page.dispose();
  }
}

TEST_F(MainPageTest, ADuplicateGetsItsOwnVariablesAndIsShown) {
  const std::string page1 = R"({"id":"p1","name":"One","components":[)"
                            R"({"type":"text","id":"t1","x":0,"y":0,"width":10,"height":10,"text":"A","variableId":"v1"}]})";
  const std::string doc = R"({"version":"1.0.0","pages":[)" + page1 +
                          R"(],"variables":[{"id":"v1","name":"T","type":"string","value":"A","pageId":"p1","componentId":"t1"}]})";
  MainPageController& page = open(putRecord(text(doc)));
  page.onPageDuplicate(0);
  ASSERT_EQ(page.layout()->pages->size(), 2);
  EXPECT_EQ(page.currentPageIndex(), 1);
  const OperationPagePtr copy = page.layout()->pages->at(1);
  EXPECT_EQ(copy->name, "One copy");
  ASSERT_EQ(copy->components.size(), 1);
  const QString copyId = copy->components.at(0)->id;
  bool found = false;
  for (const auto& variable : *page.layout()->variables)
    if (variable->componentId == copyId && variable->id != "v1") found = true;
  EXPECT_TRUE(found);
  EXPECT_TRUE(page.variableListenerHost().listenedIds().size() >= 2);
  EXPECT_TRUE(page.pageKeys().contains(copy->id));
  EXPECT_TRUE(page.showsSaveButton());
}

TEST_F(MainPageTest, ConfigurePagesCarriesTheResultOverAndFollowsTheShownPage) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One", "p2:Two", "p3:Three"}, 1000))));
  page.edit().onEditModeEntered();
  page.selectTab(1);
  ConfigurePagesDialogResult result;
  result.draftLayout = std::shared_ptr<LayoutModel>(cloneLayoutForPageEditing(*page.layout()));
  result.draftLayout->removePage("p1");
  result.draftLayout->reorderPagesById({"p3", "p2"});
  result.orderedPageIds = {"p3", "p2"};
  result.pageNamesById = {{"p3", "Three"}, {"p2", "Second"}};
  view.configureAnswer = result;
  const int revision = page.layoutRevision();
  run(page.runMenuEntry(KebabMenu::pageNames));
  EXPECT_EQ(view.asked, QStringList{"configure:p2"});
  EXPECT_EQ(pageIds(*page.layout()), (QStringList{"p3", "p2"}));
  EXPECT_EQ(page.shownPage()->id, "p2");
  EXPECT_EQ(page.shownPage()->name, "Second");
  EXPECT_FALSE(page.pageKeys().contains("p1"));
  EXPECT_EQ(page.layoutRevision(), revision + 1);
  EXPECT_TRUE(page.showsSaveButton());
}

TEST_F(MainPageTest, DevicePageMenuEntriesFollowTheirConditions) {
  const std::string broken =
      R"("pages":[{"id":"p1","name":"One","components":[{"type":"button","id":"b1","x":0,"y":0,"width":10,"height":10,"text":"B","commandId":"gone"}]}])";
  auto names = [](const QList<KebabMenu>& entries) {
    QStringList out;
    for (KebabMenu e : entries) out << kebabMenuText(e);
    return out;
  };
  {
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000))), v);
    EXPECT_EQ(names(page.menuEntries()), (QStringList{"TCP / Telnet Connections", "HTTP Sessions", "Feedback Settings",
                                                      "Layout recovery\u2026", "Sync", "About"}));
    page.edit().onEditModeEntered();
    EXPECT_EQ(names(page.menuEntries()),
              (QStringList{"TCP / Telnet Connections", "HTTP Sessions", "Canvas Settings", "Feedback Settings",
                           "Configure Pages", "Layout recovery\u2026", "Sync", "About"}));
    page.selectTab(1);  // a library tab hides the feedback settings
    EXPECT_FALSE(page.menuEntries().contains(KebabMenu::feedbackSettings));
    page.dispose();
  }
  {
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000)), kDeviceId,
                                              lockedData({"tcpConnections", "httpSessions", "canvasSettings",
                                                          "feedbackBubblesToggle", "layoutRecovery", "lockEditToggle"})),
                                    v);
    page.edit().onEditModeEntered();
    EXPECT_EQ(names(page.menuEntries()), (QStringList{"Configure Pages", "Sync", "About"}));
    EXPECT_FALSE(page.showsEditToggle());
    page.dispose();
  }
  {
    // Recovery issues: the banner shows until dismissed; the menu brings it back.
    FakeView v;
    MainPageController& page = open(putRecord(text(R"({"version":"1.0.0",)" + broken + "}")), v);
    EXPECT_GT(page.recoveryIssueCount(), 0);
    EXPECT_TRUE(page.showsRecoveryBanner());
    EXPECT_TRUE(page.recoveryBannerText().startsWith("Layout has "));
    EXPECT_TRUE(page.recoveryBannerText().endsWith(" issue(s). Open recovery to fix or scrap broken parts."));
    EXPECT_FALSE(page.menuEntries().contains(KebabMenu::showLayoutHelperBanner));
    run(page.dismissRecoveryBanner());
    EXPECT_FALSE(page.showsRecoveryBanner());
    EXPECT_TRUE(page.menuEntries().contains(KebabMenu::showLayoutHelperBanner));
    run(page.runMenuEntry(KebabMenu::showLayoutHelperBanner));
    EXPECT_TRUE(page.showsRecoveryBanner());
    page.dispose();
  }
  {
    // Without issues a dismissed banner has nothing to bring back.
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000))), v);
    EXPECT_EQ(page.recoveryIssueCount(), 0);
    run(page.dismissRecoveryBanner());
    EXPECT_FALSE(page.menuEntries().contains(KebabMenu::showLayoutHelperBanner));
    page.dispose();
  }
}

TEST_F(MainPageTest, CanvasSettingsReapplyTheZoomOnlyWhenTheDefaultZoomChanged) {
  struct Case {
    const char* what;
    const char* metadata;
    int zoomApplied;
  } cases[] = {
      {"guides only", R"({"canvasGuides":{"showRuler":false,"deviceIds":[]}})", 0},
      {"default zoom", R"({"canvasZoom":{"wheelZoomEnabled":false,"defaultZoom":0.75}})", 1},
  };
  for (const auto& c : cases) {
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000))), v);
    page.edit().onEditModeEntered();
    const std::string metadata = c.metadata;
    v.canvasChange = [&page, metadata] { page.layout()->metadata = std::make_shared<Json>(Json::parse(metadata)); };
    v.canvasAnswer = true;
    run(page.runMenuEntry(KebabMenu::canvasSettings));
    EXPECT_EQ(v.asked, QStringList{"canvas:p1"}) << c.what;
    EXPECT_EQ(v.zoomApplied, c.zoomApplied) << c.what;
    EXPECT_TRUE(page.showsSaveButton()) << c.what;
    page.dispose();
  }
}

TEST_F(MainPageTest, RecoveryFocusShowsTheTargetPageAndAsksItsLayoutPage) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One", "p2:Two"}, 1000))));
  page.selectTab(3);  // Macros
  view.wizardAnswer.focusTarget = LayoutRecoveryFocusTarget{QStringLiteral("p2"), QStringLiteral("b9")};
  run(page.openLayoutRecoveryWizard());
  EXPECT_FALSE(page.showMacroLibrary());
  EXPECT_EQ(page.currentPageIndex(), 1);
  EXPECT_FALSE(page.showsSaveButton());  // the wizard changed nothing
  ASSERT_TRUE(waitUntil([&] { return !view.focused.isEmpty(); }));
  EXPECT_EQ(view.focused, QStringList{page.pageKeys().value("p2") + "/b9"});
}

class SyncTest : public MainPageTest {
 protected:
  MainPageController& openWithSync(const std::string& metadata, const std::string& macro,
                                   std::shared_ptr<AsyncLatch> gate = nullptr) {
    const std::string extra =
        R"("commands":[{"id":"c1","name":"Sync step","type":"custom","protocol":"tcp","payload":"x","target":"127.0.0.1","port":1}],)"
        R"("macros":[)" + macro + "]" + (metadata.empty() ? std::string() : "," + metadata);
    MainPageController::Options options;
    options.macroServices.queueCommand = [this, gate](LayoutCommandPtr command, std::optional<QString>,
                                                      std::optional<qint64>) -> QCoro::Task<QString> {
      sent << command->id;
      if (gate) co_await gate->wait();
      if (failCommand) throw std::runtime_error("no answer");
      co_return QString();
    };
    return open(putRecord(text(layoutText({"p1:One"}, 1000, extra))), view, options);
  }
  QStringList sent;
  bool failCommand = false;
};

TEST_F(SyncTest, SyncReportsAMissingMacroOrItsResult) {
  const std::string macro = R"({"id":"m1","name":"Sync","steps":[{"stepType":"command","commandId":"c1"}]})";
  struct Case {
    const char* what;
    std::string metadata;
    bool fail;
    QString bar;
  } cases[] = {
      {"no id", "", false, "No Sync macro defined"},
      {"empty id", R"("metadata":{"syncMacroId":""})", false, "No Sync macro defined"},
      {"unknown id", R"("metadata":{"syncMacroId":"zz"})", false, "Sync macro not found"},
      {"runs", R"("metadata":{"syncMacroId":"m1"})", false, "Sync completed"},
      {"fails", R"("metadata":{"syncMacroId":"m1"})", true, "Sync failed"},
  };
  for (const auto& c : cases) {
    view = FakeView();
    failCommand = c.fail;
    MainPageController& page = openWithSync(c.metadata, macro);
    run(page.runMenuEntry(KebabMenu::sync));
    EXPECT_EQ(view.bars, QStringList{c.bar}) << c.what;
    EXPECT_EQ(view.overlaysShown, 0) << c.what;
    page.dispose();
  }
}

TEST_F(SyncTest, TheOverlayGoesAfterItsTimeoutWhileTheMacroStillRuns) {
  auto gate = std::make_shared<AsyncLatch>();
  const std::string macro =
      R"({"id":"m1","name":"Sync","showOverlay":true,"overlayTimeoutMs":30,"steps":[{"stepType":"command","commandId":"c1"}]})";
  MainPageController& page = openWithSync(R"("metadata":{"syncMacroId":"m1"})", macro, gate);
  bool finished = false;
  auto sync = [](MainPageController& p, bool& done) -> QCoro::Task<void> {
    co_await p.runSyncMacro();
    done = true;
  };
  auto task = sync(page, finished);
  ASSERT_EQ(view.overlay, QString("Running sync..."));
  ASSERT_TRUE(waitUntil([&] { return !view.overlay.has_value(); }));
  EXPECT_FALSE(finished);
  EXPECT_EQ(sent, QStringList{"c1"});
  gate->open();
  ASSERT_TRUE(waitUntil([&] { return finished; }));
  EXPECT_EQ(view.bars, QStringList{"Sync completed"});
  EXPECT_FALSE(view.overlay.has_value());
}

TEST_F(SyncTest, AnOverlayWithoutTimeoutStaysUntilTheMacroEndsEvenWhenItFails) {
  const std::string macro =
      R"({"id":"m1","name":"Sync","showOverlay":true,"overlayMessage":"Pulling state","steps":[{"stepType":"command","commandId":"c1"}]})";
  failCommand = true;
  auto gate = std::make_shared<AsyncLatch>();
  MainPageController& page = openWithSync(R"("metadata":{"syncMacroId":"m1"})", macro, gate);
  bool finished = false;
  auto sync = [](MainPageController& p, bool& done) -> QCoro::Task<void> {
    co_await p.runSyncMacro();
    done = true;
  };
  auto task = sync(page, finished);
  EXPECT_EQ(view.overlay, QString("Pulling state"));
  gate->open();
  ASSERT_TRUE(waitUntil([&] { return finished; }));
  EXPECT_FALSE(view.overlay.has_value());
  EXPECT_EQ(view.bars, QStringList{"Sync failed"});
}

}  // namespace
}  // namespace main_page_tabs_test
}  // namespace brelo::kx7::main_page_test
