// The timer helper keeps time: a one-shot timer, a repeating one and a
// single-shot call never end before their interval, and a call whose context
// has gone is dropped.
#include <memory>

#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "support/staggered_timing.h"
#include "support/test_support.h"

namespace brelo {
namespace precise_timer_test {

namespace {

using namespace std::chrono_literals;

TEST(PreciseTimer, NoWaitEndsEarly) {
  std::vector<test::StatedWait> cases;
  cases.push_back({"one-shot timer", 300ms, [](std::function<void()> done) -> std::shared_ptr<void> {
                     std::shared_ptr<PreciseTimer> timer(PreciseTimer::singleShot());
                     QObject::connect(timer.get(), &QTimer::timeout, done);
                     timer->start(300ms);
                     return timer;
                   }});
  cases.push_back({"third tick of a repeating timer", 3 * 110ms, [](std::function<void()> done) -> std::shared_ptr<void> {
                     auto timer = std::make_shared<PreciseTimer>();
                     auto ticks = std::make_shared<int>(0);
                     QObject::connect(timer.get(), &QTimer::timeout, [ticks, done] {
                       if (++*ticks == 3) done();
                     });
                     timer->start(110ms);
                     return timer;
                   }});
  cases.push_back({"single-shot call", 300ms, [](std::function<void()> done) -> std::shared_ptr<void> {
                     auto context = std::make_shared<QObject>();
                     preciseSingleShot(300ms, context.get(), done);
                     return context;
                   }});
  test::expectStatedWaits(cases, 12);
}

TEST(PreciseTimer, SingleShotIsDroppedWithItsContext) {
  bool called = false;
  auto context = std::make_unique<QObject>();
  preciseSingleShot(20ms, context.get(), [&] { called = true; });
  context.reset();
  QObject later;
  bool laterCalled = false;
  preciseSingleShot(60ms, &later, [&] { laterCalled = true; });
  ASSERT_TRUE(test::waitUntil([&] { return laterCalled; }));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace precise_timer_test
}  // namespace brelo
