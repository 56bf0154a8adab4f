// The LG SSAP client against a loopback TLS TV: registration on the prompt
// with the client key handed back, a stored key accepted without one,
// refusals, silence ended by the limits, keys as requests or pointer
// buttons, the mute rule, the pointer socket lost, refused or dialled
// elsewhere, bad and oversized frames, and request ids that never reset.
#include <gtest/gtest.h>

#include <QWebSocket>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "fakes/lg_tv_fake.h"
#include "feature/devices/remotes/lg/lg_webos_client.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "support/last_byte_clock.h"
#include "support/test_support.h"

namespace brelo {
namespace lg_webos_client_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using Phase = LgClientPhase;
using Answer = test::LgTvFake::Answer;

class LgClient : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  std::unique_ptr<LgWebOsClient> make(std::optional<QString> key = {}) {
    auto c = std::make_unique<LgWebOsClient>(fake.host(), key, std::nullopt, [this](const QString& fp) { pinned = fp; });
    c->registrationTimeout = 600ms;
    c->requestTimeout = 400ms;
    QObject::connect(c.get(), &LgWebOsClient::phaseChanged, [this](Phase p) { phases << p; });
    c->onClientKeyReceived = [this](const QString& k) { keys << k; };
    c->onPointerAvailabilityChanged = [this](bool on) { pointer << on; };
    return c;
  }
  // Connected with the pointer socket open.
  std::unique_ptr<LgWebOsClient> ready() {
    auto c = make();
    run(c->connect());
    EXPECT_TRUE(test::waitUntil([&] { return pointer == QList<bool>{true}; }));
    return c;
  }
  static QString failureOf(QCoro::Task<void>&& task) {
    try {
      run(std::move(task));
    } catch (const RemoteError& e) {
      return e.message();
    }
    return QStringLiteral("no failure");
  }
  // Starts a connect nobody awaits; its error lands in `connectError`.
  void connectDetached(LgWebOsClient* c) {
    auto attempt = [](LgWebOsClient* c, QString* out, bool* done) -> QCoro::Task<void> {
      try {
        co_await c->connect();
      } catch (const RemoteError& e) {
        *out = e.message();
      }
      *done = true;
    };
    startDetached(attempt(c, &connectError, &connectDone), QStringLiteral("connect"));
  }
  QJsonObject requestPayload(const QString& uri, int nth = 0) const {
    for (const QJsonObject& m : fake.messages())
      if (m.value("uri").toString() == uri && nth-- == 0) return m.value("payload").toObject();
    return {{"missing", true}};
  }

  test::LgTvFake fake;
  QList<Phase> phases;
  QStringList keys;
  QList<bool> pointer;
  QString pinned;
  QString connectError;
  bool connectDone = false;
};

TEST_F(LgClient, RegistersOnThePromptStoresTheKeyAndReconnectsWithItWithoutAPrompt) {
  fake.answer = Answer::silent;  // the prompt stays until the user accepts
  auto c = make();
  c->registrationTimeout = 5s;
  connectDetached(c.get());
  ASSERT_TRUE(test::waitUntil([&] { return fake.prompts == 1; }));
  EXPECT_EQ(c->phase(), Phase::awaitingTvApproval);
  fake.pressAccept();
  ASSERT_TRUE(test::waitUntil([&] { return connectDone; }));
  EXPECT_EQ(connectError, QString());
  EXPECT_EQ(c->phase(), Phase::ready);
  EXPECT_EQ(phases, (QList<Phase>{Phase::connecting, Phase::awaitingTvApproval, Phase::ready}));
  EXPECT_EQ(keys, QStringList{fake.issuedKey});
  EXPECT_EQ(c->clientKey, fake.issuedKey);
  EXPECT_EQ(pinned, fake.tv.fingerprint());
  ASSERT_TRUE(test::waitUntil([&] { return pointer == QList<bool>{true}; }));
  EXPECT_EQ(fake.badManifests, 0);
  ASSERT_EQ(fake.registerPayloads().size(), 1);
  EXPECT_FALSE(fake.registerPayloads()[0].contains(QStringLiteral("client-key")));

  run(c->disconnect());
  EXPECT_EQ(c->phase(), Phase::disconnected);
  phases.clear();
  run(c->connect());
  EXPECT_EQ(phases, (QList<Phase>{Phase::connecting, Phase::ready}));
  EXPECT_EQ(fake.prompts, 1);
  EXPECT_EQ(keys.size(), 1);  // the same key again: not reported
  ASSERT_TRUE(test::waitUntil([&] { return pointer.size() == 2; }));
  // The TV's log holds exactly these, ids counting on across the reconnect.
  QStringList seen;
  for (const QJsonObject& m : fake.messages())
    seen << m.value("type").toString() + QLatin1Char(' ') + m.value("id").toString() + QLatin1Char(' ') + m.value("uri").toString();
  EXPECT_EQ(seen, (QStringList{"register req_1 ", "request req_2 ssap://com.webos.service.networkinput/getPointerInputSocket",
                               "register req_3 ", "request req_4 ssap://com.webos.service.networkinput/getPointerInputSocket"}));
  EXPECT_EQ(fake.messages()[2].value("payload").toObject().value("client-key").toString(), fake.issuedKey);
  EXPECT_EQ(requestPayload(QStringLiteral("ssap://com.webos.service.networkinput/getPointerInputSocket")), QJsonObject());
  for (const QString& line : DebugLog::recent()) EXPECT_FALSE(line.contains(fake.issuedKey)) << line.toStdString();
}

