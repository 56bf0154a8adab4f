// The Android TV client against the loopback TV on 127.0.117.x: pairing with
// the shown code (typed loosely), the pin reported for both connections,
// bad codes failing before the secret, refused statuses, the remote
// connection's answers (configure, set-active, ping, text counters, start),
// framing across chunks, an oversized frame, a rejected pin, a closed
// connection, a TV gone silent, and dispose.
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "fakes/android_tv_fake.h"
#include "feature/devices/remotes/atv/atv_remote_cert.h"
#include "feature/devices/remotes/atv/atv_remote_client.h"
#include "feature/devices/remotes/common/wire_errors.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "support/closed_socket_warnings.h"
#include "support/last_byte_clock.h"
#include "support/test_support.h"

namespace brelo {
namespace atv_remote_client_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using Tv = test::AndroidTvFake;

const AtvIdentity& identity() {
  static const AtvIdentity id = AtvRemoteCert::generateIdentitySync();
  return id;
}

QString errorText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const RemoteError& r) {
    return r.message();
  } catch (const WireFormatError& w) {
    return w.message();
  } catch (const std::exception& x) {
    return QString::fromStdString(x.what());
  }
  return {};
}

using test::ClosedSocketWarnings;

class AtvClient : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.117.2")))); }

  // `code` maps the shown code to what the user types.
  std::unique_ptr<AtvRemoteClient> make(bool paired, std::function<QString(QString)> code = {},
                                        std::optional<QString> pin = std::nullopt) {
    auto c = std::make_unique<AtvRemoteClient>(
        tv.host(), identity().certPem, identity().keyPem, paired, pin, [this](const QString& fp) { pins << fp; },
        [this]() -> QCoro::Task<void> {
          ++pairedCalls;
          co_return;
        },
        [this, code]() -> QCoro::Task<QString> {
          ++codeRequests;
          co_return code ? code(tv.shownCode) : tv.shownCode;
        });
    c->replyTimeout = 2s;
    c->readyTimeout = 2s;
    return c;
  }
  QString failureOf(AtvRemoteClient& c) {
    try {
      run(c.connect());
    } catch (...) {
      return errorText(std::current_exception());
    }
    return QStringLiteral("no failure");
  }
  // Pairs a first client so that the TV serves this identity.
  void pairOnce() {
    auto c = make(false);
    run(c->connect());
    run(c->dispose());
  }
  bool eventSeen(int field, qint64 value) {
    return test::waitUntil([&] {
      for (const auto& e : tv.events)
        if (e.field == field && e.value == value) return true;
      return false;
    });
  }

  Tv tv;
  QStringList pins;
  int pairedCalls = 0;
  int codeRequests = 0;
};

TEST_F(AtvClient, PairsWithTheShownCodeThenConnectsAndSends) {
  auto c = make(false, [](QString shown) { return QStringLiteral("  ") + shown.toLower() + QStringLiteral(" \n"); });
  run(c->connect());
  EXPECT_TRUE(c->isConnected());
  EXPECT_TRUE(c->isPaired());
  EXPECT_EQ(pairedCalls, 1);
  EXPECT_EQ(codeRequests, 1);
  EXPECT_EQ(tv.pairingSteps, (QList<int>{10, 20, 30, 40}));
  EXPECT_EQ(tv.secretsAccepted, 1);
  // Nothing pinned: both connections report the TV's certificate.
  EXPECT_EQ(pins, (QStringList{tv.fingerprint(), tv.fingerprint()}));
  EXPECT_EQ(c->readPowerOn(), true);
  // The TV offered 1023; the answer keeps the client's 615.
  EXPECT_TRUE(eventSeen(1, 615));
  EXPECT_TRUE(eventSeen(2, 615));

  run(c->sendKey(RemoteKey::up));
  run(c->sendKey(RemoteKey::instantReplay));
  EXPECT_TRUE(eventSeen(10, 19));
  EXPECT_TRUE(eventSeen(10, 273));
  tv.sendTextState(4, 9);
  tv.sendPingRequest(7);
  EXPECT_TRUE(eventSeen(9, 7));  // the text state came first on the same stream
  run(c->sendText(QStringLiteral("hi")));
  EXPECT_TRUE(eventSeen(21, 4009));
  run(c->launchApp(QStringLiteral("https://www.example.com/x")));
  ASSERT_TRUE(test::waitUntil([&] { return tv.events.last().field == 90; }));
  EXPECT_EQ(tv.events.last().text, QStringLiteral("https://www.example.com/x"));
  run(c->dispose());
}

