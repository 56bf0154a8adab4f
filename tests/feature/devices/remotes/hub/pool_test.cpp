// The shared controller pool: one controller per device, per-device order,
// probe before build, time-outs, idle release, pad leases and disposal.
#include "feature/devices/remotes/hub/vi794_remote_key_no_op_controller.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/roku/roku_remote_controller.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "hub_fixture.h"

namespace brelo::hub_test {
namespace pool_test {

namespace {

using PoolTest = HubFixture;

RemoteControllerPool& pool() { return RemoteControllerPool::instance(); }

QString failureOf(QCoro::Task<bool>&& task) {
  try {
    run(std::move(task));
  } catch (const RemoteError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("no error");
}

TEST_F(PoolTest, SendsToOneDeviceRunInOrderAndShareOneController) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  auto hold = std::make_shared<AsyncLatch>();
  fleet.script(tv.id).holdSend = hold;
  std::optional<bool> first, second;
  auto a = [](QCoro::Task<bool> t, std::optional<bool>* out) -> QCoro::Task<void> { *out = co_await std::move(t); };
  auto runA = a(pool().send(tv, RemoteKey::up), &first);
  auto runB = a(pool().send(tv, RemoteKey::down), &second);
  ASSERT_TRUE(waitUntil([&] { return fleet.last(tv.id) != nullptr; }));
  EXPECT_FALSE(first || second);
  hold->open();
  ASSERT_TRUE(waitUntil([&] { return first && second; }));
  EXPECT_EQ(fleet.madeFor(tv.id), 1);
  EXPECT_EQ(fleet.probes, 1);
  EXPECT_EQ(fleet.last(tv.id)->sentKeys, (QList<RemoteKey>{RemoteKey::up, RemoteKey::down}));
}

TEST_F(PoolTest, WorkOnOneDeviceTakesItsTurnInOrderWhileOtherDevicesGoOn) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  const DeviceItem other = stored(record("-11", "Other", "127.0.100.2"));
  auto hold = std::make_shared<AsyncLatch>();
  fleet.script(tv.id).holdSend = hold;
  std::optional<QString> first, blocked, last;
  bool leased = false, returned = false;
  auto outcome = [](QCoro::Task<bool> t, std::optional<QString>* out) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
      *out = QStringLiteral("sent");
    } catch (const std::exception& e) {
      *out = QString::fromUtf8(e.what());
    }
  };
  auto done = [](QCoro::Task<void> t, bool* out) -> QCoro::Task<void> {
    co_await std::move(t);
    *out = true;
  };
  auto a = outcome(pool().send(tv, RemoteKey::up), &first);
  ASSERT_TRUE(waitUntil([&] { return fleet.last(tv.id) != nullptr; }));
  QPointer<test::HubFakeController> firstController = fleet.last(tv.id);
  auto b = done(pool().markPadActive(tv.id), &leased);
  auto c = outcome(pool().send(tv, RemoteKey::down), &blocked);
  auto d = done(pool().clearPadActive(tv.id), &returned);
  auto e = outcome(pool().send(tv, RemoteKey::left), &last);
  // Another device is not held up by this one's queue.
  EXPECT_FALSE(run(pool().send(other, RemoteKey::up)));
  EXPECT_FALSE(first || leased || blocked || returned || last);
  hold->open();
  ASSERT_TRUE(waitUntil([&] { return first && leased && blocked && returned && last; }));
  EXPECT_EQ(*first, QStringLiteral("sent"));
  EXPECT_EQ(*blocked, QStringLiteral("Member %1 has a dedicated pad open \u2014 pool send blocked").arg(tv.id));
  EXPECT_EQ(*last, QStringLiteral("sent"));
  // The lease evicted the first controller; the last send built a fresh one.
  ASSERT_EQ(fleet.madeFor(tv.id), 2);
  EXPECT_TRUE(!firstController || firstController->disposed);
  EXPECT_EQ(fleet.last(tv.id)->sentKeys, QList<RemoteKey>{RemoteKey::left});
  EXPECT_EQ(pool().padLeases(tv.id), 0);
}

TEST_F(PoolTest, ARecordChangeBuildsAFreshControllerAfterAProbe) {
  DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  run(pool().send(tv, RemoteKey::up));
  QPointer<test::HubFakeController> old = fleet.last(tv.id);
  tv.data = QStringLiteral(R"({"pairingForgotten":true})");
  run(RemoteHubStore::persistHub(tv));
  run(pool().send(tv, RemoteKey::up));
  EXPECT_EQ(fleet.madeFor(tv.id), 2);
  EXPECT_EQ(fleet.probes, 2);
  EXPECT_TRUE(!old || old->disposed);
}

