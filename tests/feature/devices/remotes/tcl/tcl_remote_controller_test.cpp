// The TCL controller over the three loopback peers on 127.0.125.x (Android
// TV 6466/6467, ADB 5555, TCL LAN 6553) and the device store: transport
// order and fallback, the pairing code through the controller, power skips
// and Wake-on-LAN to a loopback port, one-off ADB keys on LAN, a LAN
// reconnect, re-pair, dispose, and the device's login.
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "data/store_fixture.h"
#include "fakes/adb_daemon_fake.h"
#include "fakes/android_tv_fake.h"
#include "fakes/tcl_lan_fake.h"
#include "fakes/udp_peer_fake.h"
#include "feature/devices/remotes/common/wake_on_lan.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/tcl/device.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "support/last_byte_clock.h"
#include "support/test_support.h"

namespace brelo {
namespace tcl_remote_controller_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using State = RemoteConnectionState;

const QHostAddress kTv(QStringLiteral("127.0.125.2"));

class TclController : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    tv = record(QStringLiteral("Den TCL"));
    tv.kxId = QStringLiteral("-14");
    tv.ipaddr = kTv.toString();
    ASSERT_TRUE(run(DeviceData::insertDevice(tv)));
    lan.iv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
    tuning.lanIv = lan.iv;
    tuning.adbHandshake = 1500ms;
    tuning.adbBudget = 3s;
    tuning.atvReply = 2s;
    tuning.atvReady = 2s;
    tuning.pinWait = 3s;
    tuning.wakeOnLan = {QHostAddress(QStringLiteral("127.0.125.9")), {40009}};
  }
  std::unique_ptr<TclRemoteController> make() {
    auto c = std::make_unique<TclRemoteController>(tv, nullptr, tuning);
    QObject::connect(c.get(), &RemoteController::statusTextChanged,
                     [this](const std::optional<QString>& t) { statuses << t.value_or(QString()); });
    return c;
  }
  DeviceItem stored() {
    run(DeviceData::getAllDevice());
    return RemoteHubStore::findById(tv.id).value_or(DeviceItem());
  }
  void store(const std::function<void(DeviceItem&)>& write) {
    write(tv);
    ASSERT_TRUE(run(DeviceData::updateDevice(tv.id, tv)));
  }
  QString sendFailure(TclRemoteController& c, RemoteKey key) {
    try {
      run(c.send(key));
    } catch (const RemoteError& e) {
      return e.message();
    }
    return QStringLiteral("no failure");
  }

  DeviceItem tv;
  TclRemoteController::Tuning tuning;
  test::TclLanFake lan;
  test::AdbDaemonFake adb;
  test::AndroidTvFake atv;
  QStringList statuses;
};

TEST_F(TclController, OnlyLanAnswersSoLanIsStored) {
  ASSERT_TRUE(lan.listen(kTv));
  auto c = make();
  EXPECT_EQ(TclRemoteController::transportOrder(std::nullopt),
            (QList<TclTransport>{TclTransport::atv, TclTransport::adb, TclTransport::lan}));
  run(c->ensureReady());
  EXPECT_EQ(c->connectionState(), State::ready);
  EXPECT_EQ(c->statusText(), QStringLiteral("Connected via TCL LAN"));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Pair Google TV Remote \u2014 enter the code on the TV")));
  EXPECT_TRUE(statuses.contains(QStringLiteral("If prompted, allow USB debugging on the TV")));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Connecting TCL LAN at 127.0.125.2\u2026")));
  const DeviceItem saved = stored();
  EXPECT_EQ(RemotePairStore::readTransport(saved), QStringLiteral("lan"));
  const std::optional<QString> phone = RemotePairStore::readTclPhoneId(saved);
  ASSERT_TRUE(phone.has_value());
  EXPECT_EQ(lan.commands.first(), QStringLiteral("159>>Brelo Control>>1>>") + *phone + QStringLiteral(">>1"));
  // The Android TV identity was made on the way and kept.
  EXPECT_TRUE(RemotePairStore::readAtvCertPem(saved).has_value());
  run(c->send(RemoteKey::down));
  ASSERT_TRUE(test::waitUntil([&] { return lan.commands.last() == QStringLiteral("149>>12"); }));
  run(c->dispose());
}

