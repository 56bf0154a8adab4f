// The poll pause the web switch drivers take after a write.
#include <QTimer>

#include <gtest/gtest.h>

#include "common/device_driver.h"
#include "feature/devices/local_model/switch_driver_parts.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace brelo {
namespace switch_driver_parts_test {

namespace {

class Driver : public DeviceDriver {
 public:
  QString kindId() const override { return QStringLiteral("1"); }
  QCoro::Task<ConnResult> login(DeviceItem) override { co_return ConnResult::success; }
};

}  // namespace

TEST(PauseDriverRefresh, HoldsThePollThenRedraws) {
  struct Row {
    bool timed;           // a refresh timer is set
    bool onlyWhileTimed;
    bool held;
  };
  const Row rows[] = {{false, false, true}, {false, true, false}, {true, true, true}};
  for (const Row& row : rows) {
    Driver driver;
    QTimer timer;
    if (row.timed) driver.time = &timer;
    const int before = driver.refresh.value();
    multi_switch::pauseDriverRefresh(driver, 20ms, row.onlyWhileTimed);
    EXPECT_EQ(driver.pauseTimer, row.held);
    EXPECT_EQ(driver.refresh.value(), before);
    ASSERT_TRUE(test::waitUntil([&] { return driver.refresh.value() == before + 1; }));
    EXPECT_FALSE(driver.pauseTimer);
  }
}

}  // namespace switch_driver_parts_test
}  // namespace brelo
