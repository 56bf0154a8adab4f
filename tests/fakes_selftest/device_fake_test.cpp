#include <gtest/gtest.h>

#include <QSignalSpy>

#include "fakes/cgi_switch_fake.h"
#include "fakes/device_fake.h"
#include "fakes/raw_http_client.h"
#include "support/test_support.h"

using namespace brelo::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace device_fake_test {

namespace {

const QByteArray kWho = "GET /who HTTP/1.1\r\nHost: device\r\n\r\n";

// Three devices of one family; each answers with its index.
struct Bench {
  Bench() : fake(DeviceFake::loopbackAddresses(QStringLiteral("127.0.71.1"), 3)) {
    fake.on("GET", QStringLiteral("/who"), [](int unit, const HttpFakeRequest&) {
      return HttpFakeResponse::text(200, "unit " + QByteArray::number(unit));
    });
  }
  std::optional<RawHttpReply> ask(int unit) {
    RawHttpClient client;
    if (!client.connectTo(80, QHostAddress(fake.address(unit)))) return std::nullopt;
    client.send(kWho);
    return client.readReply();
  }
  DeviceFake fake;
};

}  // namespace

TEST(DeviceFake, SeveralDevicesAnswerEachOnItsOwnAddressAndEveryRequestIsLoggedWithItsTime) {
  Bench b;
  EXPECT_EQ(b.fake.unitCount(), 3);
  EXPECT_EQ(DeviceFake::loopbackAddresses(QStringLiteral("127.0.71.254"), 3),
            (QStringList{"127.0.71.254", "127.0.71.255", "127.0.72.0"}));
  ASSERT_TRUE(b.fake.listen());
  const Clock::time_point before = Clock::now();
  for (int unit : {2, 0, 1}) {
    const auto reply = b.ask(unit);
    ASSERT_TRUE(reply) << unit;
    EXPECT_EQ(reply->body, "unit " + QByteArray::number(unit));
  }
  const Clock::time_point after = Clock::now();
  ASSERT_EQ(b.fake.log().size(), 3);
  const int order[] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) {
    const FakeRequestRecord& r = b.fake.log()[i];
    EXPECT_EQ(r.unit, order[i]);
    EXPECT_EQ(r.address, QStringLiteral("127.0.71.%1").arg(order[i] + 1));
    EXPECT_EQ(r.what, QStringLiteral("GET /who"));
    EXPECT_EQ(r.outcome, FakeOutcome::answered);
    EXPECT_GE(r.at, i == 0 ? before : b.fake.log()[i - 1].at);
    EXPECT_LE(r.at, after);
  }
  EXPECT_EQ(b.fake.logOf(0).size(), 1);
}

TEST(DeviceFake, AStalledDeviceTakesRequestsAndNeverAnswersWhileTheOthersDo) {
  Bench b;
  ASSERT_TRUE(b.fake.listen());
  b.fake.faults(1).stalled = true;
  RawHttpClient hung;
  ASSERT_TRUE(hung.connectTo(80, QHostAddress(b.fake.address(1))));
  hung.send(kWho);
  ASSERT_TRUE(b.fake.waitForLog(1));
  EXPECT_EQ(b.fake.log()[0].outcome, FakeOutcome::stalled);
  ASSERT_TRUE(b.ask(0));  // faults belong to one device
  // Resumed: new requests are answered; the one it swallowed stays unanswered.
  b.fake.faults(1).stalled = false;
  const auto later = b.ask(1);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->body, "unit 1");
  EXPECT_FALSE(hung.readReply(0ms));
  EXPECT_TRUE(hung.isOpen());
}

TEST(DeviceFake, DroppedRequestsCloseWithoutAnAnswerAndSlowAnswersWait) {
  Bench b;
  ASSERT_TRUE(b.fake.listen());
  b.fake.faults(0).dropNext = 2;
  for (int i = 0; i < 2; ++i) {
    RawHttpClient c;
    ASSERT_TRUE(c.connectTo(80, QHostAddress(b.fake.address(0))));
    c.send(kWho);
    EXPECT_TRUE(c.waitClosed()) << i;
    EXPECT_FALSE(c.readReply(0ms)) << i;
  }
  EXPECT_EQ(b.fake.faults(0).dropNext, 0);
  ASSERT_TRUE(b.ask(0));
  ASSERT_EQ(b.fake.log().size(), 3);
  EXPECT_EQ(b.fake.log()[0].outcome, FakeOutcome::dropped);
  EXPECT_EQ(b.fake.log()[1].outcome, FakeOutcome::dropped);
  EXPECT_EQ(b.fake.log()[2].outcome, FakeOutcome::answered);

  b.fake.faults(2).delay = 120ms;
  const auto slow = b.ask(2);
  const Clock::time_point answered = Clock::now();
  ASSERT_TRUE(slow);
  EXPECT_GE(answered - b.fake.log().back().at, 120ms);
}