TEST_F(TclController, StoredLanThatFailsFallsToAtvThenAdb) {
  ASSERT_TRUE(adb.listen(kTv));
  store([](DeviceItem& d) { RemotePairStore::writeTransport(d, QStringLiteral("lan")); });
  auto c = make();
  run(c->ensureReady());
  EXPECT_EQ(c->transport(), TclTransport::adb);
  EXPECT_EQ(c->statusText(), QStringLiteral("Connected via ADB"));
  EXPECT_EQ(RemotePairStore::readTransport(stored()), QStringLiteral("adb"));
  EXPECT_TRUE(RemotePairStore::readAdbKeyApproved(stored()));
  run(c->send(RemoteKey::info));
  ASSERT_TRUE(test::waitUntil([&] { return adb.commands.contains(QStringLiteral("input keyevent 165")); }));
  run(c->dispose());

  adb.close();
  auto none = make();
  run(none->ensureReady());
  EXPECT_EQ(none->connectionState(), State::failed);
  EXPECT_FALSE(none->transport().has_value());
  EXPECT_FALSE(sendFailure(*none, RemoteKey::up).isEmpty());
  run(none->dispose());
}

TEST_F(TclController, PairsGoogleTvThroughTheCodeRequest) {
  ASSERT_TRUE(atv.listen(kTv));
  auto c = make();
  QObject::connect(c.get(), &TclRemoteController::atvPinRequestedChanged, c.get(), [&](bool on) {
    if (on) c->submitAtvPin(QStringLiteral("  ") + atv.shownCode.toLower() + QStringLiteral(" "));
  });
  run(c->ensureReady());
  EXPECT_EQ(c->transport(), TclTransport::atv);
  EXPECT_EQ(c->statusText(), QStringLiteral("Connected via Google TV Remote"));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Enter the pairing code shown on the TV")));
  EXPECT_FALSE(c->atvPinRequested());
  const DeviceItem saved = stored();
  EXPECT_TRUE(RemotePairStore::readAtvPaired(saved));
  EXPECT_EQ(RemotePairStore::readTlsCertFp(saved), atv.fingerprint());
  EXPECT_EQ(RemotePairStore::readTransport(saved), QStringLiteral("atv"));
  run(c->send(RemoteKey::instantReplay));
  ASSERT_TRUE(test::waitUntil([&] {
    for (const auto& e : atv.events)
      if (e.field == 10 && e.value == 273) return true;
    return false;
  }));
  run(c->sendText(QStringLiteral("tv")));
  ASSERT_TRUE(test::waitUntil([&] { return !atv.events.isEmpty() && atv.events.last().text == QStringLiteral("tv"); }));
  run(c->dispose());

  // A controller from the saved record connects without a code.
  tv = stored();
  auto again = make();
  run(again->ensureReady());
  EXPECT_EQ(again->transport(), TclTransport::atv);
  EXPECT_EQ(atv.secretsAccepted, 1);
  run(again->dispose());
}

TEST_F(TclController, UnansweredCodeRequestTimesOutToTheNextTransport) {
  ASSERT_TRUE(atv.listen(kTv));
  ASSERT_TRUE(lan.listen(kTv));
  tuning.pinWait = 200ms;
  auto c = make();
  run(c->ensureReady());
  EXPECT_EQ(c->transport(), TclTransport::lan);
  EXPECT_FALSE(c->atvPinRequested());
  EXPECT_FALSE(RemotePairStore::readAtvPaired(stored()));
  run(c->dispose());
}