TEST_F(AtvClient, BadCodesFailBeforeTheSecret) {
  const struct {
    std::function<QString(QString)> code;
    const char* error;
  } cases[] = {
      {[](QString s) { return s.left(5); }, "Android TV pairing PIN must be six hexadecimal characters"},
      {[](QString s) { return s.left(5) + QLatin1Char('G'); }, "Android TV pairing PIN must be six hexadecimal characters"},
      {[](QString s) {
         const int first = s.left(2).toInt(nullptr, 16);
         return QStringLiteral("%1").arg((first + 1) % 256, 2, 16, QLatin1Char('0')) + s.mid(2);
       },
       "Android TV pairing PIN is incorrect"},
  };
  for (const auto& c : cases) {
    tv.pairingSteps.clear();
    auto client = make(false, c.code);
    EXPECT_EQ(failureOf(*client), QLatin1String(c.error));
    EXPECT_EQ(tv.pairingSteps, (QList<int>{10, 20, 30}));
    EXPECT_FALSE(client->isPaired());
    EXPECT_EQ(tv.remoteConnections, 0);
  }
}

TEST_F(AtvClient, RefusedStatusesFailPairing) {
  tv.secretStatus = 400;
  auto a = make(false);
  EXPECT_EQ(failureOf(*a), QStringLiteral("Android TV pairing failed (status 400)"));
  EXPECT_FALSE(a->isPaired());
  EXPECT_EQ(pairedCalls, 0);
  EXPECT_EQ(tv.remoteConnections, 0);

  tv.secretStatus = 200;
  tv.omitStatus = true;
  auto b = make(false);
  EXPECT_EQ(failureOf(*b), QStringLiteral("Android TV pairing failed (status null)"));

  tv.omitStatus = false;
  tv.silentPairing = true;
  auto c = make(false);
  c->replyTimeout = 300ms;
  EXPECT_EQ(failureOf(*c), QStringLiteral("Android TV pairing reply timed out"));
}

TEST_F(AtvClient, RemoteAnswersFollowTheTv) {
  pairOnce();
  tv.events.clear();
  tv.tvFeatures = 3;
  tv.started = 0;
  auto c = make(true);
  run(c->connect());
  EXPECT_EQ(codeRequests, 1);  // only the first client paired
  EXPECT_EQ(c->readPowerOn(), false);
  EXPECT_TRUE(eventSeen(1, 3));
  EXPECT_TRUE(eventSeen(2, 3));
  tv.sendConfigureRequest(std::nullopt);
  EXPECT_TRUE(eventSeen(1, 615));
  tv.sendPingRequest(std::nullopt);
  EXPECT_TRUE(eventSeen(9, 0));
  // Two messages in one chunk, then one split over three writes.
  const QByteArray ping5 = Tv::frameOf(Tv::bytesField(8, Tv::varintField(1, 5)));
  const QByteArray ping6 = Tv::frameOf(Tv::bytesField(8, Tv::varintField(1, 6)));
  const QByteArray ping77 = Tv::frameOf(Tv::bytesField(8, Tv::varintField(1, 77)));
  tv.sendRaw(ping5 + ping6);
  tv.sendRaw(ping77.left(1));
  tv.sendRaw(ping77.mid(1, 2));
  tv.sendRaw(ping77.mid(3));
  EXPECT_TRUE(eventSeen(9, 77));
  int fives = 0, sixes = 0;
  for (const auto& e : tv.events) {
    fives += e.field == 9 && e.value == 5;
    sixes += e.field == 9 && e.value == 6;
  }
  EXPECT_EQ(fives, 1);
  EXPECT_EQ(sixes, 1);
  run(c->dispose());
}

