// The LG controller over the loopback TLS TV and the device store: pairing
// on the prompt stores the client key and the pin, a controller built from
// the saved record alone reconnects without a prompt, a refusal clears and
// saves the pairing, silence ends in the approval limit, the pointer
// socket's availability reaches the status text (also when it comes before
// ready), power keys always go out, a lost channel reconnects on the next
// key and by itself (a silent TV noticed, a forgotten key prompting once at
// most), re-pair drops key and pin, and the device's login builds the client.
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "data/device_data.h"
#include "data/store_fixture.h"
#include "fakes/lg_tv_fake.h"
#include "feature/devices/remotes/lg/device.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "support/test_support.h"

namespace brelo {
namespace lg_remote_controller_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using State = RemoteConnectionState;
using Answer = test::LgTvFake::Answer;

const QString kLimited = QStringLiteral("Connected (navigation limited \u2014 pointer socket unavailable)");

class LgController : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    ASSERT_TRUE(fake.listen(QHostAddress(QStringLiteral("127.0.45.20"))));
    DeviceItem tv = record(QStringLiteral("Den TV"));
    tv.kxId = QStringLiteral("-12");
    tv.ipaddr = fake.host();
    ASSERT_TRUE(run(DeviceData::insertDevice(tv)));
    stored = tv;
  }
  DeviceItem reload() {
    run(DeviceData::getAllDevice());
    return DeviceData::allDevices().value(0);
  }
  // Every status text the controller published, in order.
  void watch(LgRemoteController& c) {
    QObject::connect(&c, &RemoteController::statusTextChanged, [this](const std::optional<QString>& t) { statuses << t; });
  }
  test::LgTvFake fake;
  DeviceItem stored;
  QList<std::optional<QString>> statuses;
};

TEST_F(LgController, RegistersStoresKeyAndPinThenReconnectsFromTheRecordWithoutAPrompt) {
  {
    LgRemoteController c(stored);
    watch(c);
    run(c.ensureReady());
    EXPECT_EQ(c.connectionState(), State::ready);
    ASSERT_TRUE(test::waitUntil([&] { return c.client()->pointerOpen(); }));
    EXPECT_EQ(c.statusText(), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return RemotePairStore::readClientKey(reload()).has_value(); }));
    const DeviceItem saved = reload();
    EXPECT_EQ(RemotePairStore::readClientKey(saved), fake.issuedKey);
    EXPECT_EQ(RemotePairStore::readTlsCertFp(saved), fake.tv.fingerprint());
    run(c.dispose());
  }
  EXPECT_EQ(statuses, (QList<std::optional<QString>>{QStringLiteral("Connecting to LG TV\u2026"),
                                                      QStringLiteral("Accept the pairing prompt on the TV"), std::nullopt}));
  LgRemoteController again(reload());
  run(again.ensureReady());
  EXPECT_EQ(again.connectionState(), State::ready);
  EXPECT_EQ(fake.prompts, 1);
  run(again.send(RemoteKey::volUp));
  EXPECT_EQ(fake.requestUris().last(), QStringLiteral("ssap://audio/volumeUp"));
  run(again.send(RemoteKey::down));
  ASSERT_TRUE(test::waitUntil([&] { return fake.buttons() == QStringList{"DOWN"}; }));
  // The key is a secret: never in a log line or a status.
  for (const QString& line : DebugLog::recent()) EXPECT_FALSE(line.contains(fake.issuedKey)) << line.toStdString();
  for (const std::optional<QString>& s : statuses) EXPECT_FALSE(s.value_or(QString()).contains(fake.issuedKey));
}