TEST_F(PoolTest, ARecordThatMovedInTheStoreIsStillTheOneCompared) {
  const DeviceItem before = stored(record("-11", "Before", "127.0.100.2"));
  DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  const DeviceItem after = stored(record("-12", "After", "127.0.100.3"));
  run(pool().send(tv, RemoteKey::up));
  run(pool().send(after, RemoteKey::up));
  // The record ahead goes: the TV's record now sits where "After" was looked up.
  ASSERT_TRUE(run(DeviceData::deleteDevice(before.id)));
  tv.data = QStringLiteral(R"({"pairingForgotten":true})");
  run(RemoteHubStore::persistHub(tv));
  run(pool().send(after, RemoteKey::down));
  EXPECT_EQ(fleet.madeFor(after.id), 1) << "an unchanged record keeps its controller";
  run(pool().send(tv, RemoteKey::down));
  EXPECT_EQ(fleet.madeFor(tv.id), 2) << "the changed record builds afresh";
  run(pool().send(tv, RemoteKey::left));
  EXPECT_EQ(fleet.madeFor(tv.id), 2);
}

TEST_F(PoolTest, PadLeasesCountAndBlockSendsWithoutBuilding) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  run(pool().send(tv, RemoteKey::up));
  run(pool().markPadActive(tv.id));
  EXPECT_FALSE(pool().contains(tv.id));
  run(pool().markPadActive(tv.id));
  run(pool().clearPadActive(tv.id));
  EXPECT_EQ(failureOf(pool().send(tv, RemoteKey::up)),
            QStringLiteral("Member %1 has a dedicated pad open \u2014 pool send blocked").arg(tv.id));
  EXPECT_EQ(fleet.madeFor(tv.id), 1);
  run(pool().clearPadActive(tv.id));
  EXPECT_FALSE(pool().isPadActive(tv.id));
  run(pool().clearPadActive(tv.id));  // without a lease: evicts, leaves none
  EXPECT_EQ(pool().padLeases(tv.id), 0);
  run(pool().send(tv, RemoteKey::up));
  EXPECT_EQ(fleet.madeFor(tv.id), 2);
}

TEST_F(PoolTest, AnOfflineMemberFailsWithoutAController) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  fleet.offline.insert(tv.id);
  EXPECT_EQ(failureOf(pool().send(tv, RemoteKey::up)),
            QStringLiteral("Member %1 (127.0.100.1) appears offline \u2014 reachability probe failed").arg(tv.id));
  EXPECT_EQ(fleet.madeFor(tv.id), 0);
  // The built-in probe: no address, or no remote model, is offline at once.
  pool().setProbe({});
  const DeviceItem bare = stored(record("-10", "Bare"));
  EXPECT_EQ(failureOf(pool().send(bare, RemoteKey::up)),
            QStringLiteral("Member %1 () appears offline \u2014 reachability probe failed").arg(bare.id));
  const DeviceItem panel = stored(record("-2", "Panel", "127.0.100.9"));
  EXPECT_TRUE(failureOf(pool().send(panel, RemoteKey::up)).contains(QStringLiteral("appears offline")));
  EXPECT_EQ(fleet.madeFor(bare.id) + fleet.madeFor(panel.id), 0);
}

TEST_F(PoolTest, ATimedOutConnectDisposesTheControllerButNeverFreesItUnderTheAbandonedCall) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  auto hold = std::make_shared<AsyncLatch>();
  fleet.script(tv.id).holdReady = hold;
  pool().connectTimeout = 1s;
  EXPECT_EQ(failureOf(pool().send(tv, RemoteKey::up)), QStringLiteral("Remote connect timed out after 1s"));
  EXPECT_FALSE(pool().contains(tv.id));
  QPointer<test::HubFakeController> abandoned = fleet.last(tv.id);
  ASSERT_TRUE(abandoned);
  EXPECT_TRUE(abandoned->disposed);
  QCoreApplication::processEvents();
  ASSERT_TRUE(abandoned);  // the hanging call still holds it
  hold->open();
  ASSERT_TRUE(waitUntil([&] { return abandoned.isNull(); }));
  // The next send starts afresh.
  fleet.script(tv.id).holdReady.reset();
  EXPECT_FALSE(run(pool().send(tv, RemoteKey::up)));
  EXPECT_EQ(fleet.madeFor(tv.id), 2);
}

