#pragma once
// The store, catalogue and driver table the add and edit tests run on.
#include <gtest/gtest.h>

#include "common/common_func.h"
#include "common/json.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/driver_registry.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

namespace brelo::test {

class AddEditFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ASSERT_TRUE(ProductData::loadNow());
    installDriverRegistry();
  }
  void TearDown() override { resetProcessWide(); }

  static ProductItem product(const QString& kxId) {
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == kxId) return p;
    ADD_FAILURE() << "no product " << kxId.toStdString();
    return {};
  }
  static DeviceItem recordFor(const QString& kxId, const QString& tag, const QString& ip = {}) {
    const ProductItem p = product(kxId);
    DeviceItem d;
    d.modelid = p.id;
    d.kxId = p.kxId;
    d.kxIdAlt = p.kxIdAlt;
    d.displayName = p.displayName;
    d.tag = tag;
    d.ipaddr = ip;
    return d;
  }
  static DeviceItem store(DeviceItem d) {
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }
  static std::optional<DeviceItem> stored(int id) {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == id) return d;
    return std::nullopt;
  }
  static Json dataOf(const DeviceItem& d) { return d.data.isEmpty() ? Json::object() : jsonDecode(d.data); }

  TempAppDirs dirs;
  FakeAppShell shell;
};

}  // namespace brelo::test