TEST_F(LgClient, RefusalsAndSilenceFailTheConnectAndTearItDown) {
  struct Row {
    Answer answer;
    const char* message;
    RemoteErrorKind kind;
  };
  for (const Row& r : {Row{Answer::deny, "403 User denied access", RemoteErrorKind::peer},
                       Row{Answer::errorWithoutId, "500 Application error", RemoteErrorKind::peer},
                       Row{Answer::close, "LG webOS channel closed", RemoteErrorKind::peer},
                       Row{Answer::silent, "Timed out waiting for approval on the LG TV", RemoteErrorKind::timeout}}) {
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
    EXPECT_TRUE(test::waitUntil([&] { return fake.tv.openClients() == 0; })) << r.message;
    EXPECT_TRUE(keys.isEmpty());
  }
  EXPECT_TRUE(looksLikePairingAuthFailure(RemoteError::peer(QStringLiteral("403 User denied access"))));
}

TEST_F(LgClient, NavigationGoesOverThePointerSocketAndTheRestAsRequests) {
  auto c = ready();
  int done = 0;
  auto one = [](LgWebOsClient* c, RemoteKey k, int* done) -> QCoro::Task<void> {
    co_await c->sendKey(k);
    ++*done;
  };
  for (RemoteKey k : {RemoteKey::up, RemoteKey::volUp, RemoteKey::select, RemoteKey::playPause, RemoteKey::instantReplay,
                      RemoteKey::powerOff})
    startDetached(one(c.get(), k, &done), QStringLiteral("key"));
  ASSERT_TRUE(test::waitUntil([&] { return done == 6; }));
  EXPECT_EQ(fake.buttons(), (QStringList{"UP", "ENTER", "EXIT"}));
  EXPECT_EQ(fake.requestUris(), (QStringList{"ssap://com.webos.service.networkinput/getPointerInputSocket",
                                             "ssap://audio/volumeUp", "ssap://media.controls/play", "ssap://system/turnOff"}));
  EXPECT_EQ(requestPayload(QStringLiteral("ssap://audio/volumeUp")), QJsonObject());
  EXPECT_EQ(fake.pointer.connectionCount(), 1);
}

TEST_F(LgClient, MuteAsksForTheOppositeOfWhatTheTvSays) {
  auto c = ready();
  fake.mute = true;
  run(c->sendKey(RemoteKey::mute));
  EXPECT_EQ(requestPayload(QStringLiteral("ssap://audio/setMute")), QJsonObject({{"mute", false}}));
  // Two quick presses toggle twice, in order, each reading the TV first.
  int done = 0;
  auto one = [](LgWebOsClient* c, int* done) -> QCoro::Task<void> {
    co_await c->sendKey(RemoteKey::mute);
    ++*done;
  };
  startDetached(one(c.get(), &done), QStringLiteral("mute"));
  startDetached(one(c.get(), &done), QStringLiteral("mute"));
  ASSERT_TRUE(test::waitUntil([&] { return done == 2; }));
  EXPECT_EQ(requestPayload(QStringLiteral("ssap://audio/setMute"), 1), QJsonObject({{"mute", true}}));
  EXPECT_EQ(requestPayload(QStringLiteral("ssap://audio/setMute"), 2), QJsonObject({{"mute", false}}));
  EXPECT_EQ(fake.requestUris().count(QStringLiteral("ssap://audio/getMute")), 3);
}