TEST_F(TclController, PowerSkipsAndWakeOnLan) {
  ASSERT_TRUE(lan.listen(kTv));
  test::UdpPeerFake wol;
  ASSERT_EQ(wol.bind(QHostAddress(QStringLiteral("127.0.125.9")), 40009), 40009);
  store([](DeviceItem& d) { RemotePairStore::writeMacAddress(d, QStringLiteral("aa:bb:cc:dd:ee:ff")); });
  auto c = make();
  run(c->ensureReady());
  const qsizetype sent = lan.commands.size();
  run(c->send(RemoteKey::powerOff));  // nothing known: off counts as already off
  EXPECT_TRUE(c->lastSendSkipped());
  EXPECT_EQ(c->statusText(), QStringLiteral("TCL already off"));
  EXPECT_FALSE(RemotePairStore::readTclPowerOn(c->item()).has_value());

  // Undetermined power on over LAN: no ADB, so the LAN toggle goes.
  run(c->send(RemoteKey::powerOn));
  EXPECT_FALSE(c->lastSendSkipped());
  ASSERT_TRUE(test::waitUntil([&] { return lan.commands.size() == sent + 1; }));
  EXPECT_EQ(lan.commands.last(), QStringLiteral("149>>20"));
  EXPECT_EQ(RemotePairStore::readTclPowerOn(stored()), true);
  ASSERT_TRUE(test::waitUntil([&] { return wol.count() == 1; }));
  EXPECT_EQ(wol.datagrams()[0].data, WakeOnLan::buildMagicPacket(*WakeOnLan::parseMac("aa:bb:cc:dd:ee:ff")));

  // Now on: the packet still goes, the key is skipped.
  run(c->send(RemoteKey::powerOn));
  EXPECT_TRUE(c->lastSendSkipped());
  EXPECT_EQ(c->statusText(), QStringLiteral("TCL already on"));
  ASSERT_TRUE(test::waitUntil([&] { return wol.count() == 2; }));
  EXPECT_EQ(lan.commands.size(), sent + 1);
  run(c->dispose());
}

TEST_F(TclController, StatusTextsNameTheRecordsBrand) {
  const struct {
    const char* kxId;
    const char* off;
    const char* on;
    const char* notReady;
  } cases[] = {{"-14", "TCL already off", "TCL already on", "TCL remote is not ready"},
               {"-16", "Google TV already off", "Google TV already on", "Google TV remote is not ready"}};
  ASSERT_TRUE(lan.listen(kTv));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kxId);
    store([&](DeviceItem& d) {
      d.kxId = QLatin1String(c.kxId);
      RemotePairStore::writeTclPowerOn(d, std::nullopt);
    });
    auto ctl = make();
    run(ctl->send(RemoteKey::powerOff));  // nothing known: off counts as already off
    EXPECT_TRUE(ctl->lastSendSkipped());
    EXPECT_EQ(ctl->statusText(), QLatin1String(c.off));
    store([](DeviceItem& d) { RemotePairStore::writeTclPowerOn(d, true); });
    run(ctl->dispose());
    ctl = make();
    run(ctl->send(RemoteKey::powerOn));
    EXPECT_TRUE(ctl->lastSendSkipped());
    EXPECT_EQ(ctl->statusText(), QLatin1String(c.on));
    run(ctl->dispose());
  }

  // A key whose connect is cut short by closing the page: nothing failed yet,
  // so the key fails as not ready.
  lan.close();
  ASSERT_TRUE(atv.listen(kTv));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kxId);
    store([&](DeviceItem& d) { d.kxId = QLatin1String(c.kxId); });
    auto ctl = make();
    QString failure;
    auto press = [](TclRemoteController* ctl, QString* failure) -> QCoro::Task<void> {
      try {
        co_await ctl->send(RemoteKey::up);
        *failure = QStringLiteral("no failure");
      } catch (const RemoteError& e) {
        *failure = e.message();
      }
    };
    startDetached(press(ctl.get(), &failure), QStringLiteral("key while connecting"));
    ASSERT_TRUE(test::waitUntil([&] { return ctl->atvPinRequested(); }));
    run(ctl->dispose());
    ASSERT_TRUE(test::waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, QLatin1String(c.notReady));
  }
}

