#include <chrono>

#include <QCoroTimer>

#include "startup/device_store_hooks.h"
#include "store_fixture.h"

namespace brelo::test {
namespace device_store_hooks_test {

namespace {

// Records what the hooks saw, in call order, and puts the start-up wiring
// back afterwards.
class StoreHooks : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    DeviceStoreHooks hooks;
    hooks.beforeDelete = [this](DeviceItem record) -> QCoro::Task<void> {
      calls.push_back(QStringLiteral("before ") + record.tag);
      // Suspends once: the store must wait for this step before it goes on.
      co_await QCoro::sleepFor(std::chrono::milliseconds(0));
      calls.push_back(QStringLiteral("before done"));
    };
    hooks.deleting = [this](int id) {
      calls.push_back(QStringLiteral("deleting %1 stored=%2")
                          .arg(id)
                          .arg(DeviceData::devicesBox()->get(qint64(id)).has_value() ? 1 : 0));
    };
    hooks.claimedIds = [](const QList<DeviceItem>& records) {
      QSet<int> ids;
      for (const DeviceItem& d : records)
        if (d.tag == QLatin1String("member")) ids.insert(d.id);
      return ids;
    };
    DeviceData::setHooks(std::move(hooks));
  }
  void TearDown() override {
    installDeviceStoreHooks();
    StoreTest::TearDown();
  }
  QStringList calls;
};

TEST_F(StoreHooks, DeleteRunsTheHooksInOrderBeforeTheRecordGoes) {
  open();
  QList<DeviceItem> batch{record("a"), record("b")};
  batch = run(DeviceData::insertDevices(batch));
  ASSERT_TRUE(run(DeviceData::deleteDevice(batch[0].id)));
  EXPECT_EQ(calls, (QStringList{"before a", "before done", QString("deleting %1 stored=1").arg(batch[0].id)}));
  EXPECT_EQ(ids(), (QList<int>{batch[1].id}));
}

TEST_F(StoreHooks, UnknownIdSkipsTheRecordHookOnly) {
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  ASSERT_TRUE(run(DeviceData::deleteDevice(77)));
  EXPECT_EQ(calls, (QStringList{"deleting 77 stored=0"}));
}

TEST_F(StoreHooks, ClaimedRecordsFollowTheVisibleOnesInTheHomeOrder) {
  open();
  QList<DeviceItem> batch{record("member"), record("a"), record("b")};
  batch = run(DeviceData::insertDevices(batch));
  run(DeviceData::applyManualHomeOrder({batch[2], batch[1]}));
  EXPECT_EQ(ids(), (QList<int>{batch[2].id, batch[1].id, batch[0].id}));
}

TEST_F(StoreHooks, WithoutHooksTheStoreStillDeletes) {
  DeviceData::setHooks({});
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  ASSERT_TRUE(run(DeviceData::deleteDevice(a.id)));
  EXPECT_TRUE(ids().isEmpty());
  EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
}  // namespace device_store_hooks_test
}  // namespace brelo::test
