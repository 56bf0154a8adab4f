#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_prompt.h"
#include "feature/devices/kx436/device.h"
#include "support/test_support.h"

using namespace brelo;

namespace greeting_login_test {

namespace greeting_login_test {

DeviceItem controller(const QString& kx, const QString& address) {
  DeviceItem item;
  item.id = 9;
  item.kxId = kx;
  item.ipaddr = address;
  return item;
}

template <typename Options>
struct ScopedOptions {
  Options& live;
  Options saved;
  ScopedOptions(Options& options, quint16 port) : live(options), saved(options) {
    live.port = port;
    live.wait = std::chrono::milliseconds(400);
  }
  ~ScopedOptions() { live = saved; }
};

}  // namespace greeting_login_test
using namespace greeting_login_test;

TEST(KxyPrompt, GreetingAndPromptDetection) {
  struct Row {
    const char* text;
    bool login;
  };
  const Row rows[] = {
      {"WELCOME TO THE KX-VI794C\r\n", true},
      {"Welcome to the kx-ip552c", true},
      {"status ok\r\nKX-VI794C>   ", true},
      {"KX-IP552C> \r\n", true},
      {"line one\nKX-IP12C>\t\nmore", true},  // prompt at the end of an inner line
      {"KX-IP12C> trailing text", false},
      {"kx-ip12c>", false},  // the prompt pattern is case-sensitive
      {"hello\r\n", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(kx305::looksLikeLogin(row.text), row.login) << row.text;
}

TEST(GreetingLogin, Kx305SucceedsOnThePromptAndKeepsTheSession) {
  test::TcpLineFake fake(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress("127.0.0.1")));
  ScopedOptions scope(kx305::Device::loginOptions(), fake.port());
  fake.setBanner("Copyright\r\nKX-IP552C> ");
  kx305::Device device;
  EXPECT_EQ(test::run(device.login(controller("305", "127.0.0.1"))), ConnResult::success);
  ASSERT_TRUE(device.session());
  EXPECT_TRUE(device.session()->isConnected());
  EXPECT_EQ(device.settings()["login"]["response"], "login");
  // An open session answers at once, without a second connection.
  EXPECT_EQ(test::run(device.login(controller("305", "127.0.0.1"))), ConnResult::success);
  EXPECT_EQ(fake.connectionCount(), 1);
}

TEST(GreetingLogin, Kx305FailsWithinItsWaitAndStopsReconnecting) {
  test::TcpLineFake fake(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress("127.0.0.1")));
  ScopedOptions scope(kx305::Device::loginOptions(), fake.port());
  fake.setBanner("some other device\r\n> ");
  kx305::Device device;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(test::run(device.login(controller("305", "127.0.0.1"))), ConnResult::failed);
  EXPECT_LT(clock.elapsed(), 1500);
  EXPECT_FALSE(device.reconnectEnabled());
  EXPECT_FALSE(device.session());
  EXPECT_EQ(test::run(device.login(controller("305", "127.0.0.1"))), ConnResult::failed);
  EXPECT_EQ(fake.connectionCount(), 1);
}

TEST(GreetingLogin, Kx436WaitsForTheBanner) {
  test::TcpLineFake fake(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress("127.0.0.1")));
  ScopedOptions scope(kx436::Device::loginOptions(), fake.port());
  fake.setBanner("Welcome\r\n");
  kx436::Device device;
  EXPECT_EQ(test::run(device.login(controller("436", "127.0.0.1"))), ConnResult::success);
  EXPECT_EQ(device.banner(), "Welcome\r\n");

  fake.setBanner({});
  kx436::Device silent;
  EXPECT_EQ(test::run(silent.login(controller("436", "127.0.0.1"))), ConnResult::failed);
}

TEST(GreetingLogin, UnusableHostsFailWithoutTraffic) {
  test::TcpLineFake fake(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress("127.0.0.1")));
  ScopedOptions scope305(kx305::Device::loginOptions(), fake.port());
  ScopedOptions scope436(kx436::Device::loginOptions(), fake.port());
  for (const char* address : {"0.0.0.0", "000.000.000.000", "", "127.0.0.1"}) {
    if (QString(address) == "127.0.0.1") fake.stopListening();  // refused
    kx305::Device a;
    kx436::Device b;
    EXPECT_EQ(test::run(a.login(controller("305", address))), ConnResult::failed) << address;
    EXPECT_EQ(test::run(b.login(controller("436", address))), ConnResult::failed) << address;
  }
  EXPECT_EQ(fake.connectionCount(), 0);
  kx305::Device demo;
  EXPECT_EQ(test::run(demo.login(controller("305", "999.999.999.999"))), ConnResult::success);
}

}  // namespace greeting_login_test
