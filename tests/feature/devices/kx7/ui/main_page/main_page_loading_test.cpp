#include <QCoreApplication>
#include <QSignalSpy>

#include "common/address_markers.h"
#include "common/app_lifecycle.h"

#include "common/debug_log.h"
#include "feature/devices/kx7/pages/layout_refresh_notify.h"
#include "feature/devices/kx7/connections/endpoint_credential_store.h"
#include "main_page_fixture.h"

namespace brelo::kx7::main_page_test {
namespace main_page_loading_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;

qint64 epochIn(const QString& stored) {
  return Json::parse(stored.toStdString()).value("lastModifiedEpochMs", qint64(0));
}

TEST_F(MainPageTest, ALayoutWithoutPagesIsShownWithOnePageNamedPage1) {
  for (const bool storedWithoutPages : {false, true}) {
    FakeView v;
    MainPageController& page =
        open(putRecord(storedWithoutPages ? text(layoutText({"p1:One"}, 1000)) : QString()), v);
    if (storedWithoutPages) {
      // The reader itself never yields a pageless document; a load that
      // finds one (here: the same epoch, the document kept) adds the page.
      page.layout()->pages->clear();
      run(page.reloadLayoutFromStorage(false));
    }
    ASSERT_TRUE(page.layout()) << storedWithoutPages;
    ASSERT_EQ(page.layout()->pages->size(), 1) << storedWithoutPages;
    EXPECT_EQ(page.layout()->pages->at(0)->name.toStdString(), "Page 1") << storedWithoutPages;
    EXPECT_EQ(page.shownPage(), page.layout()->pages->at(0)) << storedWithoutPages;
    EXPECT_TRUE(page.pageKeys().contains(page.layout()->pages->at(0)->id)) << storedWithoutPages;
    EXPECT_EQ(page.pageKeys().size(), 1) << storedWithoutPages;
    page.dispose();
  }
}

TEST_F(MainPageTest, ExternalWritesReplaceTheLayoutInPlaceWhenTheirContentIsNewAndTheSessionClean) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One", "p2:Two"}, 1000))));
  page.selectTab(1);
  const LayoutModel* object = page.layout().get();
  const int revision = page.layoutRevision();

  // Another device's write reaches the store first; only ours may count.
  putRecord(text(layoutText({"x:Other"}, 1000)), 8);
  run(LayoutStorage::saveLayoutJsonCoalesced(DeviceData::allDevices().back(),
                                             text(layoutText({"x:Elsewhere"}, 90000))));
  run(LayoutStorage::saveLayoutJsonCoalesced(page.record(), text(layoutText({"p1:Uno", "p2:Dos"}, 5000))));
  ASSERT_TRUE(waitUntil([&] { return page.layout()->pages->at(0)->name == "Uno"; }));
  EXPECT_EQ(page.layout().get(), object);  // the same document, new contents
  EXPECT_EQ(page.layoutRevision(), revision + 1);
  EXPECT_EQ(page.currentPageIndex(), 1);
  EXPECT_EQ(page.layout()->pages->size(), 2);

  // The same layout again, under any epoch, changes nothing.
  for (const qint64 epoch : {qint64(5000), qint64(7000)}) {
    run(LayoutStorage::saveLayoutJsonCoalesced(page.record(), text(layoutText({"p1:Uno", "p2:Dos"}, epoch))));
    run(page.applyExternalLayoutPatch());
    EXPECT_EQ(page.layoutRevision(), revision + 1) << epoch;
  }
  // Another layout is taken whatever its epoch: the same one (a row edited by
  // hand keeps it) or an older one (a LAN sync of another copy).
  int taken = revision + 1;
  for (const qint64 epoch : {qint64(7000), qint64(10)}) {
    const QString name = QStringLiteral("At %1").arg(epoch);
    run(LayoutStorage::saveLayoutJsonCoalesced(page.record(), text(layoutText({"p1:" + name}, epoch))));
    ASSERT_TRUE(waitUntil([&] { return page.layout()->pages->at(0)->name == name; })) << epoch;
    EXPECT_EQ(page.layoutRevision(), ++taken);
  }

  // While the session is dirty the outside change is not merged.
  page.ensureEditSession();
  page.layout()->pages->at(0)->name = "Mine";
  page.markLayoutDirty();
  run(LayoutStorage::saveLayoutJsonCoalesced(page.record(), text(layoutText({"p1:Theirs"}, 4102444800000))));
  run(page.applyExternalLayoutPatch());
  EXPECT_EQ(page.layout()->pages->at(0)->name, "Mine");
  EXPECT_EQ(page.layoutRevision(), taken);
}

