// The companion client against the loopback accessory: pair-setup with the
// PIN, then pair-verify on a fresh connection; reconnects by pair-verify from
// the stored credentials; keys as down and up presses; and the texts of each
// way a pairing or session can fail.
#include <QTest>

#include <gtest/gtest.h>

#include "fakes/apple_tv_accessory_fake.h"
#include "feature/devices/remotes/appletv/companion_client.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "support/test_support.h"

namespace brelo::test {
namespace companion_client_test {

namespace companion_client_test {

using namespace std::chrono_literals;
using Phase = CompanionClientPhase;
using Press = AppleTvAccessoryFake::HidPress;

std::string failureOf(QCoro::Task<void>&& task) {
  try {
    run(std::move(task));
  } catch (const RemoteError& e) {
    return e.message().toStdString();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

CompanionClient::RequestPin pinOf(QString pin) {
  return [pin]() -> QCoro::Task<QString> { co_return pin; };
}

class Companion : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.114.10")))); }
  std::unique_ptr<CompanionClient> client(std::optional<QString> credentials, CompanionClient::RequestPin pin = {}) {
    auto c = std::make_unique<CompanionClient>(
        credentials, tv.host(), tv.port(), std::move(pin), [this](QString text) -> QCoro::Task<void> {
          paired << text;
          requestsAtPairing = tv.requests;
          co_return;
        });
    QObject::connect(c.get(), &CompanionClient::phaseChanged, [this](Phase p) { phases << p; });
    return c;
  }
  // Pairs once and returns the credentials text.
  QString pairOnce() {
    auto c = client(std::nullopt, pinOf(QStringLiteral(" 1234 ")));
    run(c->connect());
    return paired.value(0);
  }
  AppleTvAccessoryFake tv;
  QStringList paired;
  QStringList requestsAtPairing;
  QList<Phase> phases;
};

TEST_F(Companion, PairsWithThePinThenVerifiesOnAFreshConnectionAndStartsTheSession) {
  auto c = client(std::nullopt, pinOf(QStringLiteral(" 1234 ")));
  run(c->connect());
  EXPECT_TRUE(c->isConnected());
  EXPECT_EQ(tv.pairSetups, 1);
  EXPECT_EQ(tv.pairVerifies, 1);
  EXPECT_EQ(tv.connections, 2);
  ASSERT_EQ(paired.size(), 1);
  EXPECT_EQ(c->credentials(), paired[0]);
  // Credentials leave before the session's first request.
  EXPECT_TRUE(requestsAtPairing.isEmpty());
  EXPECT_EQ(tv.requests, (QStringList{"_systemInfo", "_sessionStart", "TVRCSessionStart"}));
  EXPECT_EQ(phases, (QList<Phase>{Phase::connecting, Phase::awaitingPin, Phase::connecting, Phase::ready}));
  // The accessory holds the controller's identity and key from the credentials.
  const std::optional<HapCredentials> parsed = HapCredentials::tryParse(paired[0]);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->atvId, tv.identifier);
  EXPECT_EQ(parsed->ltpk, tv.publicKey());
  EXPECT_EQ(parsed->clientId, c->pairingId());
  EXPECT_EQ(tv.paired.value(parsed->clientId), ed25519PublicKey(parsed->ltsk));
  // Transaction ids count up from the random start.
  ASSERT_EQ(tv.xids.size(), 3);
  EXPECT_EQ(tv.xids[1], tv.xids[0] + 1);
  EXPECT_EQ(tv.xids[2], tv.xids[0] + 2);
}

TEST_F(Companion, ReconnectsByPairVerifyAndSendsKeysAsDownAndUp) {
  const QString credentials = pairOnce();
  auto c = client(credentials);
  run(c->connect());
  EXPECT_EQ(tv.pairSetups, 1);
  EXPECT_EQ(tv.pairVerifies, 2);
  run(c->sendKey(RemoteKey::select));
  run(c->sendKey(RemoteKey::volUp));
  EXPECT_EQ(tv.hidLog, (QList<Press>{{6, 1}, {6, 2}, {8, 1}, {8, 2}}));
  // A key without a code fails before any traffic.
  const int before = tv.requests.size();
  EXPECT_EQ(failureOf(c->sendKey(RemoteKey::mute)), "Apple TV has no mapping for RemoteKey.mute");
  EXPECT_EQ(tv.requests.size(), before);
  c->disconnect();
  EXPECT_EQ(c->phase(), Phase::disconnected);
  EXPECT_EQ(failureOf(c->sendKey(RemoteKey::up)), "Apple TV remote is not connected");
}

TEST_F(Companion, PairingFailuresNameTheirCause) {
  {
    auto c = client(std::nullopt);
    EXPECT_EQ(failureOf(c->connect()), "Pairing required but requestPin was not provided");
    EXPECT_EQ(c->phase(), Phase::failed);
  }
  {
    auto c = client(std::nullopt, pinOf(QStringLiteral("   ")));
    EXPECT_EQ(failureOf(c->connect()), "Pairing cancelled");
  }
  {
    // The TV refuses the wrong PIN's proof with error 2.
    auto c = client(std::nullopt, pinOf(QStringLiteral("9999")));
    EXPECT_EQ(failureOf(c->connect()), "Companion auth error TLV present (0x02): authentication");
    EXPECT_EQ(c->phase(), Phase::failed);
    EXPECT_FALSE(c->credentials());
  }
  tv.setupErrorByte = 0x07;
  {
    auto c = client(std::nullopt, pinOf(QStringLiteral("1234")));
    EXPECT_EQ(failureOf(c->connect()), "Companion auth error TLV present (0x07): busy");
  }
  tv.setupErrorByte.reset();
  EXPECT_TRUE(paired.isEmpty());
  const QString credentials = pairOnce();
  tv.verifyWithWrongIdentifier = true;
  {
    auto c = client(credentials);
    EXPECT_EQ(failureOf(c->connect()), "Incorrect device identifier in pair-verify");
  }
  tv.verifyWithWrongIdentifier = false;
  tv.verifyErrorByte = 0x05;
  {
    auto c = client(credentials);
    EXPECT_EQ(failureOf(c->connect()), "Companion auth error TLV present (0x05): max tries");
  }
  tv.verifyErrorByte.reset();
  // A pairing the TV no longer holds fails its signature check on the TV's side.
  tv.paired.clear();
  {
    auto c = client(credentials);
    EXPECT_EQ(failureOf(c->connect()), "Companion auth error TLV present (0x02): authentication");
  }
  // Unparsable credentials count as none: pair-setup asks for the PIN.
  {
    auto c = client(QStringLiteral("not:credentials"), pinOf(QStringLiteral("1234")));
    run(c->connect());
    EXPECT_TRUE(c->isConnected());
  }
}

TEST_F(Companion, SessionRepliesAreCheckedAndErrorRepliesNamed) {
  const QString credentials = pairOnce();
  tv.sidAsText = true;
  {
    auto c = client(credentials);
    run(c->connect());
    EXPECT_TRUE(c->isConnected());
  }
  tv.sidAsText = false;
  // Transaction ids given back as text still match.
  tv.xidAsText = true;
  {
    auto c = client(credentials);
    run(c->connect());
    run(c->sendKey(RemoteKey::back));
    EXPECT_EQ(tv.hidLog.mid(tv.hidLog.size() - 2), (QList<Press>{{5, 1}, {5, 2}}));
  }
  tv.xidAsText = false;
  tv.sidMissing = true;
  {
    auto c = client(credentials);
    EXPECT_EQ(failureOf(c->connect()), "Companion _sessionStart missing remote _sid");
    EXPECT_EQ(c->phase(), Phase::failed);
  }
  tv.sidMissing = false;
  // A refused remote-control session still ends ready.
  tv.errorFor.insert(QStringLiteral("TVRCSessionStart"), QStringLiteral("nope"));
  tv.errorFor.insert(QStringLiteral("_hidC"), QStringLiteral("Not allowed"));
  auto c = client(credentials);
  run(c->connect());
  EXPECT_TRUE(c->isConnected());
  EXPECT_EQ(failureOf(c->sendKey(RemoteKey::home)), "Companion error: Not allowed");
  tv.errorFor.clear();
  // An event from the TV, an undecodable frame and one nested past the limit
  // are dropped; the session goes on.
  tv.sendEvent(QStringLiteral("_iMC"));
  tv.sendEncrypted(QByteArray::fromHex("e2416109"));
  tv.sendEncrypted(QByteArray(100000, char(0xD1)));
  run(c->sendKey(RemoteKey::home));
  EXPECT_EQ(tv.hidLog.size(), 5);
}

TEST_F(Companion, ADroppedSocketFailsTheRequestAtOnceAndEndsTheSession) {
  const QString credentials = pairOnce();
  auto c = client(credentials);
  run(c->connect());
  tv.silentFor.insert(QStringLiteral("_hidC"));
  QObject::connect(&tv, &AppleTvAccessoryFake::hidReceived, &tv, [] {});
  QElapsedTimer clock;
  clock.start();
  bool done = false;
  QString error;
  auto press = [&]() -> QCoro::Task<void> {
    try {
      co_await c->sendKey(RemoteKey::up);
    } catch (const RemoteError& e) {
      error = e.message();
    }
    done = true;
  };
  auto running = press();
  ASSERT_TRUE(waitUntil([&] { return !tv.hidLog.isEmpty(); }));
  tv.dropConnections();
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(error, QStringLiteral("Companion socket closed"));
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(c->phase(), Phase::disconnected);
  // The next connect verifies again.
  tv.silentFor.clear();
  run(c->connect());
  EXPECT_TRUE(c->isConnected());
}

TEST_F(Companion, ASilentTvTimesTheRequestOut) {
  const QString credentials = pairOnce();
  tv.silentFor.insert(QStringLiteral("_systemInfo"));
  auto c = client(credentials);
  c->requestTimeout = 200ms;
  EXPECT_EQ(failureOf(c->connect()), "Companion request timed out");
  EXPECT_EQ(c->phase(), Phase::failed);
}

}  // namespace companion_client_test
using namespace companion_client_test;
}  // namespace companion_client_test
}  // namespace brelo::test
