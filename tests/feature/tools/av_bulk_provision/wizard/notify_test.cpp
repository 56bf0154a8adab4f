#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "support/test_support.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace notify_test {

namespace {

using namespace std::chrono_literals;

TEST(WizardNotify, ThrottledBurstDeliversOnceAtOnceAndOnceMoreAfterTheWindow) {
  test::WizardClock clock;
  auto* c = new AvBulkProvisionController(clock.apply());
  QSignalSpy spy(c, &AvBulkProvisionController::changed);
  for (int i = 0; i < 10; ++i) {
    c->_notifyThrottled();
    clock.advance(2ms);
  }
  EXPECT_EQ(spy.count(), 1);
  // The trailing delivery comes from the throttle timer.
  EXPECT_TRUE(spy.wait(2000));
  EXPECT_EQ(spy.count(), 2);
  c->_notifyThrottled();  // the clock stood still: inside the window again
  c->_disposed = true;
  EXPECT_FALSE(spy.wait(200));
  EXPECT_EQ(spy.count(), 2);
  delete c;
}

TEST(WizardNotify, BatchEditingSuppressesAndNowDeliversAtOnce) {
  test::WizardClock clock;
  AvBulkProvisionController c(clock.apply());
  QSignalSpy spy(&c, &AvBulkProvisionController::changed);
  c._batchEditing = true;
  c._notifyNow();
  c._notifyThrottled();
  EXPECT_EQ(spy.count(), 0);
  c._batchEditing = false;
  c._notifyNow();
  c._notifyNow();
  EXPECT_EQ(spy.count(), 2);
}

}  // namespace
}  // namespace notify_test
}  // namespace brelo::avbp