TEST_F(LgController, ARefusalOnTheTvClearsAndSavesThePairing) {
  RemotePairStore::writeClientKey(stored, QStringLiteral("revoked"));
  ASSERT_TRUE(run(DeviceData::updateDevice(stored.id, stored)));
  fake.answer = Answer::deny;
  LgRemoteController c(stored);
  run(c.ensureReady());
  EXPECT_EQ(c.connectionState(), State::failed);
  EXPECT_EQ(c.statusText(), QStringLiteral("The TV denied or revoked access. Tap Re-pair, then Allow / Accept on the LG TV."));
  EXPECT_EQ(RemotePairStore::readClientKey(reload()), std::nullopt);
  EXPECT_EQ(c.client()->clientKey, std::nullopt);
  // The next key tries again, without a key, and fails with the same refusal.
  try {
    run(c.send(RemoteKey::home));
    ADD_FAILURE();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("403 User denied access"));
  }
  ASSERT_EQ(fake.registerPayloads().size(), 2);
  EXPECT_TRUE(fake.registerPayloads()[0].contains(QStringLiteral(R"("client-key":"revoked")")));
  EXPECT_FALSE(fake.registerPayloads()[1].contains(QStringLiteral("client-key")));
}

TEST_F(LgController, NoAnswerEndsInTheApprovalTimeoutAndOtherErrorsReadFriendly) {
  fake.answer = Answer::silent;
  LgRemoteController c(stored);
  c.client()->registrationTimeout = 300ms;
  run(c.ensureReady());
  EXPECT_EQ(c.connectionState(), State::failed);
  EXPECT_EQ(c.statusText(), QStringLiteral("Timed out waiting for approval on the LG TV. Keep the TV on, watch for the "
                                           "Allow / Accept prompt, then try again."));
  fake.answer = Answer::errorWithoutId;
  run(c.ensureReady());
  EXPECT_EQ(c.statusText(), QStringLiteral("500 Application error"));
  EXPECT_EQ(c.lastSendSkipped(), false);
}

TEST_F(LgController, ALostPointerSocketLimitsNavigationUntilItOpensAgain) {
  LgRemoteController c(stored);
  run(c.ensureReady());
  ASSERT_TRUE(test::waitUntil([&] { return c.client()->pointerOpen(); }));
  fake.pointer.closeAll();
  ASSERT_TRUE(test::waitUntil([&] { return c.statusText() == kLimited; }));
  EXPECT_EQ(c.connectionState(), State::ready);
  run(c.send(RemoteKey::volUp));
  EXPECT_EQ(c.statusText(), kLimited);
  run(c.send(RemoteKey::right));  // reopens it first
  EXPECT_EQ(c.statusText(), std::nullopt);
  ASSERT_TRUE(test::waitUntil([&] { return fake.buttons() == QStringList{"RIGHT"}; }));

  // A TV that gives no usable address: the arrow fails with why.
  fake.socketPath = QString();
  fake.pointer.closeAll();
  ASSERT_TRUE(test::waitUntil([&] { return c.statusText() == kLimited; }));
  try {
    run(c.send(RemoteKey::up));
    ADD_FAILURE();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("LG pointer socket unavailable: LG pointer socket path missing"));
  }
  EXPECT_EQ(c.statusText(), kLimited);
}

