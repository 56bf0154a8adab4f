// The Samsung controller over the loopback TLS TV and the device store:
// pairing on the prompt stores the token and the pin, a new controller from
// the saved record reconnects without a prompt, a denial clears and saves
// the pairing, power keys skip by the remembered state, re-pair drops token
// and pin, a TV that falls silent is noticed and the remote comes back by
// itself with the stored token (and stops when the TV no longer knows it),
// and the device's login builds the client without traffic.
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "data/device_data.h"
#include "data/store_fixture.h"
#include "fakes/samsung_tv_fake.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/samsung/device.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "support/test_support.h"

namespace brelo {
namespace samsung_remote_controller_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using State = RemoteConnectionState;
using Answer = test::SamsungTvFake::Answer;

class SamsungController : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    ASSERT_TRUE(fake.listen());
    DeviceItem tv = record(QStringLiteral("Lounge TV"));
    tv.kxId = QStringLiteral("-11");
    tv.ipaddr = fake.host();
    ASSERT_TRUE(run(DeviceData::insertDevice(tv)));
    stored = tv;
  }
  DeviceItem reload() {
    run(DeviceData::getAllDevice());
    return DeviceData::allDevices().value(0);
  }
  test::SamsungTvFake fake;
  DeviceItem stored;
};

TEST_F(SamsungController, PairsStoresTokenAndPinThenReconnectsWithoutAPrompt) {
  {
    SamsungRemoteController c(stored);
    run(c.ensureReady());
    EXPECT_EQ(c.connectionState(), State::ready);
    EXPECT_EQ(c.statusText(), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return RemotePairStore::readTlsCertFp(reload()).has_value(); }));
    const DeviceItem saved = reload();
    EXPECT_EQ(RemotePairStore::readPairToken(saved), QStringLiteral("8675309"));
    EXPECT_EQ(RemotePairStore::readTlsCertFp(saved), fake.tv.fingerprint());
    run(c.dispose());
  }
  SamsungRemoteController again(reload());
  run(again.ensureReady());
  EXPECT_EQ(again.connectionState(), State::ready);
  EXPECT_EQ(fake.prompts, 1);
  run(again.send(RemoteKey::volUp));
  ASSERT_TRUE(test::waitUntil([&] { return fake.keyCodes() == QStringList{"KEY_VOLUP"}; }));
}

// Short limits and pauses for the lost-link tests.
void shortenLinkLimits(SamsungRemoteController& c) {
  c.client()->deadPeerTimeout = 400ms;
  c.client()->openTimeout = 300ms;
  c.autoReconnect().firstPause = 50ms;
  c.autoReconnect().pauseCeiling = 200ms;
}

TEST_F(SamsungController, ATvThatFallsSilentIsNoticedAndTheRemoteComesBackByItself) {
  SamsungRemoteController c(stored);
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
  // While it is off the remote keeps trying, with pauses, and shows it.
  ASSERT_TRUE(test::waitUntil([&] { return c.autoReconnect().attemptsMade() >= 2; }));
  EXPECT_TRUE(states.contains(State::connecting));
  fake.tv.comeBack();
  // Back without a key press, with the stored token: no prompt on the TV.
  ASSERT_TRUE(test::waitUntil([&] { return c.connectionState() == State::ready; }));
  EXPECT_EQ(c.statusText(), std::nullopt);
  EXPECT_EQ(fake.prompts, 1);
  EXPECT_TRUE(fake.tv.requestUrls().last().query().contains(QStringLiteral("token=8675309")));
  EXPECT_FALSE(c.autoReconnect().active());
  const int connections = fake.tv.connectionCount();
  run(c.send(RemoteKey::volUp));
  ASSERT_TRUE(test::waitUntil([&] { return fake.keyCodes() == QStringList{"KEY_VOLUP"}; }));
  EXPECT_EQ(fake.tv.connectionCount(), connections);
  run(c.dispose());
}

TEST_F(SamsungController, AfterALostLinkATokenTheTvNoLongerKnowsEndsTheRetries) {
  SamsungRemoteController c(stored);
  shortenLinkLimits(c);
  run(c.ensureReady());
  ASSERT_EQ(c.connectionState(), State::ready);
  fake.knownTokens.clear();  // reset while it was off
  fake.tv.closeAll();
  ASSERT_TRUE(test::waitUntil([&] {
    return c.connectionState() == State::failed && c.autoReconnect().attemptsMade() >= 1 && !c.autoReconnect().active();
  }));
  EXPECT_EQ(c.statusText(), QStringLiteral("The TV denied or revoked access. Tap Re-pair, then Allow / Accept on the "
                                           "Samsung TV."));
  EXPECT_EQ(RemotePairStore::readPairToken(c.item()), std::nullopt);
  EXPECT_EQ(c.autoReconnect().attemptsMade(), 1);
  EXPECT_EQ(fake.prompts, 1);
  run(c.dispose());
}

