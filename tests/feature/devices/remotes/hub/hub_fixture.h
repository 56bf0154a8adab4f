#pragma once
// A device store, the catalogue and scripted pool controllers for the remote
// hub tests. Loopback listeners of these tests use 127.0.100.x to 127.0.105.x.
#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/hub_controller_fake.h"
#include "feature/devices/driver_registry.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "support/test_support.h"

namespace brelo::hub_test {

using namespace std::chrono_literals;
using test::run;
using test::waitUntil;

class HubFixture : public ::testing::Test {
 protected:
  test::TempAppDirs dirs;  // a fresh store per test: ids start from zero
  test::HubControllerFleet fleet;

  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ASSERT_TRUE(ProductData::loadNow());
    installDriverRegistry();
    RemoteControllerPool::instance().resetForTests();
    fleet.install();
  }
  void TearDown() override {
    RemoteControllerPool::instance().resetForTests();
    test::resetProcessWide();
  }

  static DeviceItem record(const QString& kxId, const QString& tag, const QString& ip = {}, const Json& data = {}) {
    DeviceItem d;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == kxId) {
        d.modelid = p.id;
        d.kxIdAlt = p.kxIdAlt;
        d.displayName = p.displayName;
      }
    d.kxId = kxId;
    d.tag = tag;
    d.ipaddr = ip;
    if (!data.is_null()) d.data = jsonEncode(data);
    return d;
  }
  static DeviceItem stored(DeviceItem d) {
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }
  static DeviceItem fresh(int id) { return RemoteHubStore::findById(id).value_or(DeviceItem{}); }
  static Json dataOf(int id) { return RemoteHubStore::parseData(fresh(id).data); }
};

}  // namespace brelo::hub_test
