#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/login_switch.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx371/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace kx371_login_test {

namespace kx371_login_test {

DeviceItem mixer(const QString& address) {
  DeviceItem item;
  item.id = 7;
  item.kxId = "371";
  item.ipaddr = address;
  item.tag = "Mixer";
  return item;
}

class Kx371Login : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = kx371::Device::loginOptions();
    kx371::Device::loginOptions().connectTimeout = std::chrono::milliseconds(300);
    kx371::Device::loginOptions().settle = std::chrono::milliseconds(20);
  }
  void TearDown() override { kx371::Device::loginOptions() = saved; }
  kx371::LoginOptions saved;
};

TEST_F(Kx371Login, SucceedsOnceTheMessagePortOpens) {
  test::TcpLineFake fake(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress("127.0.71.1"), 3433));
  kx371::Device device;
  EXPECT_EQ(test::run(device.login(mixer("127.0.71.1"))), ConnResult::success);
  EXPECT_EQ(fake.connectionCount(), 1);
  // Through the dispatch as well, for both model ids.
  for (const char* kx : {"371", "574"}) {
    DeviceItem record = mixer("127.0.71.1");
    record.kxId = kx;
    EXPECT_EQ(test::run(loginSwitch(record)).result, ConnResult::success) << kx;
  }
}

TEST_F(Kx371Login, FailsAfterFourRefusedTries) {
  kx371::Device device;
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(test::run(device.login(mixer("127.0.71.2"))), ConnResult::failed);
  EXPECT_LT(t.elapsed(), 4 * 300 + 500);
  EXPECT_EQ(test::run(device.login(mixer("0.0.0.0"))), ConnResult::failed);
  EXPECT_EQ(test::run(device.login(mixer("999.999.999.999"))), ConnResult::success);
}

}  // namespace kx371_login_test

}  // namespace kx371_login_test