TEST_F(LgController, APointerReportBeforeReadyWaitsForItAndANewConnectDropsIt) {
  fake.answer = Answer::silent;
  fake.socketPath = QString();  // the TV's own pointer report is false too
  LgRemoteController c(stored);
  watch(c);
  startDetached(c.ensureReady(), QStringLiteral("ensureReady"));
  ASSERT_TRUE(test::waitUntil([&] { return c.connectionState() == State::awaitingTvApproval; }));
  c.client()->onPointerAvailabilityChanged(false);
  EXPECT_EQ(c.statusText(), QStringLiteral("Accept the pairing prompt on the TV"));
  fake.pressAccept();
  ASSERT_TRUE(test::waitUntil([&] { return c.connectionState() == State::ready; }));
  EXPECT_EQ(statuses, (QList<std::optional<QString>>{QStringLiteral("Connecting to LG TV\u2026"),
                                                      QStringLiteral("Accept the pairing prompt on the TV"), std::nullopt,
                                                      kLimited}));
  // The text goes once the pointer socket is back.
  c.client()->onPointerAvailabilityChanged(true);
  EXPECT_EQ(c.statusText(), std::nullopt);

  // A report left over from a connect that never got ready is dropped.
  LgRemoteController other(stored);
  statuses.clear();
  watch(other);
  fake.answer = Answer::silent;
  fake.socketPath.reset();
  startDetached(other.ensureReady(), QStringLiteral("ensureReady"));
  ASSERT_TRUE(test::waitUntil([&] { return other.connectionState() == State::awaitingTvApproval; }));
  other.client()->onPointerAvailabilityChanged(false);
  run(other.client()->disconnect());
  ASSERT_TRUE(test::waitUntil([&] {
    return other.statusText() == QStringLiteral("Connection to LG TV closed. Tap Retry to reconnect.");
  }));
  fake.answer = Answer::accept;
  run(other.ensureReady());
  EXPECT_EQ(other.connectionState(), State::ready);
  ASSERT_TRUE(test::waitUntil([&] { return other.client()->pointerOpen(); }));
  EXPECT_FALSE(statuses.contains(kLimited));
  EXPECT_EQ(other.statusText(), std::nullopt);
}

TEST_F(LgController, PowerKeysAlwaysGoOut) {
  LgRemoteController c(stored);
  run(c.ensureReady());
  for (RemoteKey k : {RemoteKey::powerOff, RemoteKey::powerOff, RemoteKey::powerOn}) {
    run(c.send(k));
    EXPECT_FALSE(c.lastSendSkipped());
  }
  EXPECT_EQ(fake.requestUris().filter(QStringLiteral("ssap://system/")),
            (QStringList{"ssap://system/turnOff", "ssap://system/turnOff", "ssap://system/turnOn"}));
}

TEST_F(LgController, ALostChannelFailsAndTheNextKeyReconnectsWithTheStoredKey) {
  LgRemoteController c(stored);
  run(c.ensureReady());
  fake.tv.closeAll();
  ASSERT_TRUE(test::waitUntil([&] { return c.connectionState() == State::failed; }));
  EXPECT_EQ(c.statusText(), QStringLiteral("LG connection failed"));
  run(c.send(RemoteKey::volDown));
  EXPECT_EQ(c.connectionState(), State::ready);
  EXPECT_EQ(fake.prompts, 1);
  EXPECT_EQ(fake.requestUris().last(), QStringLiteral("ssap://audio/volumeDown"));
}

// Short limits and pauses for the lost-link tests.
void shortenLinkLimits(LgRemoteController& c) {
  c.client()->deadPeerTimeout = 400ms;
  c.client()->openTimeout = 300ms;
  c.client()->registrationTimeout = 300ms;
  c.autoReconnect().firstPause = 50ms;
  c.autoReconnect().pauseCeiling = 200ms;
}

TEST_F(LgController, ATvThatFallsSilentIsNoticedAndTheRemoteComesBackByItself) {
  LgRemoteController c(stored);
  shortenLinkLimits(c);
  run(c.ensureReady());
  ASSERT_EQ(c.connectionState(), State::ready);
  QList<State> states;
  QObject::connect(&c, &RemoteController::connectionStateChanged, [&](State st) { states << st; });
  QElapsedTimer clock;
  clock.start();
  fake.tv.goSilent();  // the TV lost power: no close, no answer
  ASSERT_TRUE(test::waitUntil([&] { return c.connectionState() == State::failed; }));
  EXPECT_LT(clock.elapsed(), 400 + 300);
  ASSERT_TRUE(test::waitUntil([&] { return c.autoReconnect().attemptsMade() >= 2; }));
  EXPECT_TRUE(states.contains(State::connecting));
  fake.tv.comeBack();
  // Back without a key press, with the stored key: no prompt on the TV.
  ASSERT_TRUE(test::waitUntil([&] { return c.connectionState() == State::ready; }));
  EXPECT_EQ(fake.prompts, 1);
  EXPECT_FALSE(c.autoReconnect().active());
  run(c.send(RemoteKey::volDown));
  EXPECT_EQ(fake.requestUris().last(), QStringLiteral("ssap://audio/volumeDown"));
  run(c.dispose());
}

