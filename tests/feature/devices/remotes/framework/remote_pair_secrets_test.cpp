// A remote record written through the pairing store and saved keeps none of
// its five pairing secrets readable in the box file, and reads back the same.
#include <QFile>

#include "data/store_fixture.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo::test {
namespace remote_pair_secrets_test {

namespace {

using PairSecretsAtRest = StoreTest;

TEST_F(PairSecretsAtRest, TheBoxFileHoldsNoneOfTheFiveSecretsInClear) {
  open();
  DeviceItem tv = record(QStringLiteral("Living room TV"));
  tv.kxId = QStringLiteral("-11");
  RemotePairStore::writePairToken(tv, QStringLiteral("tok-40-A"));
  RemotePairStore::writeClientKey(tv, QStringLiteral("ck-40-B"));
  RemotePairStore::writeAppleTvCredentials(tv, QStringLiteral("atv-40-C"));
  RemotePairStore::writeAtvIdentity(tv, QStringLiteral("cert-40"), QStringLiteral("-----BEGIN PRIVATE KEY-----pem-40-D"), true);
  RemotePairStore::writeAdbKey(tv, {{"n", "c0ffee"}, {"e", "10001"}, {"d", "adb-40-E"}, {"p", "p1"}, {"q", "q1"}});
  RemotePairStore::writeTlsCertFp(tv, QStringLiteral("fp-40-visible"));
  const QString inMemory = tv.data;
  ASSERT_TRUE(run(DeviceData::insertDevice(tv)));
  DeviceData::close();

  QFile box(BoxStore::dataFilePath(DeviceData::kDevicesBox));
  ASSERT_TRUE(box.open(QIODevice::ReadOnly));
  const QByteArray bytes = box.readAll();
  for (const char* secret : {"tok-40-A", "ck-40-B", "atv-40-C", "pem-40-D", "adb-40-E"})
    EXPECT_FALSE(bytes.contains(secret)) << secret;
  // Not a secret: the pin stays readable.
  EXPECT_TRUE(bytes.contains("fp-40-visible"));

  DeviceData::resetForTests();
  open();
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  const DeviceItem loaded = DeviceData::allDevices()[0];
  EXPECT_EQ(loaded.data, inMemory);
  EXPECT_EQ(RemotePairStore::readPairToken(loaded), QStringLiteral("tok-40-A"));
  EXPECT_EQ(RemotePairStore::readAdbKey(loaded)->value(QStringLiteral("d")), QStringLiteral("adb-40-E"));
}

}  // namespace
}  // namespace remote_pair_secrets_test
}  // namespace brelo::test