TEST_F(TclController, LanKeysWithoutCodeGoThroughOneOffAdb) {
  ASSERT_TRUE(lan.listen(kTv));
  store([](DeviceItem& d) { RemotePairStore::writeTransport(d, QStringLiteral("lan")); });
  auto c = make();
  run(c->ensureReady());
  ASSERT_EQ(c->transport(), TclTransport::lan);
  // No ADB yet: the failure reaches the caller, the state stays ready.
  EXPECT_TRUE(sendFailure(*c, RemoteKey::playPause).startsWith(QStringLiteral("ADB connect failed")));
  EXPECT_EQ(c->connectionState(), State::ready);
  ASSERT_TRUE(adb.listen(kTv));
  run(c->send(RemoteKey::playPause));
  EXPECT_TRUE(adb.commands.contains(QStringLiteral("input keyevent 85")));
  EXPECT_EQ(c->transport(), TclTransport::lan);
  // Power on with the state unknown also goes over ADB (Android 224).
  run(c->send(RemoteKey::powerOn));
  EXPECT_TRUE(adb.commands.contains(QStringLiteral("input keyevent 224")));
  EXPECT_EQ(RemotePairStore::readTclPowerOn(c->item()), true);
  // Text on LAN types through ADB; an extra key whose LAN send fails goes as
  // its Android code.
  run(c->sendText(QStringLiteral("a &b")));
  EXPECT_TRUE(adb.commands.contains(QStringLiteral("input text \"a%s&b\"")));
  EXPECT_EQ(c->transport(), TclTransport::lan);
  run(c->dispose());
}

TEST_F(TclController, LanReconnectsOnceAfterTheTvClosed) {
  ASSERT_TRUE(lan.listen(kTv));
  store([](DeviceItem& d) { RemotePairStore::writeTransport(d, QStringLiteral("lan")); });
  auto c = make();
  run(c->ensureReady());
  lan.dropConnection();
  ASSERT_TRUE(test::waitUntil([&] { return !c->lan()->connected(); }));
  // The controller still reads ready; the send reconnects and goes out.
  run(c->send(RemoteKey::left));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Reconnecting TCL LAN\u2026")));
  EXPECT_EQ(lan.connections, 2);
  ASSERT_TRUE(test::waitUntil([&] { return lan.commands.last() == QStringLiteral("149>>13"); }));
  EXPECT_EQ(c->connectionState(), State::ready);
  // Digit 5 as an extra key: LAN code 5.
  run(c->sendExtraCode(12, 5));
  ASSERT_TRUE(test::waitUntil([&] { return lan.commands.last() == QStringLiteral("149>>5"); }));
  run(c->dispose());
}