TEST_F(PoolTest, SendTimeoutsAndErrorsEvictAndDisposeFailuresReachTheCaller) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  fleet.script(tv.id).holdSend = std::make_shared<AsyncLatch>();
  pool().sendTimeout = 1s;
  EXPECT_EQ(failureOf(pool().send(tv, RemoteKey::up)), QStringLiteral("Remote send timed out after 1s"));
  EXPECT_FALSE(pool().contains(tv.id));

  fleet.script(tv.id) = {};
  fleet.script(tv.id).sendError = RemoteError::peer(QStringLiteral("TV said no"));
  EXPECT_EQ(failureOf(pool().send(tv, RemoteKey::up)), QStringLiteral("TV said no"));
  EXPECT_FALSE(pool().contains(tv.id));

  fleet.script(tv.id) = {};
  fleet.script(tv.id).disposeThrows = true;
  run(pool().send(tv, RemoteKey::up));
  EXPECT_THROW(run(pool().release(tv.id)), RemoteError);
  EXPECT_FALSE(pool().contains(tv.id));
  // Earlier failures never reach later work on the device.
  fleet.script(tv.id) = {};
  EXPECT_FALSE(run(pool().send(tv, RemoteKey::up)));
}

TEST_F(PoolTest, AnIdleControllerGoesAfterTheDelayAndASendInBetweenKeepsIt) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  pool().idleReleaseDelay = 300ms;
  run(pool().send(tv, RemoteKey::up));
  run(pool().send(tv, RemoteKey::down));
  EXPECT_EQ(fleet.madeFor(tv.id), 1);
  EXPECT_TRUE(pool().contains(tv.id));
  ASSERT_TRUE(waitUntil([&] { return !pool().contains(tv.id); }, 3s));
  EXPECT_TRUE(!fleet.last(tv.id) || fleet.last(tv.id)->disposed);
}

TEST_F(PoolTest, DisposeAllWaitsForARunningSendAndKeepsLeasesItDidNotTake) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.100.1"));
  const DeviceItem other = stored(record("-11", "Other", "127.0.100.2"));
  auto hold = std::make_shared<AsyncLatch>();
  fleet.script(tv.id).holdSend = hold;
  run(pool().markPadActive(other.id));  // a control panel's side panel
  bool sent = false, disposed = false;
  auto sendTask = [](QCoro::Task<bool> t, bool* done) -> QCoro::Task<void> {
    co_await std::move(t);
    *done = true;
  }(pool().send(tv, RemoteKey::up), &sent);
  ASSERT_TRUE(waitUntil([&] { return fleet.last(tv.id) != nullptr; }));
  auto disposeTask = [](QCoro::Task<void> t, bool* done) -> QCoro::Task<void> {
    co_await std::move(t);
    *done = true;
  }(pool().disposeAll(), &disposed);
  QCoreApplication::processEvents();
  EXPECT_FALSE(disposed);
  EXPECT_FALSE(fleet.last(tv.id)->disposed);
  hold->open();
  ASSERT_TRUE(waitUntil([&] { return sent && disposed; }));
  EXPECT_EQ(pool().length(), 0);
  EXPECT_EQ(pool().padLeases(other.id), 1);
}

TEST_F(PoolTest, TheFactoryBuildsBrandControllersAndTheDecoderNoOp) {
  EXPECT_TRUE(dynamic_cast<RokuRemoteController*>(createRemoteController(record("-10", "R", "127.0.100.1")).get()));
  EXPECT_TRUE(dynamic_cast<SamsungRemoteController*>(createRemoteController(record("-11", "S", "127.0.100.2")).get()));
  EXPECT_TRUE(dynamic_cast<LgRemoteController*>(createRemoteController(record("-12", "L", "127.0.100.3")).get()));
  EXPECT_TRUE(dynamic_cast<TclRemoteController*>(createRemoteController(record("-14", "T", "127.0.100.4")).get()));
  EXPECT_TRUE(dynamic_cast<TclRemoteController*>(createRemoteController(record("-16", "G", "127.0.100.5")).get()));
  EXPECT_TRUE(dynamic_cast<AppleTvRemoteController*>(createRemoteController(record("-17", "A", "127.0.100.6")).get()));
  for (const char* kx : {"-18", "-19", "-20"}) {
    RemoteControllerPtr c = createRemoteController(record(kx, "D", "127.0.101.2"));
    ASSERT_TRUE(dynamic_cast<Vi794RemoteKeyNoOpController*>(c.get())) << kx;
    EXPECT_EQ(c->connectionState(), RemoteConnectionState::ready);
    run(c->send(RemoteKey::volUp));
    EXPECT_TRUE(c->lastSendSkipped());
    EXPECT_FALSE(c->statusText());
  }
  try {
    createRemoteController(record("-5", "X"));
    ADD_FAILURE() << "no error";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Not a brand remote: -5"));
  }
}

}  // namespace
}  // namespace pool_test
}  // namespace brelo::hub_test
