#include <gtest/gtest.h>

#include <QTimer>

#include "common/debug_log.h"
#include "feature/devices/kx7/macros/macro_scheduler.h"
#include "feature/devices/kx7/macros/scheduled_macro_host.h"
#include "feature/devices/kx7/macros/timer_macros.h"
#include "macro_test_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::macro_test {
namespace timer_macros_test {

namespace {

LayoutMacroPtr timerMacro(const char* json) {
  Json map = J(json);
  if (!map.contains("name")) map["name"] = map["id"];
  if (!map.contains("trigger")) map["trigger"] = "timer";
  return LayoutMacro::fromJson(map);
}

class TimerMacrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLog::clearRecent();
    MacroScheduler::intervalUnit() = std::chrono::milliseconds(15);
  }
  void TearDown() override { MacroScheduler::intervalUnit() = std::chrono::milliseconds(1000); }
};

TEST_F(TimerMacrosTest, ConfigHashCoversTimerMacrosOnly) {
  const auto a = timerMacro(R"({"id":"b","intervalSeconds":5,"steps":[{"commandId":"c"}]})");
  const auto manual = LayoutMacro::fromJson(J(R"({"id":"a","name":"A","steps":[]})"));
  const auto off = timerMacro(R"({"id":"a","enabled":false})");
  const QString hash = timerMacroConfigHash({a, manual, off});
  EXPECT_EQ(hash, "a:null:false:false:" + macroContentFingerprint(*off) + "|b:5:true:false:" +
                      macroContentFingerprint(*a));
  EXPECT_EQ(macroContentFingerprint(*off), R"({"name":"a","steps":[],"variables":[]})");

  struct Change {
    const char* name;
    std::function<void(LayoutMacro&)> apply;
    bool changes;
  };
  const std::vector<Change> changes = {
      {"interval", [](LayoutMacro& m) { m.intervalSeconds = 10; }, true},
      {"enabled", [](LayoutMacro& m) { m.enabled = false; }, true},
      {"in-progress policy", [](LayoutMacro& m) { m.disableIfInProgress = true; }, true},
      {"name", [](LayoutMacro& m) { m.name = "renamed"; }, true},
      {"steps", [](LayoutMacro& m) { m.steps.append(MacroStep::fromJson(J(R"({"delayMs":1})"))); }, true},
      {"overlay only", [](LayoutMacro& m) { m.showOverlay = true; }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    auto copy = LayoutMacro::fromJson(a->toJson());
    c.apply(*copy);
    EXPECT_EQ(timerMacroConfigHash({copy, manual, off}) != hash, c.changes);
  }
  // Manual macros never count.
  auto editedManual = LayoutMacro::fromJson(manual->toJson());
  editedManual->steps.append(MacroStep::fromJson(J(R"({"commandId":"x"})")));
  EXPECT_EQ(timerMacroConfigHash({a, editedManual, off}), hash);
}

TEST_F(TimerMacrosTest, SchedulerSchedulesOnlyRunnableTimerMacros) {
  MacroRig rig;
  MacroScheduler scheduler(rig.engine());
  scheduler.scheduleAll({timerMacro(R"({"id":"ok","intervalSeconds":100})"),
                         timerMacro(R"({"id":"noInterval"})"),
                         timerMacro(R"({"id":"zero","intervalSeconds":0})"),
                         timerMacro(R"({"id":"negative","intervalSeconds":-3})"),
                         timerMacro(R"({"id":"off","enabled":false,"intervalSeconds":1})"),
                         LayoutMacro::fromJson(J(R"({"id":"manual","name":"M","intervalSeconds":1})"))});
  EXPECT_EQ(scheduler.scheduledIds(), QList<QString>({"ok"}));
  EXPECT_TRUE(DebugLog::contains("Timer macro zero not scheduled"));
  EXPECT_TRUE(DebugLog::contains("Timer macro negative not scheduled"));
  EXPECT_EQ(scheduler.timerFor("ok")->interval(), 1500);

  // Rescheduling replaces the timer; a bad interval also drops the old one.
  scheduler.scheduleMacro(timerMacro(R"({"id":"ok","intervalSeconds":2})"));
  EXPECT_EQ(scheduler.timerFor("ok")->interval(), 30);
  scheduler.scheduleMacro(timerMacro(R"({"id":"ok","intervalSeconds":0})"));
  EXPECT_FALSE(scheduler.isScheduled("ok"));
  scheduler.scheduleMacro(timerMacro(R"({"id":"ok","intervalSeconds":2})"));
  scheduler.cancelMacro("ok");
  EXPECT_TRUE(scheduler.scheduledIds().isEmpty());
}

TEST_F(TimerMacrosTest, TicksRunTheMacroAndNeverOverlapARun) {
  MacroRig rig;
  rig.addCommand("c", "PING");
  auto macro = rig.addMacro(J(R"({"id":"t","trigger":"timer","intervalSeconds":1,"steps":[{"commandId":"c"}]})"));
  rig.addMacro(J(R"({"id":"f","trigger":"timer","intervalSeconds":1,"steps":[{"commandId":"none"}]})"));
  MacroScheduler scheduler(rig.engine());
  scheduler.scheduleMacro(macro);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.sent.size() >= 3; }));

  // While a run waits for its reply, ticks do nothing.
  rig.gate->close();
  const qsizetype before = rig.sent.size();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.sent.size() == before + 1; }));
  int ticksSeen = 0;
  QObject::connect(scheduler.timerFor("t"), &QTimer::timeout, [&] { ++ticksSeen; });
  ASSERT_TRUE(brelo::test::waitUntil([&] { return ticksSeen >= 4; }));
  EXPECT_EQ(rig.sent.size(), before + 1);
  rig.gate->open();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.sent.size() > before + 1; }));

  scheduler.scheduleMacro(rig.macros.value("f"));
  ASSERT_TRUE(brelo::test::waitUntil([] { return DebugLog::contains("Scheduled macro f finished with step failure(s)"); }));
  scheduler.cancelAll();
}