TEST_F(MainPageTest, ALibraryWithoutThePagesLayoutMakesThePageReloadFromTheRecord) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000))));
  // With the page's own layout in hand nothing is announced.
  const int before = page.device()->refresh.value();
  notifyLayoutChanged(*page.device(), page.layout());
  EXPECT_EQ(page.device()->refresh.value(), before);

  putRecord(text(layoutText({"p1:Written by a library"}, 6000)));
  bool loadingShown = false;
  view.onRebuild = [&] { loadingShown = loadingShown || page.isLoading(); };
  QSignalSpy finished(&page, &MainPageController::layoutLoadFinished);
  notifyLayoutChanged(*page.device(), nullptr);
  ASSERT_TRUE(finished.wait(5000));
  EXPECT_EQ(page.layout()->pages->at(0)->name, "Written by a library");
  // A layout was loaded already: no loading screen on the way.
  EXPECT_FALSE(loadingShown);
  view.onRebuild = nullptr;
}

TEST_F(MainPageTest, AReloadAfterPagesWentAwayShowsTheFirstPage) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One", "p2:Two", "p3:Three"}, 1000))));
  page.selectTab(2);
  const QString firstKey = page.pageKeys().value("p1");
  putRecord(text(layoutText({"p1:One"}, 7000)));
  run(page.reloadLayoutFromStorage(false));
  EXPECT_EQ(page.currentPageIndex(), 0);
  EXPECT_EQ(page.pageKeys().keys(), QList<QString>{"p1"});
  EXPECT_EQ(page.pageKeys().value("p1"), firstKey);  // a surviving page keeps its state
}

TEST_F(MainPageTest, AReloadThatFindsTheRecordOlderWritesMemoryBack) {
  MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000))));
  page.layout()->pages->at(0)->name = "Newer in memory";
  page.layout()->lastModifiedEpochMs = 50000;
  const int revision = page.layoutRevision();
  page.device()->refresh.increment();
  ASSERT_TRUE(waitUntil([&] { return writesOf(kDeviceId) == 1; }));
  run(LayoutStorage::flushAll());
  EXPECT_TRUE(store->stored(kDeviceId).contains("Newer in memory"));
  EXPECT_GE(epochIn(store->stored(kDeviceId)), 50000);
  EXPECT_EQ(page.layout()->pages->at(0)->name, "Newer in memory");
  EXPECT_EQ(page.layoutRevision(), revision);
}

TEST_F(MainPageTest, ClosingWritesTheLayoutOnceOnlyWhenNothingIsUnsaved) {
  for (const bool dirty : {false, true}) {
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000))), v);
    if (dirty) {
      page.ensureEditSession();
      page.layout()->pages->at(0)->name = "Unsaved";
      page.markLayoutDirty();
    }
    const qsizetype before = writesOf(kDeviceId);
    page.dispose();
    page.dispose();
    run(LayoutStorage::flushAll());
    EXPECT_EQ(writesOf(kDeviceId) - before, dirty ? 0 : 1) << "dirty " << dirty;
    EXPECT_FALSE(store->stored(kDeviceId).contains("Unsaved"));
  }
}

TEST_F(MainPageTest, RunTimeValuesAreSavedAfterTheDebounceOnlyOutsideEditModeAndWithoutUnsavedEdits) {
  const std::string vars = R"("variables":[{"id":"v1","name":"Level","type":"string","value":"a"}])";
  MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000, vars))));
  LayoutVariablePtr variable = page.layout()->variables->at(0);

  variable->setValue(Json("b"));
  variable->setValue(Json("c"));
  EXPECT_TRUE(LayoutStorage::hasPendingSaves());
  ASSERT_TRUE(waitUntil([&] { return writesOf(kDeviceId) == 1; }));
  EXPECT_TRUE(store->attempts.last().text.contains("\"c\""));  // one write, the last value

  page.edit().onEditModeEntered();
  variable->setValue(Json("in edit mode"));
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  run(page.edit().onEditModeExitRequested());

  page.ensureEditSession();
  page.markLayoutDirty();
  variable->setValue(Json("with unsaved edits"));
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  run(LayoutStorage::flushAll());
  EXPECT_EQ(writesOf(kDeviceId), 1);
}

TEST_F(MainPageTest, AnUnreadableStoredLayoutIsNeverReplacedByThePagesOwnWrites) {
  const QString garbage = QStringLiteral("{\"version\": \"1.0.0\", \"pages\": [");
  MainPageController& page = open(putRecord(garbage));
  ASSERT_TRUE(page.storedLayoutGuard().isSubstitute());
  ASSERT_EQ(page.layout()->pages->size(), 1);

  page.scheduleRuntimeStatePersist();
  EXPECT_FALSE(LayoutStorage::hasPendingSaves());
  run(page.persistRuntimeStateImmediate());

  // Memory looks newer than the record: still nothing is written back.
  page.layout()->lastModifiedEpochMs = 90000;
  run(page.reloadLayoutFromStorage(false));

  // Edits discarded after a change are not written either.
  page.edit().onEditModeEntered();
  page.layout()->pages->at(0)->name = "Edited";
  page.markLayoutDirty();
  page.edit().discardLayoutEdits();
  run(page.edit().onEditModeExitRequested());

  page.dispose();
  run(LayoutStorage::flushAll());
  EXPECT_EQ(writesOf(kDeviceId), 0);
  EXPECT_EQ(DeviceData::allDevices().front().layoutData, garbage);
}

