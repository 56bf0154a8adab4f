#pragma once
#include <gtest/gtest.h>

#include "common/secret_store.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "support/test_support.h"

namespace brelo::test {

// A fresh documents directory and a closed, forgotten device store.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    SecretStore::resetCache();
    DeviceData::setRetryDelays({0, 0, 0});
  }
  void TearDown() override {
    DeviceData::resetForTests();
    BoxStore::setOpenFailure(DeviceData::kDevicesBox, QString());
    SecretStore::resetCache();
  }

  void open() { run(DeviceData::initDatabase()); }

  static DeviceItem record(const QString& tag, int listorder = 0, int id = -1) {
    DeviceItem d;
    d.id = id;
    d.modelid = 1;
    d.kxId = "519";
    d.kxIdAlt = "";
    d.displayName = "HDMI-port AV network switch";
    d.tag = tag;
    d.ipaddr = "10.0.0.5";
    d.username = QString("admin");
    d.password = QString("pw");
    d.listorder = listorder;
    return d;
  }

  static QList<int> ids() {
    QList<int> out;
    for (const DeviceItem& d : DeviceData::allDevices()) out << d.id;
    return out;
  }
  static QList<int> orders() {
    QList<int> out;
    for (const DeviceItem& d : DeviceData::allDevices()) out << d.listorder;
    return out;
  }

  TempAppDirs m_dirs;
};

}  // namespace brelo::test