TEST_F(TimerMacrosTest, SyncKeepsTheStoreInStepWithTheLayoutVariables) {
  VariableManager store;
  auto kept = std::make_shared<LayoutVariable>("kept", "K", VariableType::number, makeJsonPtr(Json("7")));
  auto gone = std::make_shared<LayoutVariable>("gone", "G", VariableType::string, nullptr);
  auto oldTwin = std::make_shared<LayoutVariable>("twin", "T", VariableType::string, nullptr);
  store.registerVariable(kept);
  store.registerVariable(gone);
  store.registerVariable(oldTwin);
  auto newTwin = std::make_shared<LayoutVariable>("twin", "T", VariableType::string, makeJsonPtr(Json("n")));
  auto added = std::make_shared<LayoutVariable>("added", "A", VariableType::string, nullptr);
  syncScheduledMacroVariables(store, {kept, newTwin, added});
  EXPECT_FALSE(store.contains("gone"));
  EXPECT_EQ(store.getVariable("twin"), newTwin);
  EXPECT_EQ(store.getVariable("added"), added);
  EXPECT_EQ(*kept->value(), 7);  // its value set again, coerced to its type
}

TEST(ScheduledMacroCommands, LayoutCommandsReplaceBuiltInOnes) {
  LayoutCommand::CustomArgs a;
  a.id = "x";
  a.payload = "builtin";
  LayoutCommand::CustomArgs b = a;
  b.payload = "layout";
  LayoutCommand::CustomArgs c = a;
  c.id = "y";
  auto layout = LayoutModel::empty();
  layout->commands->append(LayoutCommand::custom(b));
  const CommandMap map = buildScheduledMacroCommandsMap({LayoutCommand::custom(a), LayoutCommand::custom(c)}, *layout);
  EXPECT_EQ(map.size(), 2);
  EXPECT_EQ(map.value("x")->payloadString, QStringLiteral("layout"));
}