TEST_F(AtvClient, OversizedFrameOrClosedConnectionEndsTheRemote) {
  pairOnce();
  auto c = make(true);
  run(c->connect());
  tv.sendRaw(AtvRemoteProto::varint(16777217));
  ASSERT_TRUE(test::waitUntil([&] { return !c->isConnected(); }));
  try {
    run(c->sendKey(RemoteKey::home));
    FAIL() << "sent while closed";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("ATV remote is not connected"));
  }
  // The next connect opens a new remote connection without pairing.
  run(c->connect());
  EXPECT_TRUE(c->isConnected());
  tv.closeRemote();
  ASSERT_TRUE(test::waitUntil([&] { return !c->isConnected(); }));
  EXPECT_EQ(codeRequests, 1);
  run(c->dispose());
}

TEST_F(AtvClient, PingTimerPingsOnlyTheCurrentConnection) {
  pairOnce();
  auto c = make(true);
  c->pingInterval = 100ms;
  run(c->connect());
  const auto pings = [&] {
    int n = 0;
    for (const auto& e : tv.events) n += e.field == 9 && e.value == 0;
    return n;
  };
  ASSERT_TRUE(test::waitUntil([&] { return pings() >= 2; }));
  tv.closeRemote();
  ASSERT_TRUE(test::waitUntil([&] { return !c->isConnected(); }));
  const int after = pings();
  // Three more intervals: nothing goes out on the closed connection.
  bool more = test::waitUntil([&] { return pings() > after; }, 350ms);
  EXPECT_FALSE(more);
  run(c->dispose());
}

TEST_F(AtvClient, ATvThatStopsPingingIsDroppedAfterTheDeadPeerLimit) {
  pairOnce();
  tv.setPingEvery(40);
  auto c = make(true);
  c->deadPeerTimeout = 250ms;
  int lost = 0;
  QObject::connect(c.get(), &AtvRemoteClient::connectionLost, c.get(), [&] { ++lost; });
  run(c->connect());
  // The TV's pings keep a quiet connection alive well past the limit.
  EXPECT_FALSE(test::waitUntil([&] { return !c->isConnected(); }, 600ms));
  tv.goSilent();
  ASSERT_TRUE(test::waitUntil([&] { return lost == 1; }, 2s));
  EXPECT_FALSE(c->isConnected());
  try {
    run(c->sendKey(RemoteKey::home));
    FAIL() << "sent on a dead connection";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("ATV remote is not connected"));
  }
  // Back on: the next connect needs no pairing; its own end is no loss.
  tv.comeBack();
  run(c->connect());
  EXPECT_TRUE(c->isConnected());
  EXPECT_EQ(codeRequests, 1);
  run(c->dispose());
  EXPECT_EQ(lost, 1);
}

// The TV falls silent for good right after a ping, the worst moment: the
// connection is reported lost within the dead-peer limit of that ping, not
// just after it. (The answer's arrival at the TV marks the ping, a little
// after the client read it.)
TEST_F(AtvClient, ATvSilentRightAfterAPingIsLostWithinTheLimitOfIt) {
  pairOnce();
  tv.setPingEvery(100);
  test::LastByteClock clock;
  auto c = make(true);
  c->deadPeerTimeout = 1000ms;
  QObject::connect(c.get(), &AtvRemoteClient::connectionLost, c.get(), [&] { clock.down(); });
  QObject::connect(&tv, &Tv::remoteEvent, c.get(), [&] {
    if (!tv.events.isEmpty() && tv.events.last().field == 9) clock.heard();
  });
  run(c->connect());
  clock.arm([&] { tv.hang(); });
  ASSERT_TRUE(test::waitUntil([&] { return clock.isDown(); }));
  EXPECT_TRUE(clock.hung());
  EXPECT_LT(clock.noticeAfter(), c->deadPeerTimeout)
      << "noticed " << clock.noticeAfter().count() / 1e6 << " ms after the last byte";
  EXPECT_FALSE(c->isConnected());
  run(c->dispose());
}