TEST_F(LgController, AfterALostLinkAKeyTheTvForgotPromptsOnceAndEndsTheRetries) {
  LgRemoteController c(stored);
  shortenLinkLimits(c);
  run(c.ensureReady());
  ASSERT_EQ(c.connectionState(), State::ready);
  fake.knownKeys.clear();  // reset while it was off; its user does not answer
  fake.answer = Answer::silent;
  fake.tv.closeAll();
  ASSERT_TRUE(test::waitUntil([&] {
    return c.connectionState() == State::failed && c.autoReconnect().attemptsMade() >= 1 && !c.autoReconnect().active();
  }));
  EXPECT_EQ(c.autoReconnect().attemptsMade(), 1);
  EXPECT_EQ(fake.prompts, 2);
  run(c.dispose());
}

TEST_F(LgController, RePairDropsKeyAndPinAndTheTvAsksAgain) {
  LgRemoteController c(stored);
  run(c.ensureReady());
  ASSERT_TRUE(test::waitUntil([&] { return RemotePairStore::readClientKey(reload()).has_value(); }));
  fake.tv.regenerateCertificate();  // as after a reset of the TV
  fake.pointer.useCertificateOf(fake.tv);
  fake.issuedKey = QStringLiteral("0123456789abcdef0123456789abcdef");
  run(c.rePair());
  EXPECT_EQ(c.connectionState(), State::ready);
  EXPECT_EQ(fake.prompts, 2);
  ASSERT_EQ(fake.registerPayloads().size(), 2);
  EXPECT_FALSE(fake.registerPayloads()[1].contains(QStringLiteral("client-key")));
  ASSERT_TRUE(test::waitUntil([&] {
    const DeviceItem saved = reload();
    return RemotePairStore::readTlsCertFp(saved) == fake.tv.fingerprint() &&
           RemotePairStore::readClientKey(saved) == fake.issuedKey;
  }));
  ASSERT_TRUE(test::waitUntil([&] { return c.client()->pointerOpen(); }));
}

TEST_F(LgController, APlaceholderRecordIsNeverSaved) {
  DeviceItem loose;
  loose.id = -1;
  loose.ipaddr = fake.host();
  LgRemoteController c(loose);
  run(c.ensureReady());
  EXPECT_EQ(RemotePairStore::readClientKey(c.item()), fake.issuedKey);
  EXPECT_EQ(RemotePairStore::readClientKey(reload()), std::nullopt);
}

TEST(LgDevice, LoginBuildsTheClientFromTheRecordWithoutTraffic) {
  remotes::lg::Device d;
  EXPECT_EQ(d.kindId(), QStringLiteral("-12"));
  DeviceItem item;
  item.ipaddr = QStringLiteral("127.0.45.250");
  RemotePairStore::writeClientKey(item, QStringLiteral("k1"));
  RemotePairStore::writeTlsCertFp(item, QStringLiteral("ab"));
  EXPECT_EQ(run(d.login(item)), ConnResult::success);
  ASSERT_NE(d.client, nullptr);
  EXPECT_EQ(d.client->clientKey, QStringLiteral("k1"));
  EXPECT_EQ(d.client->pinnedCertFingerprint, QStringLiteral("ab"));
  EXPECT_EQ(d.client->address(), QStringLiteral("127.0.45.250"));
  EXPECT_EQ(d.client->phase(), LgClientPhase::disconnected);
}

}  // namespace
}  // namespace lg_remote_controller_test
}  // namespace brelo