class CoordinatorTest : public TimerMacrosTest {
 protected:
  MacroRig rig;
  std::unique_ptr<LayoutModel> layout = LayoutModel::empty();
  std::unique_ptr<ScheduledMacroHost> host;

  void SetUp() override {
    TimerMacrosTest::SetUp();
    host = std::make_unique<ScheduledMacroHost>("127.0.0.1", [](const QString&) { return true; }, rig.services());
    layout->variables->append(std::make_shared<LayoutVariable>("v", "V", VariableType::string, nullptr));
    layout->macros->append(timerMacro(R"({"id":"t","intervalSeconds":1,"steps":[{"commandId":"c"}]})"));
    layout->macros->append(LayoutMacro::fromJson(J(R"({"id":"manual","name":"M","steps":[]})")));
  }
  CommandMap commandsWith(const QString& payload) {
    rig.commands.clear();
    rig.addCommand("c", payload);
    return rig.commands;
  }
  const QTimer* timer() const {
    auto* s = host->coordinator() ? host->coordinator()->scheduler() : nullptr;
    return s ? s->timerFor("t") : nullptr;
  }
};

TEST_F(CoordinatorTest, OtherChangesReplaceOnlyTheEngine) {
  host->rebuild(commandsWith("ONE"), false, *layout);
  ASSERT_TRUE(timer());
  const QTimer* firstTimer = timer();
  const MacroEnginePtr firstEngine = host->coordinator()->engine();
  EXPECT_EQ(host->coordinator()->variableManager()->getVariable("v"), layout->variables->first());

  // A manual macro, a command and a variable change: same timers, new engine.
  (*layout->macros)[1]->steps.append(MacroStep::fromJson(J(R"({"delayMs":5})")));
  layout->variables->append(std::make_shared<LayoutVariable>("w", "W", VariableType::string, nullptr));
  host->rebuild(commandsWith("TWO"), false, *layout);
  EXPECT_EQ(timer(), firstTimer);
  EXPECT_FALSE(firstEngine->isValid());
  EXPECT_NE(host->coordinator()->engine(), firstEngine);
  EXPECT_EQ(host->coordinator()->scheduler()->engine(), host->coordinator()->engine());
  EXPECT_TRUE(host->coordinator()->variableManager()->contains("w"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !rig.sent.isEmpty(); }));
  EXPECT_EQ(rig.sentPayloads().first(), "TWO");
  EXPECT_EQ(rig.sent.first().deviceIp, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(rig.sent.first().port, std::nullopt);
}

TEST_F(CoordinatorTest, TimerMacroChangesAndForceRebuildEverything) {
  host->rebuild(commandsWith("ONE"), false, *layout);
  const QTimer* first = timer();
  host->rebuild(commandsWith("ONE"), true, *layout);
  EXPECT_NE(timer(), first);

  const QTimer* second = timer();
  (*layout->macros)[0]->intervalSeconds = 2;
  host->rebuild(commandsWith("ONE"), false, *layout);
  ASSERT_TRUE(timer());
  EXPECT_NE(timer(), second);
  EXPECT_EQ(timer()->interval(), 30);

  (*layout->macros)[0]->enabled = false;
  host->rebuild(commandsWith("ONE"), false, *layout);
  EXPECT_EQ(timer(), nullptr);

  const auto store = host->coordinator()->variableManager();
  host->dispose();
  EXPECT_EQ(host->coordinator(), nullptr);
  EXPECT_TRUE(store->isDisposed());
  EXPECT_FALSE(layout->variables->first()->isDisposed());  // variables belong to the layout
}

}  // namespace
}  // namespace timer_macros_test
}  // namespace brelo::kx7::macro_test
