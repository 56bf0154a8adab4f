// The Samsung channel client against a loopback TLS TV: pairing on the
// prompt with the token handed back, phases in the order things happened
// when the TV answers at once, a known token accepted without a
// prompt, a denial, "ms.error", silence ended by the approval limit, a
// channel closed while ready, keys in order, the first certificate pinned,
// bad and oversized messages, and a dispose during the prompt.
#include <gtest/gtest.h>

#include <QWebSocket>

#include <QCoreApplication>

#include "common/async/start_detached.h"
#include "fakes/samsung_tv_fake.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/samsung/samsung_tizen_client.h"
#include "support/closed_socket_warnings.h"
#include "support/last_byte_clock.h"
#include "support/test_support.h"

namespace brelo {
namespace samsung_tizen_client_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using Phase = SamsungClientPhase;
using Answer = test::SamsungTvFake::Answer;

using test::ClosedSocketWarnings;

class SamsungClient : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  std::unique_ptr<SamsungTizenClient> make(std::optional<QString> token = {}) {
    auto c = std::make_unique<SamsungTizenClient>(fake.host(), token, std::nullopt,
                                                  [this](const QString& fp) { pinned = fp; });
    c->approvalTimeout = 600ms;
    QObject::connect(c.get(), &SamsungTizenClient::phaseChanged, [this](Phase p) { phases << p; });
    c->onTokenReceived = [this](const QString& t) { tokens << t; };
    return c;
  }
  QString failureOf(SamsungTizenClient& c) {
    try {
      run(c.connect());
    } catch (const RemoteError& e) {
      return e.message();
    }
    return QStringLiteral("no failure");
  }
  test::SamsungTvFake fake;
  QList<Phase> phases;
  QStringList tokens;
  QString pinned;
};

TEST_F(SamsungClient, PairsOnThePromptAndReconnectsWithTheTokenWithoutOne) {
  fake.answer = Answer::silent;  // the prompt stays until Allow is pressed
  auto c = make();
  c->approvalTimeout = 5s;
  bool connected = false;
  auto attempt = [](SamsungTizenClient* c, bool* done) -> QCoro::Task<void> {
    co_await c->connect();
    *done = true;
  };
  startDetached(attempt(c.get(), &connected), QStringLiteral("connect"));
  ASSERT_TRUE(test::waitUntil([&] { return c->phase() == Phase::awaitingTvApproval; }));
  fake.pressAllow();
  ASSERT_TRUE(test::waitUntil([&] { return connected; }));
  EXPECT_EQ(c->phase(), Phase::ready);
  EXPECT_EQ(phases, (QList<Phase>{Phase::connecting, Phase::awaitingTvApproval, Phase::ready}));
  EXPECT_EQ(tokens, QStringList{"8675309"});
  EXPECT_EQ(c->token, QStringLiteral("8675309"));
  EXPECT_EQ(pinned, fake.tv.fingerprint());
  EXPECT_EQ(c->pinnedCertFingerprint, fake.tv.fingerprint());
  ASSERT_EQ(fake.tv.requestUrls().size(), 1);
  EXPECT_EQ(fake.tv.requestUrls()[0].path(), QStringLiteral("/api/v2/channels/samsung.remote.control"));
  EXPECT_EQ(fake.tv.requestUrls()[0].query(QUrl::FullyEncoded), QStringLiteral("name=QnJlbG8gQ29udHJvbA%3D%3D"));

  run(c->disconnect());
  phases.clear();
  run(c->connect());
  EXPECT_EQ(phases, (QList<Phase>{Phase::connecting, Phase::ready}));
  EXPECT_EQ(fake.prompts, 1);
  EXPECT_EQ(tokens.size(), 1);  // the same token again: not reported
  EXPECT_TRUE(fake.tv.requestUrls()[1].query().contains(QStringLiteral("token=8675309")));
}

