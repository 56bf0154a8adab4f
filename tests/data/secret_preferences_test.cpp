// Preferences that hold passwords (settings lock, MCP Basic login) are stored
// sealed; a plain value is sealed on first read; a value the key cannot open
// keeps the settings lock locked and never becomes an empty password.
#include <QDir>
#include <QFile>

#include "common/lock_password.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/mcp/mcp_http_transport.h"
#include "feature/mcp/mcp_listen_settings.h"
#include "store_fixture.h"

namespace brelo::test {
namespace secret_preferences_test {

namespace {

class SecretPrefs : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SecretStore::resetUnreadable();
    open();
  }
  void TearDown() override {
    // Leave the lock as a fresh process has it.
    AppData::removeNow(SettingsLock::kEnabledKey);
    AppData::removeNow(SettingsLock::kPasswordKey);
    run(SettingsLock::load());
    StoreTest::TearDown();
    SecretStore::resetUnreadable();
  }
  void replaceKey() {
    const QString path = QDir(m_dirs.support()).filePath(SecretStore::kKeyFileName);
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(32, 'r'));
    f.close();
    SecretStore::resetCache();
  }
  static QString stored(const char* key) { return AppData::getNow(QString::fromLatin1(key)).value_or(QString()); }
};

TEST_F(SecretPrefs, SettingsLockPasswordStoredPlainIsSealedAndStillUnlocks) {
  AppData::setNow(SettingsLock::kEnabledKey, "true");
  AppData::setNow(SettingsLock::kPasswordKey, "1234");
  run(SettingsLock::load());
  EXPECT_TRUE(SecretStore::isProtected(stored(SettingsLock::kPasswordKey)));
  EXPECT_FALSE(stored(SettingsLock::kPasswordKey).contains("1234"));
  EXPECT_TRUE(run(SettingsLock::verify("1234")));
  EXPECT_FALSE(run(SettingsLock::verify("")));
  EXPECT_TRUE(SettingsLock::lockedReason().isEmpty());
  // Read again from the sealed form.
  run(SettingsLock::load());
  EXPECT_TRUE(run(SettingsLock::verify("1234")));
  EXPECT_FALSE(run(SettingsLock::verify("12345")));
}

TEST_F(SecretPrefs, SettingsLockWithAnUnreadablePasswordStaysLockedAndSaysWhy) {
  AppData::setNow(SettingsLock::kEnabledKey, "true");
  AppData::setNow(SettingsLock::kPasswordKey, SecretStore::protect("1234"));
  const QString sealed = stored(SettingsLock::kPasswordKey);
  replaceKey();
  run(SettingsLock::load());
  EXPECT_TRUE(SettingsLock::enabled());
  for (const QString& entry : {QString(), QString("1234"), sealed, QString(" ")})
    EXPECT_FALSE(run(SettingsLock::verify(entry))) << entry.toStdString();
  EXPECT_EQ(SettingsLock::lockedReason(), QString::fromLatin1(SettingsLock::kPasswordUnreadableMessage));
  EXPECT_EQ(stored(SettingsLock::kPasswordKey), sealed) << "the stored value is left as it is";

  // Switched off, the lock asks nothing, as before.
  AppData::setNow(SettingsLock::kEnabledKey, "false");
  run(SettingsLock::load());
  EXPECT_TRUE(run(SettingsLock::verify("")));
  EXPECT_TRUE(SettingsLock::lockedReason().isEmpty());
}

TEST_F(SecretPrefs, McpPasswordIsHashedAndSealedAndAnUnreadableOneLetsNobodyIn) {
  // Stored in the clear by an older version: kept as a hash, shown once more.
  AppData::setNow("mcp_basic_password", "mcp-pa55");
  McpListenSettings s = run(McpListenSettings::load());
  EXPECT_TRUE(lock_password::isProtected(s.passwordHash)) << s.passwordHash.toStdString();
  EXPECT_TRUE(lock_password::matches(s.passwordHash, "mcp-pa55"));
  EXPECT_EQ(s.oneTimePassword, std::optional<QString>("mcp-pa55"));
  EXPECT_FALSE(s.passwordUnreadable);
  McpPasswordCheck check(s.listenConfig().password);
  EXPECT_TRUE(check.matches("mcp-pa55"));
  EXPECT_FALSE(check.matches("mcp-pa56"));
  const QString sealed = stored("mcp_basic_password");
  EXPECT_TRUE(SecretStore::isProtected(sealed));
  EXPECT_FALSE(sealed.contains("mcp-pa55"));
  EXPECT_TRUE(SecretStore::isProtected(stored("mcp_basic_password_once")));
  EXPECT_EQ(run(McpListenSettings::load()).passwordHash, s.passwordHash) << "hashed once, then kept";
  McpListenSettings::forgetOneTimePassword();
  EXPECT_EQ(run(McpListenSettings::load()).oneTimePassword, std::nullopt);

  replaceKey();
  s = run(McpListenSettings::load());
  EXPECT_TRUE(s.passwordUnreadable);
  EXPECT_EQ(s.passwordHash, sealed) << "kept sealed, never empty";
  const QString live = s.listenConfig().password;
  EXPECT_FALSE(live.isEmpty());
  EXPECT_NE(live, sealed);
  EXPECT_NE(live, s.listenConfig().password) << "a fresh unknown password each time";
  EXPECT_EQ(stored("mcp_basic_password"), sealed);
}

}  // namespace
}  // namespace secret_preferences_test
}  // namespace brelo::test