TEST_F(LgClient, MuteWithoutAnAnswerTogglesWhatWasLastAskedFor) {
  struct Row {
    const char* what;
    std::function<void(test::LgTvFake&)> arrange;
  };
  for (const Row& r : {Row{"unanswered", [](test::LgTvFake& f) { f.answersGetMute = false; }},
                       Row{"no mute member", [](test::LgTvFake& f) { f.mute = std::nullopt; }},
                       Row{"refused", [](test::LgTvFake& f) { f.refusedUris.insert(QStringLiteral("ssap://audio/getMute")); }}}) {
    test::LgTvFake tv;
    ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.45.3"))));
    r.arrange(tv);
    LgWebOsClient c(tv.host(), std::nullopt);
    c.requestTimeout = 300ms;
    run(c.connect());
    EXPECT_EQ(c.muteState(), std::nullopt);
    run(c.sendKey(RemoteKey::mute));
    run(c.sendKey(RemoteKey::mute));
    QList<bool> asked;
    for (const QJsonObject& m : tv.messages())
      if (m.value("uri").toString() == QLatin1String("ssap://audio/setMute")) asked << m.value("payload").toObject().value("mute").toBool();
    // A first press after a connect without an answer asks for mute on.
    EXPECT_EQ(asked, (QList<bool>{true, false})) << r.what;
  }
}

TEST_F(LgClient, ALostPointerSocketIsReportedAndTheNextArrowReopensIt) {
  auto c = ready();
  fake.pointer.closeAll();
  ASSERT_TRUE(test::waitUntil([&] { return pointer == QList<bool>{true, false}; }));
  EXPECT_EQ(c->phase(), Phase::ready);
  EXPECT_FALSE(c->pointerOpen());
  run(c->sendKey(RemoteKey::volDown));  // SSAP keys never wait for it
  run(c->sendKey(RemoteKey::left));
  EXPECT_EQ(pointer, (QList<bool>{true, false, true}));
  ASSERT_TRUE(test::waitUntil([&] { return fake.buttons() == QStringList{"LEFT"}; }));
  EXPECT_EQ(fake.pointer.connectionCount(), 2);
}

TEST_F(LgClient, APointerSocketAddressThatIsMissingOrElsewhereIsNeverDialled) {
  test::TvWebSocketFake elsewhere;
  ASSERT_TRUE(elsewhere.listen(QHostAddress(QStringLiteral("127.0.45.9"))));
  const QString port = QString::number(fake.pointer.port());
  for (const QString& path : {QString(), QStringLiteral("wss://127.0.45.9:%1/x").arg(elsewhere.port()),
                              QStringLiteral("https://127.0.45.2:%1/x").arg(port), QStringLiteral("/resources/netinput.pointer.sock")}) {
    fake.socketPath = path;
    pointer.clear();
    auto c = make();
    run(c->connect());
    ASSERT_TRUE(test::waitUntil([&] { return pointer == QList<bool>{false}; })) << path.toStdString();
    EXPECT_EQ(c->phase(), Phase::ready);
    run(c->sendKey(RemoteKey::volUp));
    EXPECT_EQ(failureOf(c->sendKey(RemoteKey::up)),
              QStringLiteral("LG pointer socket unavailable: LG pointer socket path missing")) << path.toStdString();
    EXPECT_EQ(c->phase(), Phase::ready);
  }
  EXPECT_EQ(elsewhere.connectionCount(), 0);
  EXPECT_EQ(fake.pointer.connectionCount(), 0);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("LgWebOsClient: pointer socket unavailable: LG pointer socket path missing")));
}

TEST_F(LgClient, BadAndOversizedFramesFailTheClientAndTearItDown) {
  struct Row {
    const char* what;
    QString frame;
    const char* starts;
  };
  const Row rows[] = {
      {"array", QStringLiteral("[1,2]"), "Bad LG message: not a JSON object"},
      {"not JSON", QStringLiteral("{oops"), "Bad LG message: "},
      {"over 1 MiB", QStringLiteral(R"({"type":"x","pad":"%1"})").arg(QString(1024 * 1024, QLatin1Char('a'))), "Bad LG message: "},
  };
  for (const Row& r : rows) {
    // During the prompt: the connect fails with it.
    fake.answer = Answer::silent;
    auto waiting = make();
    waiting->registrationTimeout = 5s;
    connectError.clear();
    connectDone = false;
    connectDetached(waiting.get());
    ASSERT_TRUE(test::waitUntil([&] { return waiting->phase() == Phase::awaitingTvApproval && fake.tv.openClients() == 1; }));
    fake.tv.sendToAll(r.frame);
    ASSERT_TRUE(test::waitUntil([&] { return connectDone; })) << r.what;
    EXPECT_TRUE(connectError.startsWith(QLatin1String(r.starts))) << r.what << ": " << connectError.toStdString();
    EXPECT_EQ(waiting->phase(), Phase::failed);
    ASSERT_TRUE(test::waitUntil([&] { return fake.tv.openClients() == 0; })) << r.what;

    // While ready: failed, and the session is closed on both sockets.
    fake.answer = Answer::accept;
    pointer.clear();
    auto c = ready();
    fake.tv.sendToAll(r.frame);
    ASSERT_TRUE(test::waitUntil([&] { return c->phase() == Phase::failed; })) << r.what;
    EXPECT_TRUE(test::waitUntil([&] { return fake.tv.openClients() == 0 && fake.pointer.openClients() == 0; })) << r.what;
    EXPECT_EQ(failureOf(c->sendKey(RemoteKey::volUp)), QStringLiteral("LG remote is not ready"));
  }
}