TEST_F(MainPageTest, AnExplicitSaveOrAnAppliedRecoveryLetsThePageWriteAgain) {
  for (const bool viaRecovery : {false, true}) {
    FakeView v;
    MainPageController& page = open(putRecord(QStringLiteral("not json")), v);
    ASSERT_TRUE(page.storedLayoutGuard().isSubstitute());
    if (viaRecovery) {
      v.wizardAnswer.recoveryApplied = true;
      v.wizardChange = [&] { page.layout()->pages->at(0)->name = "Repaired"; };
      run(page.openLayoutRecoveryWizard());
      EXPECT_TRUE(page.showsSaveButton());  // the wizard changed the layout
    } else {
      page.ensureEditSession();
      page.markLayoutDirty();
      EXPECT_TRUE(run(page.edit().persistLayout()));
    }
    EXPECT_FALSE(page.storedLayoutGuard().isSubstitute());
    const qsizetype before = writesOf(kDeviceId);
    if (viaRecovery) run(page.edit().persistLayout(false));
    page.dispose();
    run(LayoutStorage::flushAll());
    EXPECT_GT(writesOf(kDeviceId), before) << "recovery " << viaRecovery;
  }
}

TEST_F(MainPageTest, ReloginCommandHookAimsTheCommandAndFailsSoftly) {
  const std::string commands =
      R"("commands":[{"id":"login","name":"Login","type":"custom","protocol":"tcp","payload":"PASS","target":"127.0.0.9","port":1}])";
  struct Case {
    const char* what;
    QString commandId;
    bool executorThrows;
    bool result;
    const char* logged;
  } cases[] = {
      {"unknown id", "nope", false, false, "MainPage: Reauth command not found: nope"},
      {"command runs", "login", false, true, "MainPage: Reauth command succeeded: Login"},
      {"command fails", "login", true, false, "MainPage: Reauth command failed: "},
  };
  for (const auto& c : cases) {
    DebugLog::clearRecent();
    QStringList sent;
    MainPageController::Options options;
    const bool throws = c.executorThrows;
    options.executeCommand = [&sent, throws](LayoutCommandPtr command, std::optional<QString> ip,
                                             std::optional<int> port) -> QCoro::Task<QString> {
      sent << QStringLiteral("%1@%2:%3|%4:%5")
                  .arg(command->id, command->target.value_or(QString()))
                  .arg(command->port.value_or(-1))
                  .arg(ip.value_or(QString()))
                  .arg(port.value_or(-1));
      if (throws) throw std::runtime_error("refused");
      co_return QString();
    };
    FakeView v;
    MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000, commands))), v, options);
    auto hook = CommandExecutor::pageHooks().reauthCommandRunner;
    ASSERT_TRUE(hook) << c.what;
    EXPECT_EQ(run(hook(c.commandId, QStringLiteral("127.0.0.5"), 2323)), c.result) << c.what;
    EXPECT_TRUE(DebugLog::contains(QString::fromUtf8(c.logged))) << c.what;
    if (c.commandId == "login") {
      EXPECT_EQ(sent, QStringList{"login@127.0.0.5:2323|127.0.0.5:2323"}) << c.what;
    }
    // The layout's own command is left as it was.
    EXPECT_EQ(page.layout()->commands->at(0)->target, "127.0.0.9");
    page.dispose();
  }
}

TEST_F(MainPageTest, ClosingAnOlderPageLeavesTheHooksOfANewerPageInPlace) {
  const std::string commands = R"("commands":[{"id":"onlyB","name":"B","type":"custom","protocol":"tcp","payload":"x"}])";
  FakeView viewA;
  FakeView viewB;
  MainPageController& a = open(putRecord(text(layoutText({"p1:One"}, 1000))), viewA);
  MainPageController::Options options;
  options.executeCommand = [](LayoutCommandPtr, std::optional<QString>, std::optional<int>) -> QCoro::Task<QString> {
    co_return QString();
  };
  MainPageController& b = open(putRecord(text(layoutText({"p1:One"}, 1000, commands)), 9), viewB, options);

  a.dispose();
  const CommandExecutor::PageHooks hooks = CommandExecutor::pageHooks();
  ASSERT_TRUE(hooks.reauthCommandRunner);
  ASSERT_TRUE(hooks.reauthMacroRunner);
  EXPECT_TRUE(run(hooks.reauthCommandRunner(QStringLiteral("onlyB"), QStringLiteral("127.0.0.1"), 1)));

  b.dispose();
  EXPECT_FALSE(CommandExecutor::pageHooks().reauthCommandRunner);
  EXPECT_FALSE(CommandExecutor::pageHooks().reauthMacroRunner);
}

