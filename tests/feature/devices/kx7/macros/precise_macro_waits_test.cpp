// Macro delay steps and timer macro intervals are lower bounds, also with
// other schedulers ticking meanwhile: measured from outside, none is short.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "feature/devices/kx7/macros/macro_scheduler.h"
#include "macro_test_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::macro_test {
namespace precise_macro_waits_test {

namespace {

using namespace std::chrono_literals;

constexpr int kRepeats = 10;
constexpr qint64 kSlack = 1500;  // only a wait that never ends is caught above

// Other timer macros ticking on their own schedulers.
struct BusySchedulers {
  explicit BusySchedulers(int count) {
    rig.addCommand("c", "NOISE");
    for (int i = 0; i < count; ++i) {
      const QString id = QStringLiteral("busy%1").arg(i);
      auto macro = rig.addMacro(Json::parse(
          QStringLiteral(R"({"id":"%1","trigger":"timer","intervalSeconds":%2,"steps":[{"commandId":"c"}]})")
              .arg(id)
              .arg(i + 1)
              .toStdString()));
      schedulers.push_back(std::make_unique<MacroScheduler>(rig.engine()));
      schedulers.back()->scheduleMacro(macro);
    }
  }
  ~BusySchedulers() {
    for (auto& s : schedulers) s->cancelAll();
  }
  MacroRig rig;
  std::vector<std::unique_ptr<MacroScheduler>> schedulers;
};

class PreciseMacroWaitsTest : public ::testing::Test {
 protected:
  void SetUp() override { MacroScheduler::intervalUnit() = 120ms; }
  void TearDown() override { MacroScheduler::intervalUnit() = 1000ms; }
};

TEST_F(PreciseMacroWaitsTest, DelayStepIsNeverShort) {
  BusySchedulers busy(3);
  MacroRig rig;
  rig.addMacro(J(R"({"id":"m","steps":[{"delayMs":150}]})"));
  auto engine = rig.engine();
  for (int i = 0; i < kRepeats; ++i) {
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(rig.run(engine, "m"));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 150);
    EXPECT_LT(elapsed, 150 + kSlack);
  }
}

TEST_F(PreciseMacroWaitsTest, TimerMacroFirstTickIsNeverShort) {
  BusySchedulers busy(3);
  MacroRig rig;
  rig.addCommand("p", "PING");
  auto macro = rig.addMacro(J(R"({"id":"t","trigger":"timer","intervalSeconds":1,"steps":[{"commandId":"p"}]})"));
  MacroScheduler scheduler(rig.engine());
  for (int i = 0; i < kRepeats; ++i) {
    rig.sent.clear();
    QElapsedTimer clock;
    clock.start();
    scheduler.scheduleMacro(macro);
    ASSERT_TRUE(brelo::test::waitUntil([&] { return !rig.sent.isEmpty(); }, 5s));
    const qint64 elapsed = clock.elapsed();
    scheduler.cancelMacro("t");
    EXPECT_GE(elapsed, 120);
    EXPECT_LT(elapsed, 120 + kSlack);
  }
}

}  // namespace
}  // namespace precise_macro_waits_test
}  // namespace brelo::kx7::macro_test