TEST_F(SamsungClient, PhasesFollowWhatHappenedWhenTheTvAnswersAtOnce) {
  // The TV greets in the same breath as the handshake: the prompt phase still
  // comes first when no token is held, and never when one is.
  fake.knownTokens.insert(QStringLiteral("4242"));
  const struct {
    const char* what;
    std::optional<QString> token;
    QList<Phase> want;
  } rows[] = {
      {"no token", std::nullopt, {Phase::connecting, Phase::awaitingTvApproval, Phase::ready}},
      {"empty token", QString(), {Phase::connecting, Phase::awaitingTvApproval, Phase::ready}},
      {"known token", QStringLiteral("4242"), {Phase::connecting, Phase::ready}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    phases.clear();
    auto c = make(r.token);
    run(c->connect());
    EXPECT_EQ(phases, r.want);
  }
}

TEST_F(SamsungClient, DenialErrorsAndSilenceFailTheConnect) {
  struct Row {
    Answer answer;
    const char* message;
    RemoteErrorKind kind;
  };
  for (const Row& r : {Row{Answer::deny, "unauthorized", RemoteErrorKind::peer},
                       Row{Answer::error, "busy", RemoteErrorKind::peer},
                       Row{Answer::close, "Samsung remote channel closed", RemoteErrorKind::peer},
                       Row{Answer::silent, "Timed out waiting for approval on the Samsung TV", RemoteErrorKind::timeout}}) {
    fake.answer = r.answer;
    auto c = make();
    try {
      run(c->connect());
      ADD_FAILURE() << r.message;
    } catch (const RemoteError& e) {
      EXPECT_EQ(e.message(), QString::fromLatin1(r.message));
      EXPECT_EQ(e.kind(), r.kind) << r.message;
    }
    EXPECT_EQ(c->phase(), Phase::failed) << r.message;
    EXPECT_TRUE(tokens.isEmpty());
  }
  EXPECT_TRUE(looksLikePairingAuthFailure(RemoteError::peer(QStringLiteral("unauthorized"))));
}

TEST_F(SamsungClient, AnUnknownTokenIsRefused) {
  auto c = make(QStringLiteral("stale"));
  EXPECT_EQ(failureOf(*c), QStringLiteral("unauthorized"));
  EXPECT_EQ(fake.prompts, 0);
}

TEST_F(SamsungClient, KeysGoOutInOrderAndFailOnceTheChannelIsGone) {
  auto c = make();
  run(c->connect());
  int done = 0;
  auto one = [](SamsungTizenClient* c, RemoteKey k, int* done) -> QCoro::Task<void> {
    co_await c->sendKey(k);
    ++*done;
  };
  for (RemoteKey k : {RemoteKey::up, RemoteKey::select, RemoteKey::powerOff}) startDetached(one(c.get(), k, &done), QStringLiteral("key"));
  ASSERT_TRUE(test::waitUntil([&] { return fake.tv.frames().size() == 3; }));
  EXPECT_EQ(done, 3);
  EXPECT_EQ(fake.keyCodes(), (QStringList{"KEY_UP", "KEY_ENTER", "KEY_POWER"}));
  EXPECT_TRUE(fake.tv.frames()[0].contains(QStringLiteral(R"("Option":"false")")));
  fake.tv.closeAll();
  ASSERT_TRUE(test::waitUntil([&] { return c->phase() == Phase::failed; }));
  try {
    run(c->sendKey(RemoteKey::home));
    ADD_FAILURE();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Samsung remote is not ready"));
  }
  run(c->disconnect());
  run(c->disconnect());
  EXPECT_EQ(c->phase(), Phase::failed);
}

TEST_F(SamsungClient, ABadFrameFailsTheClient) {
  fake.answer = Answer::silent;
  auto c = make();
  auto attempt = [](SamsungTizenClient* c, QString* out) -> QCoro::Task<void> {
    try {
      co_await c->connect();
    } catch (const RemoteError& e) {
      *out = e.message();
    }
  };
  QString message;
  startDetached(attempt(c.get(), &message), QStringLiteral("connect"));
  ASSERT_TRUE(test::waitUntil([&] { return c->phase() == Phase::awaitingTvApproval; }));
  fake.tv.sendToAll(QStringLiteral("[1,2]"));
  ASSERT_TRUE(test::waitUntil([&] { return !message.isEmpty(); }));
  EXPECT_TRUE(message.startsWith(QStringLiteral("Bad Samsung message: "))) << message.toStdString();
  EXPECT_EQ(c->phase(), Phase::failed);
}

TEST_F(SamsungClient, AMessageOverOneMebibyteIsRefusedAsBadAndTheChannelClosed) {
  auto c = make(QStringLiteral("8675309"));
  fake.knownTokens.insert(QStringLiteral("8675309"));
  run(c->connect());
  fake.tv.sendToAll(QStringLiteral(R"({"event":"ms.x","data":"%1"})").arg(QString(1024 * 1024, QLatin1Char('a'))));
  ASSERT_TRUE(test::waitUntil([&] { return c->phase() == Phase::failed; }));
  EXPECT_TRUE(test::waitUntil([&] { return fake.tv.openClients() == 0; }));
  // The next key finds it not ready; a reconnect works as before.
  EXPECT_THROW(run(c->sendKey(RemoteKey::home)), RemoteError);
  run(c->connect());
  EXPECT_EQ(c->phase(), Phase::ready);

  // During the prompt the connect fails with it.
  fake.answer = Answer::silent;
  auto waiting = make();
  waiting->approvalTimeout = 5s;
  QString message;
  auto attempt = [](SamsungTizenClient* c, QString* out) -> QCoro::Task<void> {
    try {
      co_await c->connect();
    } catch (const RemoteError& e) {
      *out = e.message();
    }
  };
  startDetached(attempt(waiting.get(), &message), QStringLiteral("connect"));
  ASSERT_TRUE(test::waitUntil([&] { return waiting->phase() == Phase::awaitingTvApproval && fake.tv.openClients() == 2; }));
  fake.tv.sendToAll(QStringLiteral(R"({"event":"ms.x","data":"%1"})").arg(QString(1024 * 1024, QLatin1Char('b'))));
  ASSERT_TRUE(test::waitUntil([&] { return !message.isEmpty(); }));
  EXPECT_TRUE(message.startsWith(QStringLiteral("Bad Samsung message: "))) << message.toStdString();
  EXPECT_EQ(waiting->phase(), Phase::failed);
}

TEST_F(SamsungClient, DisposingWhileTheTvPromptsEndsTheConnectWithDisconnected) {
  fake.answer = Answer::silent;
  auto c = make();
  c->approvalTimeout = 5s;
  QString message;
  auto attempt = [](SamsungTizenClient* c, QString* out) -> QCoro::Task<void> {
    try {
      co_await c->connect();
    } catch (const RemoteError& e) {
      *out = e.message();
    }
  };
  startDetached(attempt(c.get(), &message), QStringLiteral("connect"));
  ASSERT_TRUE(test::waitUntil([&] { return c->phase() == Phase::awaitingTvApproval; }));
  phases.clear();
  run(c->dispose());
  ASSERT_TRUE(test::waitUntil([&] { return !message.isEmpty(); }));
  EXPECT_EQ(message, QStringLiteral("disconnected"));
  EXPECT_EQ(phases, QList<Phase>{Phase::disconnected});  // nothing after dispose
  EXPECT_TRUE(test::waitUntil([&] { return fake.tv.openClients() == 0; }));
  EXPECT_TRUE(tokens.isEmpty());
}

// A TV that lost power and came back: the dead channel is dropped, a key
// meanwhile is refused as not ready, and neither side writes into a closed
// socket when the old connections go.
TEST_F(SamsungClient, ATvThatWentSilentAndCameBackLeavesNoWriteIntoAClosedSocket) {
  auto c = make();
  c->deadPeerTimeout = 300ms;
  run(c->connect());
  ClosedSocketWarnings warnings;
  fake.tv.goSilent();
  ASSERT_TRUE(test::waitUntil([&] { return c->phase() == Phase::failed; }));
  try {
    run(c->sendKey(RemoteKey::home));
    ADD_FAILURE() << "sent on a dead channel";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Samsung remote is not ready"));
  }
  fake.tv.comeBack();
  run(c->disconnect());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(warnings.count(), 0);
  run(c->connect());
  EXPECT_EQ(c->phase(), Phase::ready);
}

// The TV falls silent for good right after answering a ping, the worst
// moment: the channel is reported failed within the dead-peer limit of that
// answer, not just after it.
TEST_F(SamsungClient, ATvSilentRightAfterAPongIsReportedLostWithinTheLimitOfIt) {
  test::LastByteClock clock;
  auto c = make();
  c->deadPeerTimeout = 1000ms;
  run(c->connect());
  clock.watchChannels<QWebSocket>(c.get());
  QObject::connect(c.get(), &SamsungTizenClient::phaseChanged, c.get(), [&](Phase p) {
    if (p != Phase::ready) clock.down();
  });
  clock.arm([&] { fake.tv.hang(); });
  ASSERT_TRUE(test::waitUntil([&] { return clock.isDown(); }));
  EXPECT_TRUE(clock.hung());
  EXPECT_LT(clock.noticeAfter(), c->deadPeerTimeout)
      << "noticed " << clock.noticeAfter().count() / 1e6 << " ms after the last byte";
  EXPECT_EQ(c->phase(), Phase::failed);
}

TEST(SamsungClientIdle, DisconnectBeforeConnectIsQuiet) {
  SamsungTizenClient c(QStringLiteral("127.0.44.9"), std::nullopt);
  run(c.disconnect());
  run(c.disconnect());
  EXPECT_EQ(c.phase(), Phase::disconnected);
}

// A silent TV is noticed within 10 s by default; the ping test above shows the
// limit is never cut short.
TEST(SamsungClientIdle, DeadPeerLimitDefaultsToTenSeconds) {
  SamsungTizenClient c(QStringLiteral("127.0.44.9"), std::nullopt);
  EXPECT_EQ(c.deadPeerTimeout, std::chrono::milliseconds(10000));
}

}  // namespace
}  // namespace samsung_tizen_client_test
}  // namespace brelo
