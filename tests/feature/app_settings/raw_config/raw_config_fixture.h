#pragma once
// A fresh device store for the raw configuration pages.
#include <gtest/gtest.h>

#include "common/json.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "support/test_support.h"

namespace brelo::test {

class RawConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    SecretStore::resetCache();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override {
    DeviceData::resetForTests();
    SecretStore::resetCache();
  }

  static DeviceItem device(int id, const QString& tag, const QString& displayName = "D", const QString& kxId = "503") {
    DeviceItem d;
    d.id = id;
    d.modelid = 503;
    d.kxId = kxId;
    d.displayName = displayName;
    d.tag = tag;
    d.ipaddr = QStringLiteral("10.0.0.%1").arg(id % 250);
    d.username = QString("admin");
    d.password = QStringLiteral("pw-%1").arg(id);
    d.listorder = id;
    return d;
  }
  static void store(const QList<DeviceItem>& list) { run(DeviceData::insertDevices(list)); }
  static QStringList tags() {
    QStringList out;
    for (const DeviceItem& d : DeviceData::allDevices()) out << d.tag;
    return out;
  }

  TempAppDirs m_dirs;
};

}  // namespace brelo::test