TEST_F(LgClient, ARefusedOrUnansweredKeyFailsAloneAndTheClientStaysReady) {
  auto c = ready();
  fake.refusedUris.insert(QStringLiteral("ssap://audio/volumeUp"));
  fake.silentUris.insert(QStringLiteral("ssap://system/turnOff"));
  EXPECT_EQ(failureOf(c->sendKey(RemoteKey::volUp)), QStringLiteral("401 insufficient permissions"));
  EXPECT_EQ(c->phase(), Phase::ready);
  try {
    run(c->sendKey(RemoteKey::powerOff));
    ADD_FAILURE();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.kind(), RemoteErrorKind::timeout);
  }
  run(c->sendKey(RemoteKey::volDown));
  EXPECT_EQ(c->phase(), Phase::ready);
  EXPECT_EQ(fake.requestUris().last(), QStringLiteral("ssap://audio/volumeDown"));
}

TEST_F(LgClient, ADisconnectWhileThePointerSocketOpensDropsTheNewSocket) {
  fake.pointer.setStalled(true);  // the handshake waits
  DebugLog::clearRecent();
  auto c = make();
  run(c->connect());
  ASSERT_TRUE(test::waitUntil([&] { return DebugLog::contains(QStringLiteral("LgWebOsClient: open pointer socket")); }));
  run(c->disconnect());
  fake.pointer.setStalled(false);
  ASSERT_TRUE(test::waitUntil([&] { return fake.pointer.connectionCount() == 1 && fake.pointer.openClients() == 0; }));
  EXPECT_FALSE(c->pointerOpen());
  EXPECT_TRUE(pointer.isEmpty());  // nothing is said about a socket of an old session
  EXPECT_EQ(c->phase(), Phase::disconnected);
}

// The TV (both its sockets) falls silent for good right after answering a
// ping, the worst moment: the client is reported failed within the
// dead-peer limit of that answer, not just after it.
TEST_F(LgClient, ATvSilentRightAfterAPongIsReportedLostWithinTheLimitOfIt) {
  test::LastByteClock clock;
  auto c = make();
  c->deadPeerTimeout = 1000ms;
  run(c->connect());
  ASSERT_TRUE(test::waitUntil([&] { return pointer == QList<bool>{true}; }));
  clock.watchChannels<QWebSocket>(c.get());
  QObject::connect(c.get(), &LgWebOsClient::phaseChanged, c.get(), [&](Phase p) {
    if (p != Phase::ready) clock.down();
  });
  clock.arm([&] {
    fake.tv.hang();
    fake.pointer.hang();
  });
  ASSERT_TRUE(test::waitUntil([&] { return clock.isDown(); }));
  EXPECT_TRUE(clock.hung());
  EXPECT_LT(clock.noticeAfter(), c->deadPeerTimeout)
      << "noticed " << clock.noticeAfter().count() / 1e6 << " ms after the last byte";
  EXPECT_EQ(c->phase(), Phase::failed);
}

TEST(LgClientIdle, NothingIsSentBeforeAConnect) {
  LgWebOsClient c(QStringLiteral("127.0.45.250"), std::nullopt);
  run(c.disconnect());
  run(c.disconnect());
  EXPECT_EQ(c.phase(), Phase::disconnected);
  try {
    run(c.sendKey(RemoteKey::up));
    ADD_FAILURE();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("LG remote is not ready"));
  }
  try {
    run(c.request(QStringLiteral("ssap://audio/getMute")));
    ADD_FAILURE();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("LG channel closed"));
  }
}

// A silent TV is noticed within 10 s by default; the transport's ping test
// shows the limit is never cut short.
TEST(LgClientIdle, DeadPeerLimitDefaultsToTenSeconds) {
  LgWebOsClient c(QStringLiteral("127.0.45.9"), std::nullopt);
  EXPECT_EQ(c.deadPeerTimeout, std::chrono::milliseconds(10000));
}

}  // namespace
}  // namespace lg_webos_client_test
}  // namespace brelo