TEST_F(TclController, LostLinksComeBackByThemselvesWithoutAPrompt) {
  // Google TV paired earlier; it goes silent, then answers again.
  ASSERT_TRUE(atv.listen(kTv));
  atv.setPingEvery(40);
  {
    auto first = make();
    QObject::connect(first.get(), &TclRemoteController::atvPinRequestedChanged, first.get(), [&](bool on) {
      if (on) first->submitAtvPin(atv.shownCode);
    });
    run(first->ensureReady());
    ASSERT_EQ(first->transport(), TclTransport::atv);
    run(first->dispose());
  }
  tv = stored();
  // Short enough to notice the silence quickly, long enough (25 pings) that a
  // busy test machine does not starve a live link into it.
  tuning.atvDeadPeer = 1000ms;
  auto c = make();
  c->autoReconnect().firstPause = 50ms;
  c->autoReconnect().pauseCeiling = 100ms;
  int pinRequests = 0;
  QObject::connect(c.get(), &TclRemoteController::atvPinRequestedChanged, c.get(), [&](bool on) { pinRequests += on; });
  run(c->ensureReady());
  ASSERT_EQ(c->transport(), TclTransport::atv);
  const int pairings = atv.pairingConnections;
  statuses.clear();
  atv.goSilent();
  ASSERT_TRUE(test::waitUntil([&] { return c->connectionState() == State::failed; }, 5s));
  EXPECT_TRUE(statuses.contains(QStringLiteral("Connecting Google TV Remote\u2026")));
  atv.comeBack();
  ASSERT_TRUE(test::waitUntil([&] { return c->connectionState() == State::ready && c->atv()->isConnected(); }, 5s));
  EXPECT_EQ(c->statusText(), QStringLiteral("Connected via Google TV Remote"));
  EXPECT_EQ(atv.pairingConnections, pairings);
  EXPECT_EQ(pinRequests, 0);
  // Ping answers keep arriving after the key, so look for it among them.
  const qsizetype before = atv.events.size();
  run(c->send(RemoteKey::home));
  ASSERT_TRUE(test::waitUntil([&] {
    for (qsizetype i = before; i < atv.events.size(); ++i)
      if (atv.events[i].field == 10 && atv.events[i].value == 3) return true;
    return false;
  }));
  run(c->dispose());
  atv.goSilent();

  // The LAN session: the TV closes it and refuses for a while.
  ASSERT_TRUE(lan.listen(kTv));
  store([](DeviceItem& d) { RemotePairStore::writeTransport(d, QStringLiteral("lan")); });
  auto l = make();
  l->autoReconnect().firstPause = 50ms;
  l->autoReconnect().pauseCeiling = 100ms;
  run(l->ensureReady());
  ASSERT_EQ(l->transport(), TclTransport::lan);
  lan.close();
  lan.dropConnection();
  ASSERT_TRUE(test::waitUntil([&] { return l->connectionState() == State::failed; }, 3s));
  ASSERT_TRUE(lan.listen(kTv));
  ASSERT_TRUE(test::waitUntil([&] { return l->connectionState() == State::ready && l->lan()->connected(); }, 3s));
  EXPECT_EQ(l->statusText(), QStringLiteral("Connected via TCL LAN"));
  EXPECT_EQ(lan.connections, 2);
  run(l->dispose());
}

// A paired Google TV falls silent for good right after a ping, the worst
// moment: the controller shows the link down within the dead-peer limit of
// that ping (not a reconnect pause later), then comes back by itself over a
// new connection.
TEST_F(TclController, AGoogleTvSilentRightAfterAPingShowsDownWithinTheLimitOfIt) {
  ASSERT_TRUE(atv.listen(kTv));
  tuning.atvDeadPeer = 1000ms;
  {
    auto first = make();
    QObject::connect(first.get(), &TclRemoteController::atvPinRequestedChanged, first.get(), [&](bool on) {
      if (on) first->submitAtvPin(atv.shownCode);
    });
    run(first->ensureReady());
    ASSERT_EQ(first->transport(), TclTransport::atv);
    run(first->dispose());
  }
  tv = stored();
  test::LastByteClock clock;
  auto c = make();
  run(c->ensureReady());
  ASSERT_EQ(c->connectionState(), State::ready);
  const int connections = atv.remoteConnections;
  QObject::connect(c.get(), &RemoteController::connectionStateChanged, c.get(), [&](State s) {
    if (s != State::ready) clock.down();
  });
  QObject::connect(&atv, &test::AndroidTvFake::remoteEvent, c.get(), [&] {
    if (!atv.events.isEmpty() && atv.events.last().field == 9) clock.heard();
  });
  clock.arm([&] { atv.hang(); });
  atv.setPingEvery(100);
  ASSERT_TRUE(test::waitUntil([&] { return clock.isDown(); }));
  EXPECT_TRUE(clock.hung());
  EXPECT_LT(clock.noticeAfter(), tuning.atvDeadPeer)
      << "noticed " << clock.noticeAfter().count() / 1e6 << " ms after the last byte";
  EXPECT_EQ(c->statusText(), QStringLiteral("Connecting Google TV Remote\u2026"));
  ASSERT_TRUE(test::waitUntil([&] { return c->connectionState() == State::ready && c->atv()->isConnected(); }));
  EXPECT_EQ(atv.remoteConnections, connections + 1);
  run(c->dispose());
}