TEST_F(SamsungController, ADenialClearsAndSavesThePairing) {
  RemotePairStore::writePairToken(stored, QStringLiteral("revoked"));
  RemotePairStore::writeSamsungPowerOn(stored, true);
  ASSERT_TRUE(run(DeviceData::updateDevice(stored.id, stored)));
  SamsungRemoteController c(stored);
  run(c.ensureReady());
  EXPECT_EQ(c.connectionState(), State::failed);
  EXPECT_EQ(c.statusText(), QStringLiteral("The TV denied or revoked access. Tap Re-pair, then Allow / Accept on the Samsung TV."));
  const DeviceItem saved = reload();
  EXPECT_EQ(RemotePairStore::readPairToken(saved), std::nullopt);
  EXPECT_EQ(RemotePairStore::readSamsungPowerOn(saved), std::nullopt);
  EXPECT_EQ(c.client()->token, std::nullopt);
  // The next key connects again without a token: the TV prompts once more.
  fake.answer = Answer::deny;
  EXPECT_THROW(run(c.send(RemoteKey::home)), RemoteError);
  EXPECT_EQ(fake.prompts, 1);
}

TEST_F(SamsungController, PowerKeysSkipByTheRememberedState) {
  SamsungRemoteController c(stored);
  run(c.ensureReady());
  struct Step {
    RemoteKey key;
    bool skipped;
    std::optional<QString> status;
  };
  const Step steps[] = {
      {RemoteKey::powerOff, true, QStringLiteral("Samsung already off")},  // absent counts as off
      {RemoteKey::powerOn, false, QStringLiteral("Samsung already off")},  // a send leaves the text as it was
      {RemoteKey::powerOn, true, QStringLiteral("Samsung already on")},
      {RemoteKey::home, false, QStringLiteral("Samsung already on")},
      {RemoteKey::powerOff, false, QStringLiteral("Samsung already on")},
      {RemoteKey::powerOff, true, QStringLiteral("Samsung already off")},
  };
  int sent = 0;
  for (const Step& s : steps) {
    run(c.send(s.key));
    EXPECT_EQ(c.lastSendSkipped(), s.skipped) << remoteKeyText(s.key).toStdString();
    EXPECT_EQ(c.statusText(), s.status) << remoteKeyText(s.key).toStdString();
    if (!s.skipped) ++sent;
  }
  ASSERT_TRUE(test::waitUntil([&] { return fake.keyCodes().size() == sent; }));
  EXPECT_EQ(fake.keyCodes(), (QStringList{"KEY_POWER", "KEY_HOME", "KEY_POWER"}));
  EXPECT_EQ(RemotePairStore::readSamsungPowerOn(reload()), false);
}

TEST_F(SamsungController, RePairDropsTokenAndPinAndPromptsAgain) {
  SamsungRemoteController c(stored);
  run(c.ensureReady());
  ASSERT_TRUE(test::waitUntil([&] { return RemotePairStore::readTlsCertFp(reload()).has_value(); }));
  fake.tv.regenerateCertificate();
  fake.issuedToken = QStringLiteral("2468");
  run(c.rePair());
  EXPECT_EQ(c.connectionState(), State::ready);
  EXPECT_EQ(fake.prompts, 2);
  ASSERT_TRUE(test::waitUntil([&] { return RemotePairStore::readTlsCertFp(reload()) == fake.tv.fingerprint(); }));
  EXPECT_EQ(RemotePairStore::readPairToken(reload()), QStringLiteral("2468"));
}

TEST_F(SamsungController, APlaceholderRecordIsNeverSaved) {
  DeviceItem loose;
  loose.id = -1;
  loose.ipaddr = fake.host();
  SamsungRemoteController c(loose);
  run(c.ensureReady());
  EXPECT_EQ(RemotePairStore::readPairToken(c.item()), QStringLiteral("8675309"));
  EXPECT_EQ(RemotePairStore::readPairToken(reload()), std::nullopt);
}

TEST(SamsungDevice, LoginBuildsTheClientFromTheRecordWithoutTraffic) {
  remotes::samsung::Device d;
  EXPECT_EQ(d.kindId(), QStringLiteral("-11"));
  DeviceItem item;
  item.ipaddr = QStringLiteral("127.0.44.250");
  RemotePairStore::writePairToken(item, QStringLiteral("t1"));
  EXPECT_EQ(run(d.login(item)), ConnResult::success);
  ASSERT_NE(d.client, nullptr);
  EXPECT_EQ(d.client->token, QStringLiteral("t1"));
  EXPECT_EQ(d.client->phase(), SamsungClientPhase::disconnected);
}

}  // namespace
}  // namespace samsung_remote_controller_test
}  // namespace brelo
