// The stated waits are lower bounds: measured from outside, none ends early.
// Coarse Qt timers fire up to 5% early, so each wait is long enough (>= 100 ms)
// that 5% would show, and each is repeated.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "common/tcp.h"
#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"

namespace brelo {
namespace precise_waits_test {

namespace {

using test::TcpLineFake;
using namespace std::chrono_literals;

constexpr int kRepeats = 10;
// Generous: only a wait that never ends is caught above.
constexpr qint64 kSlack = 1500;

TEST(PreciseWaits, SleepIsNeverShort) {
  for (int i = 0; i < kRepeats; ++i) {
    QElapsedTimer clock;
    clock.start();
    test::run(preciseSleep(120ms));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 120);
    EXPECT_LT(elapsed, 120 + kSlack);
  }
}

TEST(PreciseWaits, ZeroSleepYieldsOnce) {
  bool ran = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
  test::run(preciseSleep(0ms));
  EXPECT_TRUE(ran);
}

TEST(PreciseWaits, SignalWaitRunsToItsDeadlineOrTheSignal) {
  QTimer quiet;  // never started: its signal never comes
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(test::run(preciseWaitForSignal(&quiet, &QTimer::timeout, 110ms)));
    EXPECT_GE(clock.elapsed(), 110);
  }
  QTimer soon;
  soon.setSingleShot(true);
  soon.start(10ms);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(test::run(preciseWaitForSignal(&soon, &QTimer::timeout, 5000ms)));
  EXPECT_LT(clock.elapsed(), 4000);
}

// sendTCP's reply window after the flush, against a peer that never answers.
TEST(PreciseWaits, TcpReplyWindowAgainstASilentPeer) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress(QStringLiteral("127.0.3.9")), 3433));
  TcpSendTimings timings;
  timings.replyTimeout = 150ms;
  for (int i = 0; i < kRepeats; ++i) {
    QElapsedTimer clock;
    clock.start();
    const QList<int> result = test::run(sendTCP(QStringLiteral("127.0.3.9"), 3433, "PING\r\n", timings));
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(result, tcpStatusResult(TcpStatus::kNoReply));
    EXPECT_GE(elapsed, 150);
    EXPECT_LT(elapsed, 150 + kSlack);
  }
}

TEST(PreciseWaits, ReadyReadWaitAgainstASilentPeer) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress(QStringLiteral("127.0.3.9")), 0));
  QTcpSocket socket;
  socket.connectToHost(fake.address(), fake.port());
  ASSERT_TRUE(test::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5s));
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(test::run(preciseWaitForReadyRead(&socket, 120ms)));
    EXPECT_GE(clock.elapsed(), 120);
  }
}

}  // namespace
}  // namespace precise_waits_test
}  // namespace brelo