TEST_F(AtvClient, StreamEndingInsideAFrameEndsTheRemote) {
  pairOnce();
  auto c = make(true);
  run(c->connect());
  tv.sendRaw(QByteArray::fromHex("0a4a"));  // a 10-byte frame, two bytes of it
  tv.closeRemote();
  ASSERT_TRUE(test::waitUntil([&] { return !c->isConnected(); }));
  run(c->connect());  // the next connect works
  EXPECT_TRUE(c->isConnected());
  run(c->dispose());
}

TEST_F(AtvClient, NoStartMessageTimesOut) {
  pairOnce();
  tv.started.reset();
  auto c = make(true);
  c->readyTimeout = 300ms;
  EXPECT_EQ(failureOf(*c), QStringLiteral("Android TV remote did not become ready (timed out)"));
  EXPECT_FALSE(c->isConnected());
}

TEST_F(AtvClient, PinnedFingerprintMismatchRefusesTheTv) {
  auto c = make(false, {}, QStringLiteral("00"));
  const QString failure = failureOf(*c);
  EXPECT_TRUE(failure.contains(QStringLiteral("pinned"))) << failure.toStdString();
  EXPECT_TRUE(tv.pairingSteps.isEmpty());
  EXPECT_TRUE(pins.isEmpty());
  auto ok = make(false, {}, tv.fingerprint());
  run(ok->connect());
  EXPECT_TRUE(pins.isEmpty());  // already pinned: nothing reported
  run(ok->dispose());
}

TEST_F(AtvClient, MissingIdentityAndDisposeFailAtOnce) {
  AtvRemoteClient bare(tv.host(), QString(), QString(), false, std::nullopt, {}, {}, {});
  EXPECT_EQ(failureOf(bare), QStringLiteral("Android TV client certificate or key is missing or unreadable"));
  EXPECT_EQ(tv.pairingConnections, 0);
  auto c = make(false);
  run(c->dispose());
  run(c->dispose());
  EXPECT_EQ(failureOf(*c), QStringLiteral("ATV remote client has been disposed"));
}

// However the remote connection ends, the message loop waiting on it never
// reads the closed socket, and a key afterwards is refused as not connected.
TEST_F(AtvClient, AnEndedConnectionIsNeverReadOrWrittenAgain) {
  pairOnce();
  enum class End { disposed, tvClosed, tvSilent };
  for (End end : {End::disposed, End::tvClosed, End::tvSilent}) {
    SCOPED_TRACE(int(end));
    tv.comeBack();
    tv.setPingEvery(40);
    auto c = make(true);
    c->deadPeerTimeout = 250ms;
    int lost = 0;
    QObject::connect(c.get(), &AtvRemoteClient::connectionLost, c.get(), [&] { ++lost; });
    run(c->connect());
    ClosedSocketWarnings warnings;
    switch (end) {
      case End::disposed: run(c->dispose()); break;
      case End::tvClosed:
        tv.closeRemote();
        ASSERT_TRUE(test::waitUntil([&] { return lost == 1; }));
        break;
      case End::tvSilent:
        tv.goSilent();
        ASSERT_TRUE(test::waitUntil([&] { return lost == 1; }));
        break;
    }
    EXPECT_FALSE(c->isConnected());
    try {
      run(c->sendKey(RemoteKey::home));
      ADD_FAILURE() << "sent on an ended connection";
    } catch (const RemoteError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("ATV remote is not connected"));
    }
    run(c->dispose());
    EXPECT_EQ(warnings.count(), 0);
  }
}

}  // namespace
}  // namespace atv_remote_client_test
}  // namespace brelo
