// The settings lock: the stored form of its password, exact (untrimmed)
// matching, turning it on, off and changing the password, and a lock that is
// on without a stored password.
#include "common/lock_password.h"
#include "data/stored_secrets.h"
#include "settings_fixture.h"

namespace brelo::test {
namespace settings_lock_test {

namespace {

using SettingsLockTest = SettingsFixture;

QString storedPassword() {
  const auto opened = StoredSecrets::readPreference(QString::fromLatin1(SettingsLock::kPasswordKey));
  return opened ? opened->value : QString();
}

TEST_F(SettingsLockTest, OffAcceptsEveryEntry) {
  for (const QString& entry : {QString(), QStringLiteral("x"), QStringLiteral(" 1234 ")})
    EXPECT_TRUE(run(SettingsLock::verify(entry))) << entry.toStdString();
}

TEST_F(SettingsLockTest, EnableStoresASaltedHashAndMatchesOnlyTheExactText) {
  run(SettingsLock::enable(QStringLiteral("s3cret")));
  EXPECT_EQ(pref(SettingsLock::kEnabledKey), QString("true"));
  const QString stored = storedPassword();
  EXPECT_TRUE(lock_password::isProtected(stored)) << stored.toStdString();
  EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
  run(SettingsLock::load());
  EXPECT_TRUE(SettingsLock::enabled());
  const struct {
    const char* entry;
    bool ok;
  } cases[] = {{"s3cret", true}, {"s3cret ", false}, {" s3cret", false}, {"S3cret", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(run(SettingsLock::verify(QString::fromLatin1(c.entry))), c.ok) << c.entry;

  // A second enable gets a fresh salt.
  run(SettingsLock::enable(QStringLiteral("s3cret")));
  EXPECT_NE(storedPassword(), stored);
}

TEST_F(SettingsLockTest, EnableWithAnEmptyPasswordWritesNothing) {
  run(SettingsLock::enable(QString()));
  EXPECT_EQ(pref(SettingsLock::kEnabledKey), QString("<absent>"));
  EXPECT_FALSE(SettingsLock::enabled());
}

TEST_F(SettingsLockTest, DisableRemovesThePasswordAndAsksNothing) {
  run(SettingsLock::enable(QStringLiteral("a")));
  run(SettingsLock::disable());
  EXPECT_EQ(pref(SettingsLock::kEnabledKey), QString("false"));
  EXPECT_EQ(pref(SettingsLock::kPasswordKey), QString("<absent>"));
  EXPECT_TRUE(run(SettingsLock::verify(QStringLiteral("anything"))));
}

TEST_F(SettingsLockTest, ChangePasswordNeedsTheLockTheCurrentPasswordAndANewOne) {
  EXPECT_FALSE(run(SettingsLock::changePassword(QString(), QStringLiteral("new"))));
  EXPECT_EQ(pref(SettingsLock::kPasswordKey), QString("<absent>")) << "lock off: nothing written";

  run(SettingsLock::enable(QStringLiteral("old")));
  const QString before = storedPassword();
  EXPECT_FALSE(run(SettingsLock::changePassword(QStringLiteral("wrong"), QStringLiteral("new"))));
  EXPECT_FALSE(run(SettingsLock::changePassword(QStringLiteral("old"), QString())));
  EXPECT_EQ(storedPassword(), before);
  EXPECT_TRUE(run(SettingsLock::changePassword(QStringLiteral("old"), QStringLiteral("new"))));
  run(SettingsLock::load());
  EXPECT_TRUE(run(SettingsLock::verify(QStringLiteral("new"))));
  EXPECT_FALSE(run(SettingsLock::verify(QStringLiteral("old"))));
}

TEST_F(SettingsLockTest, AnOlderPlainPasswordStillUnlocksAndIsHashedAfterAChange) {
  AppData::setNow(SettingsLock::kEnabledKey, QStringLiteral("true"));
  AppData::setNow(SettingsLock::kPasswordKey, QStringLiteral("1234"));
  run(SettingsLock::load());
  EXPECT_TRUE(run(SettingsLock::verify(QStringLiteral("1234"))));
  EXPECT_FALSE(run(SettingsLock::verify(QStringLiteral("123"))));
  EXPECT_TRUE(run(SettingsLock::changePassword(QStringLiteral("1234"), QStringLiteral("5678"))));
  EXPECT_TRUE(lock_password::isProtected(storedPassword()));
}

TEST_F(SettingsLockTest, ALockOnWithoutAStoredPasswordStaysOnAndOpensForAnyEntry) {
  // No password at all, and one stored empty.
  for (const bool storedEmpty : {false, true}) {
    SCOPED_TRACE(storedEmpty ? "stored empty" : "absent");
    AppData::setNow(SettingsLock::kEnabledKey, QStringLiteral("true"));
    if (storedEmpty) AppData::setNow(SettingsLock::kPasswordKey, QString());
    else AppData::removeNow(SettingsLock::kPasswordKey);
    run(SettingsLock::load());
    EXPECT_TRUE(SettingsLock::enabled());
    EXPECT_EQ(pref(SettingsLock::kEnabledKey), QString("true")) << "the user's switch is not turned off";
    for (const char* entry : {"x", " ", "anything"}) EXPECT_TRUE(run(SettingsLock::verify(QString::fromLatin1(entry)))) << entry;
    run(SettingsLock::load());
    EXPECT_TRUE(SettingsLock::enabled()) << "a second load keeps it on";
  }
}

}  // namespace
}  // namespace settings_lock_test
}  // namespace brelo::test
