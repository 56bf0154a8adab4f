// The Apple TV controller over the loopback accessory and the device store:
// pairing through the PIN request stores the credentials, a controller built
// from the saved record alone reconnects by pair-verify, a wrong PIN clears
// the pairing, a refused port is replaced by the one the browse finds, the
// PIN wait ends by time-out, cancel or dispose, and the device logs in
// without traffic. Plus the browse itself over the in-memory mDNS network.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "data/device_data.h"
#include "data/store_fixture.h"
#include "fakes/apple_tv_accessory_fake.h"
#include "feature/devices/remotes/appletv/apple_tv_discovery.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/appletv/device.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "services/mdns/memory_browser.h"
#include "support/test_support.h"

namespace brelo {
namespace apple_tv_controller_test {

namespace apple_tv_controller_test {

using namespace std::chrono_literals;
using test::run;
using test::waitUntil;
using State = RemoteConnectionState;
using Press = test::AppleTvAccessoryFake::HidPress;
using mdns::MdnsService;
using mdns::MemoryMdnsNetwork;

MdnsService companionService(const QString& name, QStringList addresses, quint16 port) {
  MdnsService s;
  s.name = name;
  s.type = QStringLiteral("_companion-link._tcp");
  s.domain = QStringLiteral("local");
  s.host = name + QStringLiteral(".local");
  s.port = port;
  s.addresses = std::move(addresses);
  return s;
}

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

class AppleTvController : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.115.1"))));
    DeviceItem d = record(QStringLiteral("Den Apple TV"));
    d.kxId = QStringLiteral("-17");
    d.ipaddr = tv.host();
    ASSERT_TRUE(run(DeviceData::insertDevice(d)));
    stored = d;
    AppleTvRemoteController::setDiscoveryFactory([this]() -> std::unique_ptr<AppleTvDiscovery> {
      ++browses;
      return std::make_unique<appletv::AppleTvDiscovery>(net.factory());
    });
  }
  void TearDown() override {
    AppleTvRemoteController::setDiscoveryFactory({});
    StoreTest::TearDown();
  }
  DeviceItem reload() {
    run(DeviceData::getAllDevice());
    return DeviceData::allDevices().value(0);
  }
  // A controller that answers every PIN request with `pin`.
  std::unique_ptr<AppleTvRemoteController> controller(const DeviceItem& item, std::optional<QString> pin = {}) {
    auto c = std::make_unique<AppleTvRemoteController>(item);
    c->portBrowse = 50ms;
    AppleTvRemoteController* raw = c.get();
    QObject::connect(raw, &AppleTvRemoteController::pinRequestedChanged, raw, [this, raw, pin](bool on) {
      if (!on) return;
      ++pinRequests;
      if (pin) raw->submitPin(*pin);
    });
    return c;
  }
  test::AppleTvAccessoryFake tv;
  MemoryMdnsNetwork net;
  DeviceItem stored;
  int pinRequests = 0;
  int browses = 0;
};

TEST_F(AppleTvController, PairsThroughThePinStoresTheCredentialsAndReconnectsFromTheRecordByPairVerify) {
  {
    auto c = controller(stored, QStringLiteral("1234"));
    run(c->ensureReady());
    EXPECT_EQ(c->connectionState(), State::ready);
    EXPECT_EQ(c->statusText(), std::nullopt);
    EXPECT_EQ(pinRequests, 1);
    EXPECT_FALSE(c->pinRequested());
    run(c->send(RemoteKey::playPause));
    EXPECT_EQ(tv.hidLog, (QList<Press>{{14, 1}, {14, 2}}));
    run(c->dispose());
  }
  const DeviceItem saved = reload();
  const std::optional<QString> credentials = RemotePairStore::readAppleTvCredentials(saved);
  ASSERT_TRUE(credentials);
  EXPECT_TRUE(HapCredentials::tryParse(credentials));
  // The record alone: no PIN, pair-verify only.
  auto again = controller(saved);
  run(again->send(RemoteKey::up));
  EXPECT_EQ(again->connectionState(), State::ready);
  EXPECT_EQ(pinRequests, 1);
  EXPECT_EQ(tv.pairSetups, 1);
  EXPECT_EQ(tv.pairVerifies, 2);
  EXPECT_EQ(tv.hidLog.mid(2), (QList<Press>{{1, 1}, {1, 2}}));
  // Unmapped keys fail without traffic once connected.
  const int requests = tv.requests.size();
  EXPECT_EQ(failureOf(again->send(RemoteKey::mute)), "Apple TV has no mapping for RemoteKey.mute");
  EXPECT_EQ(tv.requests.size(), requests);
  run(again->dispose());
  // After dispose a send does nothing.
  EXPECT_EQ(failureOf(again->send(RemoteKey::up)), "no error");
}

TEST_F(AppleTvController, ASessionLostWhileReadyComesBackByPairVerifyWhenTheTvAnswersAgain) {
  {
    auto first = controller(stored, QStringLiteral("1234"));
    run(first->ensureReady());
    run(first->dispose());
  }
  auto c = controller(reload());
  c->autoReconnect().firstPause = 50ms;
  c->autoReconnect().pauseCeiling = 100ms;
  QList<State> states;
  QObject::connect(c.get(), &RemoteController::connectionStateChanged, c.get(), [&](State s) { states << s; });
  run(c->ensureReady());
  ASSERT_EQ(c->connectionState(), State::ready);
  const int verifies = tv.pairVerifies;
  const quint16 port = tv.port();
  // The TV reboots: the session ends and connections are refused a while.
  tv.close();
  ASSERT_TRUE(test::waitUntil([&] { return c->connectionState() == State::failed; }));
  EXPECT_TRUE(states.contains(State::idle));
  ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.115.1")), port));
  ASSERT_TRUE(test::waitUntil([&] { return c->connectionState() == State::ready; }));
  EXPECT_EQ(tv.pairVerifies, verifies + 1);
  EXPECT_EQ(pinRequests, 1);
  EXPECT_TRUE(RemotePairStore::readAppleTvCredentials(c->item()).has_value());
  run(c->send(RemoteKey::up));
  EXPECT_EQ(tv.hidLog.mid(tv.hidLog.size() - 2), (QList<Press>{{1, 1}, {1, 2}}));
  run(c->dispose());
}

TEST_F(AppleTvController, AWrongPinClearsThePairingAndReadsAsAWrongPin) {
  DeviceItem item = stored;
  RemotePairStore::writeAppleTvCredentials(item, QStringLiteral("aa:bb:cc:dd"));
  ASSERT_TRUE(run(DeviceData::updateDevice(item.id, item)));
  // Credentials the TV does not know fail pair-verify; a wrong PIN then fails pair-setup.
  auto c = controller(item, QStringLiteral("0000"));
  run(c->ensureReady());
  EXPECT_EQ(c->connectionState(), State::failed);
  EXPECT_EQ(pinRequests, 0);
  EXPECT_FALSE(RemotePairStore::readAppleTvCredentials(reload()));
  run(c->ensureReady());
  EXPECT_EQ(pinRequests, 1);
  EXPECT_EQ(c->connectionState(), State::failed);
  EXPECT_EQ(c->statusText(), QStringLiteral("Wrong PIN or Apple TV rejected the code. Check the PIN on screen and tap Retry."));
  EXPECT_EQ(failureOf(c->send(RemoteKey::up)), "Companion auth error TLV present (0x02): authentication");
  EXPECT_EQ(pinRequests, 2);
  EXPECT_EQ(browses, 0);
}

TEST_F(AppleTvController, ARefusedPortTakesTheAdvertisedOneOnlyWhenItDiffers) {
  DeviceItem item = stored;
  RemotePairStore::writeAppleTvPort(item, 49153);
  ASSERT_TRUE(run(DeviceData::updateDevice(item.id, item)));
  net.announce(companionService(QStringLiteral("Other"), {QStringLiteral("127.0.115.9")}, 49160));
  net.announce(companionService(QStringLiteral("Den"), {QStringLiteral("fe80::1%lo"), tv.host()}, 49153));
  {
    // The TV advertises the same refused port: no second attempt.
    auto c = controller(item, QStringLiteral("1234"));
    run(c->ensureReady());
    EXPECT_EQ(c->connectionState(), State::failed);
    EXPECT_EQ(browses, 1);
    EXPECT_EQ(tv.connections, 0);
    EXPECT_EQ(c->statusText(), QStringLiteral("Cannot reach Apple TV at this IP. Check Wi\u2011Fi / subnet and that the TV is on."));
    run(c->dispose());
  }
  net.announce(companionService(QStringLiteral("Den"), {QStringLiteral("fe80::1%lo"), tv.host()}, tv.port()));
  auto c = controller(item, QStringLiteral("1234"));
  run(c->ensureReady());
  EXPECT_EQ(c->connectionState(), State::ready);
  EXPECT_EQ(browses, 2);
  EXPECT_EQ(RemotePairStore::readAppleTvPort(reload()), int(tv.port()));
  EXPECT_EQ(c->client()->port(), int(tv.port()));
}

TEST_F(AppleTvController, ThePinWaitEndsByTimeOutCancelOrDispose) {
  {
    auto c = controller(stored);
    c->pinTimeout = 100ms;
    run(c->ensureReady());
    EXPECT_EQ(c->connectionState(), State::failed);
    EXPECT_FALSE(c->pinRequested());
    EXPECT_EQ(c->statusText(), QStringLiteral("Timed out waiting for the PIN on the Apple TV. Try again while the code is still on screen."));
    EXPECT_EQ(browses, 0);
    run(c->dispose());
  }
  {
    auto c = controller(stored, QStringLiteral("  "));
    run(c->ensureReady());
    EXPECT_EQ(c->statusText(), QStringLiteral("Pairing cancelled."));
    run(c->dispose());
  }
  {
    auto c = controller(stored);
    // Nothing waits: nothing happens.
    c->submitPin(QStringLiteral("1234"));
    bool done = false;
    auto connect = [&]() -> QCoro::Task<void> {
      co_await c->ensureReady();
      done = true;
    };
    auto running = connect();
    ASSERT_TRUE(waitUntil([&] { return c->pinRequested(); }));
    EXPECT_EQ(c->connectionState(), State::awaitingTvApproval);
    EXPECT_EQ(c->statusText(), QStringLiteral("Enter the PIN shown on the Apple TV"));
    QSignalSpy states(c.get(), &RemoteController::connectionStateChanged);
    run(c->dispose());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(states.count(), 0);
    EXPECT_TRUE(tv.paired.isEmpty());
  }
}

TEST_F(AppleTvController, RePairForgetsTheCredentialsAndAsksForANewPin) {
  auto c = controller(stored, QStringLiteral("1234"));
  run(c->ensureReady());
  const std::optional<QString> first = RemotePairStore::readAppleTvCredentials(reload());
  ASSERT_TRUE(first);
  // The pinned certificate and other brands' pairing go; the port and what
  // describes the TV stay.
  DeviceItem& item = const_cast<DeviceItem&>(c->item());
  RemotePairStore::writeTlsCertFp(item, QStringLiteral("ab"));
  RemotePairStore::writePairToken(item, QStringLiteral("token"));
  RemotePairStore::writeAppleTvPort(item, tv.port());
  RemotePairStore::writeTvHwId(item, QStringLiteral("hw-1"));
  run(c->rePair());
  EXPECT_EQ(c->connectionState(), State::ready);
  EXPECT_EQ(pinRequests, 2);
  const DeviceItem after = reload();
  const std::optional<QString> second = RemotePairStore::readAppleTvCredentials(after);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_FALSE(RemotePairStore::readTlsCertFp(after) || RemotePairStore::readPairToken(after));
  EXPECT_EQ(RemotePairStore::readAppleTvPort(after), int(tv.port()));
  EXPECT_EQ(RemotePairStore::readTvHwId(after), QStringLiteral("hw-1"));
  run(c->dispose());
  // A record never stored: cleared in memory, nothing saved.
  DeviceItem loose = stored;
  loose.id = -1;
  RemotePairStore::writeAppleTvCredentials(loose, *second);
  auto l = controller(loose, QStringLiteral("1234"));
  run(l->rePair());
  EXPECT_EQ(l->connectionState(), State::ready);
  EXPECT_EQ(RemotePairStore::readAppleTvCredentials(reload()), second);
  run(l->dispose());
}

TEST_F(AppleTvController, TheDeviceLogsInWithoutTrafficAndDefaultsToTheCompanionPort) {
  remotes::appletv::Device device;
  EXPECT_EQ(device.kindId(), QStringLiteral("-17"));
  DeviceItem far = stored;
  far.ipaddr = QStringLiteral("127.0.116.200");
  EXPECT_EQ(run(device.login(far)), ConnResult::success);
  ASSERT_TRUE(device.client);
  EXPECT_EQ(device.client->port(), 49152);
  EXPECT_EQ(device.client->phase(), CompanionClientPhase::idle);
  EXPECT_EQ(tv.connections, 0);
  RemotePairStore::writeAppleTvPort(far, 49153);
  EXPECT_EQ(run(device.login(far)), ConnResult::success);
  EXPECT_EQ(device.client->port(), 49153);
  EXPECT_EQ(device.refresh, 0);
}

TEST_F(AppleTvController, PortErrorsAreTold) {
  auto is = [](RemoteError e) { return AppleTvRemoteController::_looksLikeWrongOrUnreachablePort(std::make_exception_ptr(e)); };
  EXPECT_TRUE(is(RemoteError::socket(QStringLiteral("anything"))));
  EXPECT_FALSE(is(RemoteError::timeout(QStringLiteral("Connection refused"))));
  EXPECT_TRUE(is(RemoteError::peer(QStringLiteral("OS Error: Network is unreachable"))));
  EXPECT_FALSE(is(RemoteError::peer(QStringLiteral("Companion error: busy"))));
}

TEST(AppleTvBrowse, ReportsIpv4FirstOneEntryPerAddressSortedByName) {
  MemoryMdnsNetwork net;
  net.announce(companionService(QStringLiteral("Bedroom"), {QStringLiteral("fe80::2%lo"), QStringLiteral("10.0.0.8")}, 49152));
  net.announce(companionService(QStringLiteral("apple TV"), {QStringLiteral("fe80::3%lo")}, 49153));
  net.announce(companionService(QStringLiteral("Old"), {QStringLiteral("10.0.0.9")}, 49154));
  net.announce(companionService(QStringLiteral("New"), {QStringLiteral("10.0.0.9")}, 49155));
  net.announce(companionService(QStringLiteral("No port"), {QStringLiteral("10.0.0.10")}, 0));
  appletv::AppleTvDiscovery discovery(net.factory());
  const QList<AppleTvDiscoveredDevice> found = run(discovery.browse(200ms));
  EXPECT_FALSE(discovery.started());
  ASSERT_EQ(found.size(), 3);
  EXPECT_EQ(found[0].name, QStringLiteral("apple TV"));
  EXPECT_EQ(found[0].host, QStringLiteral("fe80::3%lo"));
  EXPECT_EQ(found[1].name, QStringLiteral("Bedroom"));
  EXPECT_EQ(found[1].host, QStringLiteral("10.0.0.8"));
  EXPECT_EQ(found[2].host, QStringLiteral("10.0.0.9"));
  EXPECT_EQ(found[2].port, 49155);
  run(discovery.dispose());
}

TEST(AppleTvBrowse, AnnouncementsPastTheBoundAreNotTaken) {
  MemoryMdnsNetwork net;
  const int announced = mdns::kMaxInstances + 40;
  for (int i = 0; i < announced; ++i)
    net.announce(companionService(QStringLiteral("TV %1").arg(i),
                                  {QStringLiteral("10.%1.%2.1").arg(i / 256).arg(i % 256)}, 49152));
  appletv::AppleTvDiscovery discovery(net.factory());
  run(discovery.start());
  ASSERT_TRUE(test::waitUntil([&] { return net.resolveRequests() == announced; }, 20s));
  // Every answer asked for so far is delivered before this.
  bool drained = false;
  QMetaObject::invokeMethod(&net, [&] { drained = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(test::waitUntil([&] { return drained; }));
  const QList<AppleTvDiscoveredDevice> found = discovery.devices();
  EXPECT_EQ(found.size(), mdns::kMaxInstances);
  run(discovery.dispose());
}

TEST(AppleTvBrowse, WithoutADaemonTheBrowseFailsWithItsTextAndStops) {
  MemoryMdnsNetwork net;
  net.setStartError(QStringLiteral("The mDNS daemon is not running"));
  appletv::AppleTvDiscovery discovery(net.factory());
  EXPECT_EQ(failureOf([&]() -> QCoro::Task<void> { co_await discovery.browse(50ms); }()), "The mDNS daemon is not running");
  EXPECT_FALSE(discovery.started());
  MemoryMdnsNetwork empty;
  appletv::AppleTvDiscovery none(empty.factory());
  EXPECT_TRUE(run(none.browse(50ms)).isEmpty());
}

TEST(AppleTvBrowse, Ipv4Shapes) {
  for (const char* yes : {"192.168.1.20", "010.0.0.1", "0.0.0.0"})
    EXPECT_TRUE(appletv::AppleTvDiscovery::_looksLikeIpv4(QString::fromLatin1(yes))) << yes;
  for (const char* no : {"192.168.1", "192.168.1.256", "a.b.c.d", "1.2.3.-4", "1..2.3"})
    EXPECT_FALSE(appletv::AppleTvDiscovery::_looksLikeIpv4(QString::fromLatin1(no))) << no;
}

}  // namespace apple_tv_controller_test
using namespace apple_tv_controller_test;
}  // namespace apple_tv_controller_test
}  // namespace brelo
