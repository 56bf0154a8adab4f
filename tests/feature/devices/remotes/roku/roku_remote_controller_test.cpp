// The Roku controller over the loopback player: readiness as a shared ping,
// the serial send chain (order kept, a hung key fails and the next go out),
// the state and status texts, dispose; and the device class's login.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "fakes/roku_ecp_fake.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/roku/device.h"
#include "feature/devices/remotes/roku/roku_remote_controller.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"

namespace brelo {
namespace roku_remote_controller_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using State = RemoteConnectionState;

class RokuController : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  test::RokuEcpFake fake;
  RokuRemoteController controller{std::make_shared<RokuEcpClient>(fake.host())};
};

TEST_F(RokuController, ConcurrentEnsureReadyShareOnePingAndReadySendsNothing) {
  fake.delay = 100ms;
  QList<State> seen;
  QObject::connect(&controller, &RemoteController::connectionStateChanged, [&](State s) { seen << s; });
  bool firstDone = false, secondDone = false;
  auto first = [&]() -> QCoro::Task<void> { co_await controller.ensureReady(); firstDone = true; };
  auto second = [&]() -> QCoro::Task<void> { co_await controller.ensureReady(); secondDone = true; };
  startDetached(first(), QStringLiteral("first"));
  EXPECT_EQ(controller.statusText(), QStringLiteral("Checking Roku at 127.0.43.2\u2026"));
  startDetached(second(), QStringLiteral("second"));
  ASSERT_TRUE(test::waitUntil([&] { return firstDone && secondDone; }));
  EXPECT_EQ(fake.deviceInfoReads, 1);
  EXPECT_EQ(controller.connectionState(), State::ready);
  EXPECT_EQ(controller.statusText(), std::nullopt);
  run(controller.ensureReady());
  EXPECT_EQ(fake.deviceInfoReads, 1);
  EXPECT_EQ(seen, (QList<State>{State::connecting, State::ready}));
}

TEST(RokuControllerOffline, AnUnreachablePlayerFailsWithTheHint) {
  RokuRemoteController c(std::make_shared<RokuEcpClient>(QStringLiteral("127.0.43.250")));
  run(c.ensureReady());
  EXPECT_EQ(c.connectionState(), State::failed);
  EXPECT_EQ(c.statusText(),
            QStringLiteral("Cannot reach Roku. Enable Control by mobile apps and stay on the same network."));
  EXPECT_FALSE(c.lastSendSkipped());
}

TEST_F(RokuController, AHungKeyFailsAndTheQueuedKeysFollowInOrder) {
  SharedHttpService::setBaseTimeout(400ms);
  fake.hangKey = QStringLiteral("Up");
  QList<QString> outcomes;
  auto sendOne = [&](RemoteKey k) -> QCoro::Task<void> {
    try {
      co_await controller.send(k);
      outcomes << remoteKeyName(k) + QStringLiteral(" ok");
    } catch (const std::exception&) {
      outcomes << remoteKeyName(k) + QStringLiteral(" failed");
    }
  };
  startDetached(sendOne(RemoteKey::up), QStringLiteral("up"));
  startDetached(sendOne(RemoteKey::down), QStringLiteral("down"));
  startDetached(sendOne(RemoteKey::select), QStringLiteral("select"));
  // One request at a time: the second waits for the hung first.
  ASSERT_TRUE(fake.http.waitForRequests(1));
  EXPECT_EQ(fake.keys, QStringList{"Up"});
  QStringList statuses;
  QObject::connect(&controller, &RemoteController::statusTextChanged,
                   [&](const std::optional<QString>& t) { statuses << t.value_or(QStringLiteral("none")); });
  ASSERT_TRUE(test::waitUntil([&] { return outcomes.size() == 3; }, 10s));
  SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout);
  EXPECT_EQ(outcomes, (QList<QString>{"up failed", "down ok", "select ok"}));
  EXPECT_EQ(fake.keys, (QStringList{"Up", "Down", "Select"}));
  ASSERT_EQ(statuses.size(), 2);
  EXPECT_TRUE(statuses[0].startsWith(QStringLiteral("Roku unreachable: HttpError ["))) << statuses[0].toStdString();
  EXPECT_EQ(statuses[1], QStringLiteral("none"));
  EXPECT_EQ(controller.connectionState(), State::ready);
}

TEST_F(RokuController, AStatusFailureShowsTheClientTextAndTheNextKeyStillGoes) {
  fake.keypressStatus = 404;
  EXPECT_THROW(run(controller.sendKeypressName(QStringLiteral("Search"))), RemoteError);
  EXPECT_EQ(controller.connectionState(), State::failed);
  EXPECT_EQ(controller.statusText(),
            QStringLiteral("Roku unreachable: StateError: Roku ECP keypress failed (404) for /keypress/Search"));
  fake.keypressStatus = 200;
  EXPECT_EQ(run(controller.sendText(QStringLiteral("hi"))), 2);
  run(controller.launchApp(QStringLiteral("837")));
  run(controller.sendLiteral(QStringLiteral("!")));
  EXPECT_EQ(controller.connectionState(), State::ready);
  EXPECT_EQ(fake.keys, (QStringList{"Search", "Lit_h", "Lit_i", "Lit_!"}));
  EXPECT_EQ(fake.launches, QStringList{"837"});
}

TEST_F(RokuController, AfterDisposeSendIsSilentAndTheOthersFail) {
  run(controller.dispose());
  QSignalSpy states(&controller, &RemoteController::connectionStateChanged);
  run(controller.send(RemoteKey::home));
  run(controller.ensureReady());
  for (auto call : std::initializer_list<std::function<QCoro::Task<void>()>>{
           [&] { return controller.sendKeypressName(QStringLiteral("Home")); },
           [&] { return controller.sendLiteral(QStringLiteral("a")); },
           [&]() -> QCoro::Task<void> { co_await controller.sendText(QStringLiteral("a")); },
           [&] { return controller.launchApp(QStringLiteral("12")); }}) {
    try {
      run(call());
      ADD_FAILURE() << "must fail after dispose";
    } catch (const RemoteError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Roku remote disposed"));
    }
  }
  EXPECT_EQ(fake.http.requestCount(), 0);
  EXPECT_EQ(states.count(), 0);
}

TEST(RokuDevice, LoginKeepsTheRecordAndMakesTheClientWithoutTraffic) {
  remotes::roku::Device d;
  EXPECT_EQ(d.kindId(), QStringLiteral("-10"));
  EXPECT_EQ(d.client, nullptr);
  DeviceItem item;
  item.ipaddr = QStringLiteral("127.0.43.250");
  item.tag = QStringLiteral("Den");
  EXPECT_EQ(run(d.login(item)), ConnResult::success);
  ASSERT_NE(d.client, nullptr);
  EXPECT_EQ(d.client->ip(), QStringLiteral("127.0.43.250"));
  EXPECT_EQ(d.item.tag, QStringLiteral("Den"));
}

}  // namespace
}  // namespace roku_remote_controller_test
}  // namespace brelo