TEST_F(MainPageTest, ThePageNeverPollsItsDeviceNotEvenAfterAResume) {
  PageContext context;
  controllers.push_back(std::make_unique<MainPageController>(view, &context));
  MainPageController& page = *controllers.back();
  DeviceRouteArgs args;
  args.deviceItem = putRecord(text(layoutText({"p1:One"}, 1000)));
  page.start(args);
  ASSERT_TRUE(waitUntil([&] { return !page.isLoading(); }));
  EXPECT_FALSE(page.device()->time);
  for (const AppLifecycleState state : {AppLifecycleState::paused, AppLifecycleState::resumed}) {
    QSignalSpy handled(&page, &MainPageController::lifecycleHandled);
    AppLifecycle::instance().notify(state);
    ASSERT_TRUE(handled.count() > 0 || handled.wait(5000));
    EXPECT_FALSE(page.device()->time) << int(state);
  }
}

class MemoryCredentials : public EndpointCredentialStore {
 public:
  std::optional<QString> read(const QString& name) override {
    return values.contains(name) ? std::optional<QString>(values.value(name)) : std::nullopt;
  }
  void write(const QString& name, const QString& value) override { values.insert(name, value); }
  void remove(const QString& name) override { values.remove(name); }
  QHash<QString, QString> values;
};

TEST_F(MainPageTest, APasswordMovedOutOfTheLayoutIsSavedAtOnceUnlessEditsArePending) {
  HttpConnectionManager::resetForTests();
  auto credentials = std::make_shared<MemoryCredentials>();
  HttpConnectionManager::instance().setCredentialStore(credentials);
  const std::string oldStyle =
      R"("metadata":{"httpConnections":{"127.0.0.1:80":{"host":"127.0.0.1","port":80,)"
      R"("basicAuthUsername":"admin","basicAuthPassword":"hunter2"}}})";
  MainPageController& page = open(putRecord(text(layoutText({"p1:One"}, 1000, oldStyle))));
  ASSERT_TRUE(waitUntil([&] { return writesOf(kDeviceId) == 1; }));
  run(LayoutStorage::flushAll());
  EXPECT_FALSE(store->stored(kDeviceId).contains("hunter2"));
  EXPECT_TRUE(store->stored(kDeviceId).contains("admin"));
  EXPECT_FALSE(credentials->values.isEmpty());

  // With unsaved edits the map is updated in memory only; the user's save takes it along.
  page.ensureEditSession();
  page.markLayoutDirty();
  HttpConnectionManager::instance().loadFromMetadata(Json::parse(
      R"({"127.0.0.1:81":{"host":"127.0.0.1","port":81,"basicAuthPassword":"again"}})"));
  run(LayoutStorage::flushAll());
  EXPECT_EQ(writesOf(kDeviceId), 1);
  const std::string inMemory = (*page.layout()->metadata)["httpConnections"].dump();
  EXPECT_NE(inMemory.find("127.0.0.1:81"), std::string::npos);
  EXPECT_EQ(inMemory.find("again"), std::string::npos);
  page.dispose();
  HttpConnectionManager::resetForTests();
}

TEST_F(MainPageTest, ADemoPanelShowsThatItsCommandsWereSimulated) {
  const std::string commands =
      R"("commands":[{"id":"on","name":"Display on","type":"custom","protocol":"tcp","payloadString":"ON","port":23}])";
  DeviceItem demo = putRecord(text(layoutText({"p1:One"}, 1000, commands)));
  demo.ipaddr = QString::fromLatin1(net::kDemoAddress);
  DeviceData::allDevices().back().ipaddr = demo.ipaddr;
  FakeView v;
  MainPageController& page = open(demo, v);
  const LayoutCommandPtr command = page.layout()->commands->at(0);

  EXPECT_EQ(run(CommandExecutor::queue(command, demo.ipaddr)), QString::fromLatin1(kDemoSimulatedResult));
  EXPECT_EQ(v.bars, QStringList{QStringLiteral("Demo: \u201cDisplay on\u201d simulated, nothing was sent.")});
  // Hidden behind another page it shows nothing.
  v.shown = false;
  run(CommandExecutor::queue(command, demo.ipaddr));
  EXPECT_EQ(v.bars.size(), 1);
  page.dispose();
}

}  // namespace
}  // namespace main_page_loading_test
}  // namespace brelo::kx7::main_page_test