TEST_F(TclController, AnAdbLinkComesBackAfterARebootOnlyWhereTheTvKeptTheKey) {
  ASSERT_TRUE(adb.listen(kTv));
  store([](DeviceItem& d) { RemotePairStore::writeTransport(d, QStringLiteral("adb")); });
  auto c = make();
  c->autoReconnect().firstPause = 50ms;
  c->autoReconnect().pauseCeiling = 100ms;
  run(c->ensureReady());
  ASSERT_EQ(c->transport(), TclTransport::adb);
  ASSERT_EQ(adb.prompts, 1);
  const int handshakes = adb.handshakes;

  // The TV reboots: gone for a while, then it answers with the key it kept.
  adb.close();
  adb.dropConnections();
  ASSERT_TRUE(test::waitUntil([&] { return c->connectionState() == State::failed; }, 3s));
  EXPECT_TRUE(statuses.contains(QStringLiteral("If prompted, allow USB debugging on the TV")));
  ASSERT_TRUE(adb.listen(kTv));
  ASSERT_TRUE(test::waitUntil([&] { return c->connectionState() == State::ready && c->adb()->connected(); }, 3s));
  EXPECT_EQ(c->statusText(), QStringLiteral("Connected via ADB"));
  EXPECT_EQ(adb.handshakes, handshakes + 1);
  EXPECT_EQ(adb.prompts, 1);
  run(c->send(RemoteKey::home));
  EXPECT_TRUE(adb.commands.contains(QStringLiteral("input keyevent 3")));

  // Reset to factory settings, the TV no longer knows the key: nothing puts
  // the approval prompt on its screen by itself.
  adb.allowedModuli.clear();
  adb.dropConnections();
  ASSERT_TRUE(test::waitUntil([&] { return c->connectionState() == State::failed; }, 3s));
  ASSERT_TRUE(test::waitUntil([&] { return !c->autoReconnect().active(); }, 3s));
  EXPECT_EQ(adb.prompts, 1);
  EXPECT_FALSE(c->adb()->connected());
  run(c->dispose());
}

TEST_F(TclController, ExtraKeyWhoseLanSendFailsGoesAsItsAndroidCode) {
  ASSERT_TRUE(lan.listen(kTv));
  ASSERT_TRUE(adb.listen(kTv));
  store([](DeviceItem& d) { RemotePairStore::writeTransport(d, QStringLiteral("lan")); });
  auto c = make();
  run(c->ensureReady());
  ASSERT_EQ(c->transport(), TclTransport::lan);
  lan.dropConnection();
  ASSERT_TRUE(test::waitUntil([&] { return !c->lan()->connected(); }));
  run(c->sendExtraCode(82, 18));  // menu
  EXPECT_TRUE(adb.commands.contains(QStringLiteral("input keyevent 82")));
  EXPECT_EQ(c->statusText(), QStringLiteral("Connected via TCL LAN"));
  EXPECT_EQ(c->connectionState(), State::ready);
  run(c->dispose());
}