TEST(DeviceFake, ARebootedDeviceIsGoneForItsDowntimeAndComesBackWithItsStateReset) {
  Bench b;
  ASSERT_TRUE(b.fake.listen());
  int sessions = 1;  // what a family's fake forgets when its device restarts
  QObject::connect(&b.fake, &DeviceFake::cameUp, &b.fake, [&](int unit) {
    if (unit == 0) sessions = 0;
  });
  QSignalSpy down(&b.fake, &DeviceFake::wentDown);
  QSignalSpy up(&b.fake, &DeviceFake::cameUp);
  RawHttpClient open;
  ASSERT_TRUE(open.connectTo(80, QHostAddress(b.fake.address(0))));

  b.fake.reboot(0, 300ms);
  EXPECT_TRUE(b.fake.isDown(0));
  ASSERT_EQ(down.size(), 1);
  EXPECT_EQ(down[0][0].toInt(), 0);
  EXPECT_TRUE(open.waitClosed());  // connections end with the device
  RawHttpClient refused;
  EXPECT_FALSE(refused.connectTo(80, QHostAddress(b.fake.address(0))));
  EXPECT_TRUE(b.ask(1));  // the other devices stay up
  EXPECT_EQ(b.fake.rebootCount(0), 0);

  ASSERT_TRUE(up.wait(5000));
  EXPECT_FALSE(b.fake.isDown(0));
  EXPECT_EQ(b.fake.rebootCount(0), 1);
  EXPECT_EQ(sessions, 0);
  const auto back = b.ask(0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, "unit 0");
}

TEST(DeviceFake, AFamilysOwnListenerAsksAdmitAndFollowsTheSameFaults) {
  DeviceFake fake(QStringList{"127.0.71.9"}, std::nullopt);  // a raw TCP family: no HTTP server
  EXPECT_FALSE(fake.hasHttp());
  struct Row {
    const char* what;
    FakeOutcome outcome;
  };
  fake.faults().dropNext = 1;
  fake.faults().stalled = true;
  EXPECT_EQ(fake.admit(0, "GET ROUTE"), FakeOutcome::dropped);
  EXPECT_EQ(fake.admit(0, "GET ROUTE"), FakeOutcome::stalled);
  fake.faults().stalled = false;
  EXPECT_EQ(fake.admit(0, "SET ROUTE 1 2", "payload"), FakeOutcome::answered);
  fake.reboot(0, 50ms);
  EXPECT_EQ(fake.admit(0, "GET ROUTE"), FakeOutcome::dropped);
  QSignalSpy up(&fake, &DeviceFake::cameUp);
  ASSERT_TRUE(up.wait(5000));
  EXPECT_EQ(fake.admit(0, "GET ROUTE"), FakeOutcome::answered);
  const Row expected[] = {{"GET ROUTE", FakeOutcome::dropped},
                          {"GET ROUTE", FakeOutcome::stalled},
                          {"SET ROUTE 1 2", FakeOutcome::answered},
                          {"GET ROUTE", FakeOutcome::dropped},
                          {"GET ROUTE", FakeOutcome::answered}};
  ASSERT_EQ(fake.log().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(fake.log()[i].what, QString::fromLatin1(expected[i].what)) << i;
    EXPECT_EQ(fake.log()[i].outcome, expected[i].outcome) << i;
  }
  EXPECT_EQ(fake.log()[2].body, "payload");
}

TEST(DeviceFake, TheCgiSwitchForgetsItsLoginWhenItReboots) {
  CgiSwitchFake sw(QStringLiteral("127.0.71.20"), QStringLiteral("port_hdmiportVlan"));
  ASSERT_TRUE(sw.http.listen());
  sw.loggedIn = true;
  QSignalSpy up(&sw, &DeviceFake::cameUp);
  sw.reboot(0, 20ms);
  EXPECT_FALSE(sw.http.isListening());
  ASSERT_TRUE(up.wait(5000));
  EXPECT_TRUE(sw.http.isListening());
  EXPECT_FALSE(sw.loggedIn);
  // Its drop count is the device's.
  sw.dropNext = 1;
  EXPECT_EQ(sw.faults().dropNext, 1);
}

}  // namespace device_fake_test
