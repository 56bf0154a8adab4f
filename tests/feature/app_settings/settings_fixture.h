#pragma once
// A fresh preference and device store per test, with the settings lock as a
// new process has it.
#include <gtest/gtest.h>

#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/app_settings/settings_lock.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

namespace brelo::test {

class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    SecretStore::resetUnreadable();
    run(SettingsLock::load());
  }
  void TearDown() override {
    AppData::removeNow(SettingsLock::kEnabledKey);
    AppData::removeNow(SettingsLock::kPasswordKey);
    run(SettingsLock::load());
    resetProcessWide();
  }
  static QString pref(const char* key) { return AppData::getNow(QString::fromLatin1(key)).value_or(QStringLiteral("<absent>")); }
  static DeviceItem addDevice(const QString& tag) {
    DeviceItem d;
    d.tag = tag;
    d.modelid = 1;
    d.kxId = QStringLiteral("-7");
    d.displayName = tag;
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }

  TempAppDirs dirs;
  FakeAppShell shell;
};

}  // namespace brelo::test