TEST_F(TclController, RePairKeepsKeysAndIdentityAndDropsThePairing) {
  ASSERT_TRUE(adb.listen(kTv));
  ASSERT_TRUE(lan.listen(kTv));
  auto c = make();
  run(c->ensureReady());  // atv refused: adb wins with an approved key
  ASSERT_EQ(c->transport(), TclTransport::adb);
  RemotePairStore::writeAtvPaired(const_cast<DeviceItem&>(c->item()));
  RemotePairStore::writeTlsCertFp(const_cast<DeviceItem&>(c->item()), QStringLiteral("ab"));
  RemotePairStore::writeTclPowerOn(const_cast<DeviceItem&>(c->item()), true);
  // Other brands' pairing values and what describes the TV itself.
  DeviceItem& item = const_cast<DeviceItem&>(c->item());
  RemotePairStore::writeSamsungPowerOn(item, false);
  RemotePairStore::writePairToken(item, QStringLiteral("token"));
  RemotePairStore::writeClientKey(item, QStringLiteral("client"));
  RemotePairStore::writeAppleTvCredentials(item, QStringLiteral("credentials"));
  RemotePairStore::writeTvHwId(item, QStringLiteral("hw-1"));
  RemotePairStore::writeMacAddress(item, QStringLiteral("AA:BB:CC:DD:EE:01"));
  RemotePairStore::writePairingForgotten(item);
  const QString phoneBefore = *RemotePairStore::readTclPhoneId(c->item());
  const AdbKeyMap keyBefore = *RemotePairStore::readAdbKey(c->item());
  const QString certBefore = *RemotePairStore::readAtvCertPem(c->item());
  const QString keyPemBefore = *RemotePairStore::readAtvKeyPem(c->item());
  run(c->rePair());
  const DeviceItem saved = stored();
  EXPECT_EQ(RemotePairStore::readAtvKeyPem(saved), keyPemBefore);
  EXPECT_EQ(RemotePairStore::readSamsungPowerOn(saved), false);
  EXPECT_EQ(RemotePairStore::readTvHwId(saved), QStringLiteral("hw-1"));
  EXPECT_EQ(RemotePairStore::readMacAddress(saved), QStringLiteral("aa:bb:cc:dd:ee:01"));
  EXPECT_FALSE(RemotePairStore::readPairToken(saved) || RemotePairStore::readClientKey(saved) ||
               RemotePairStore::readAppleTvCredentials(saved));
  EXPECT_FALSE(RemoteHubStore::parseData(saved.data).contains("pairingForgotten"));
  EXPECT_EQ(RemotePairStore::readAdbKey(saved), keyBefore);
  EXPECT_TRUE(RemotePairStore::readAdbKeyApproved(saved));
  EXPECT_EQ(RemotePairStore::readAtvCertPem(saved), certBefore);
  EXPECT_FALSE(RemotePairStore::readAtvPaired(saved));
  EXPECT_FALSE(RemotePairStore::readTlsCertFp(saved).has_value());
  EXPECT_EQ(RemotePairStore::readTclPowerOn(saved), true);
  EXPECT_NE(RemotePairStore::readTclPhoneId(saved), phoneBefore);
  EXPECT_EQ(adb.prompts, 1);  // the kept key needs no second approval
  EXPECT_EQ(c->transport(), TclTransport::adb);
  run(c->dispose());
}

TEST_F(TclController, DisposeDuringConnectStopsPublishing) {
  ASSERT_TRUE(atv.listen(kTv));
  auto c = make();
  bool finished = false;
  auto attempt = [](TclRemoteController* c, bool* done) -> QCoro::Task<void> {
    co_await c->ensureReady();
    *done = true;
  };
  startDetached(attempt(c.get(), &finished), QStringLiteral("ensureReady"));
  ASSERT_TRUE(test::waitUntil([&] { return c->atvPinRequested(); }));
  run(c->dispose());
  const qsizetype seen = statuses.size();
  const State state = c->connectionState();
  ASSERT_TRUE(test::waitUntil([&] { return finished; }));
  EXPECT_EQ(statuses.size(), seen);
  EXPECT_EQ(c->connectionState(), state);
  run(c->send(RemoteKey::up));  // returns at once
}

TEST_F(TclController, LoginStoresAPhoneIdAndMakesTheLanClient) {
  remotes::tcl::Device device;
  EXPECT_EQ(device.kindId(), QStringLiteral("-14"));
  EXPECT_EQ(run(device.login(tv)), ConnResult::success);
  ASSERT_TRUE(device.lanClient);
  const std::optional<QString> phone = RemotePairStore::readTclPhoneId(stored());
  ASSERT_TRUE(phone.has_value());
  EXPECT_EQ(phone->size(), 16);
  EXPECT_EQ(device.lanClient->phoneId(), *phone);
  EXPECT_EQ(device.lanClient->ip(), kTv.toString());
}

}  // namespace
}  // namespace tcl_remote_controller_test
}  // namespace brelo
