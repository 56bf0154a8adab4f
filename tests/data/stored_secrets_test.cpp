// Secrets of device records at rest: the login password, the user-lock
// password and the pairing secrets inside "data" are sealed in the box, plain
// in memory; old plain rows are sealed on load; a lost key never turns a
// sealed value into an empty one.
#include <QDir>
#include <QFile>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/stored_secrets.h"
#include "store_fixture.h"

namespace brelo::test {
namespace stored_secrets_test {

namespace {

using SealedRecords = StoreTest;

const char* const kSecrets[] = {"hunter2-pw", "tok-A1x", "ck-B2x", "atv-C3x", "pem-body-D4x", "adb-d-E5x", "lock-F6x"};

QString remoteData() {
  return jsonEncode(Json{{"pairToken", "tok-A1x"},
                         {"clientKey", "ck-B2x"},
                         {"appleTvCredentials", "atv-C3x"},
                         {"atvKeyPem", "-----BEGIN PRIVATE KEY-----pem-body-D4x"},
                         {"adbKey", {{"n", "c0ffee"}, {"e", "10001"}, {"d", "adb-d-E5x"}, {"p", "p1"}, {"q", "q1"}}},
                         {"installer", {{"userLockPassword", "lock-F6x"}, {"userLock", true}}},
                         {"tvHwId", "ser:XYZ"},
                         {"wolEnabled", false}});
}

QByteArray boxFileBytes() {
  QFile f(BoxStore::dataFilePath(DeviceData::kDevicesBox));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

Json storedRow(int id) { return *DeviceData::devicesBox()->get(qint64(id)); }

TEST_F(SealedRecords, PairingSecretsAndTheLockPasswordAreSealedInTheStoredData) {
  open();
  DeviceItem tv = record("tv");
  tv.password = QString("hunter2-pw");
  tv.data = remoteData();
  ASSERT_TRUE(run(DeviceData::insertDevice(tv)));

  const Json row = storedRow(tv.id);
  EXPECT_TRUE(SecretStore::isProtected(jsonString(row["password"])));
  const Json data = Json::parse(jsonString(row["data"]).toStdString());
  for (const char* key : {"pairToken", "clientKey", "appleTvCredentials", "atvKeyPem", "adbKey"})
    EXPECT_TRUE(data[key].is_string() && SecretStore::isProtected(jsonString(data[key]))) << key;
  EXPECT_TRUE(SecretStore::isProtected(jsonString(data["installer"]["userLockPassword"])));
  // What is not secret stays readable, in its place.
  EXPECT_EQ(data["tvHwId"], "ser:XYZ");
  EXPECT_EQ(data["installer"]["userLock"], true);

  DeviceData::close();
  const QByteArray bytes = boxFileBytes();
  for (const char* secret : kSecrets) EXPECT_FALSE(bytes.contains(secret)) << secret;

  DeviceData::resetForTests();
  open();
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].password, QString("hunter2-pw"));
  EXPECT_EQ(DeviceData::allDevices()[0].data, remoteData()) << "the in-memory form is unchanged";
}

TEST_F(SealedRecords, PlainSecretsOfOlderRowsLoadAndAreWrittenBackSealed) {
  open();
  Json legacy = record("old", 0, 3).toMap();
  legacy["password"] = "hunter2-pw";
  legacy["data"] = remoteData().toStdString();
  DeviceData::devicesBox()->put(qint64(3), legacy);
  // A record with no secrets in its data keeps its text as it is.
  Json other = record("other", 1, 4).toMap();
  other["password"] = "";
  other["data"] = "{ \"wolEnabled\" : true }";
  DeviceData::devicesBox()->put(qint64(4), other);

  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  ASSERT_EQ(DeviceData::allDevices().size(), 2);
  EXPECT_EQ(DeviceData::allDevices()[0].password, QString("hunter2-pw"));
  EXPECT_EQ(DeviceData::allDevices()[0].data, remoteData());
  const Json row = storedRow(3);
  EXPECT_TRUE(SecretStore::isProtected(jsonString(row["password"])));
  const QString storedData = jsonString(row["data"]);
  for (const char* secret : kSecrets) EXPECT_FALSE(storedData.contains(secret)) << secret;
  EXPECT_EQ(jsonString(storedRow(4)["data"]), QString("{ \"wolEnabled\" : true }"));

  DeviceData::close();
  const QByteArray bytes = boxFileBytes();
  for (const char* secret : kSecrets) EXPECT_FALSE(bytes.contains(secret)) << secret;
}

class LostKey : public StoreTest {
 protected:
  void TearDown() override {
    StoreTest::TearDown();
    SecretStore::resetUnreadable();
  }
  void check(bool deleted);
};

void LostKey::check(bool deleted) {
  SecretStore::resetUnreadable();
  open();
  DeviceItem tv = record("tv");
  tv.password = QString("hunter2-pw");
  tv.data = remoteData();
  ASSERT_TRUE(run(DeviceData::insertDevice(tv)));
  const Json before = storedRow(tv.id);

  const QString keyPath = QDir(m_dirs.support()).filePath(SecretStore::kKeyFileName);
  QFile key(keyPath);
  ASSERT_TRUE(key.open(QIODevice::ReadOnly));
  const QByteArray original = key.readAll();
  key.close();
  QFile::remove(keyPath);
  if (!deleted) {
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(QByteArray(32, 'k'));
    key.close();
  }
  DeviceData::resetForTests();
  SecretStore::resetCache();
  DebugLog::clearRecent();
  open();
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  DeviceItem loaded = DeviceData::allDevices()[0];
  EXPECT_EQ(loaded.password, QString(jsonString(before["password"]))) << "kept sealed, never empty";
  EXPECT_FALSE(loaded.passwordOrEmpty().isEmpty());
  EXPECT_EQ(SecretStore::problem(), QString::fromLatin1(SecretStore::kKeyMissingMessage));
  EXPECT_TRUE(DebugLog::contains(QString::fromLatin1(SecretStore::kKeyMissingMessage)));

  // The user edits something else and saves: the sealed texts stay as they were.
  loaded.tag = "renamed";
  ASSERT_TRUE(run(DeviceData::updateDevice(loaded.id, loaded)));
  const Json after = storedRow(tv.id);
  EXPECT_EQ(after["password"], before["password"]);
  EXPECT_EQ(after["data"], before["data"]);
  EXPECT_EQ(after["tag"], "renamed");

  // With the original key back, everything opens again.
  QFile::remove(keyPath);
  ASSERT_TRUE(key.open(QIODevice::WriteOnly));
  key.write(original);
  key.close();
  DeviceData::resetForTests();
  SecretStore::resetCache();
  open();
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  EXPECT_EQ(DeviceData::allDevices()[0].password, QString("hunter2-pw"));
  EXPECT_EQ(DeviceData::allDevices()[0].data, remoteData());
}

TEST_F(LostKey, DeletedKeyFileKeepsSealedValuesSealedThroughASave) { check(true); }
TEST_F(LostKey, ReplacedKeyFileKeepsSealedValuesSealedThroughASave) { check(false); }

TEST(StoredSecretsData, TextsThatAreNotJsonObjectsOrHoldNoSecretStayAsTheyAre) {
  TempAppDirs dirs;
  SecretStore::resetCache();
  for (const QString& text : {QString(), QString("not json"), QString("[1,2]"), QString("{\"pairToken\":\"\"}"),
                             QString("{\"pairToken\":5}"), QString("{ \"a\" : 1 }")}) {
    EXPECT_EQ(StoredSecrets::sealData(text), text) << text.toStdString();
    EXPECT_EQ(StoredSecrets::openData(text).text, text) << text.toStdString();
  }
  SecretStore::resetCache();
}

}  // namespace
}  // namespace stored_secrets_test
}  // namespace brelo::test
