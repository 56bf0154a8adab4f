// The pairing store: what each reader accepts, what each writer changes, and
// that other subsystems' keys keep their order.
#include <gtest/gtest.h>

#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo {
namespace remote_pair_store_test {

namespace {

using S = RemotePairStore;

DeviceItem withData(const QString& data) {
  DeviceItem d;
  d.data = data;
  return d;
}

TEST(RemotePairStore, BadDataReadsAsAnEmptyObject) {
  for (const char* data : {"", "   ", "not json", "[1,2]", "42", "\"text\"", "true", "null", "{\"pairToken\":"}) {
    const DeviceItem d = withData(QString::fromLatin1(data));
    EXPECT_FALSE(S::readPairToken(d)) << data;
    EXPECT_FALSE(S::readClientKey(d)) << data;
    EXPECT_FALSE(S::readTlsCertFp(d)) << data;
    EXPECT_FALSE(S::readMacAddress(d)) << data;
    EXPECT_FALSE(S::readAppleTvPort(d)) << data;
    EXPECT_FALSE(S::readAdbKeyApproved(d)) << data;
    EXPECT_FALSE(S::hasTclSession(d)) << data;
    EXPECT_TRUE(S::readWolEnabled(d)) << data;
  }
}

TEST(RemotePairStore, ValuesOfTheWrongTypeReadAsAbsent) {
  const DeviceItem d = withData(QStringLiteral(
      R"({"pairToken":5,"clientKey":"","adbKeyApproved":"true","wolEnabled":"false","atvPaired":1,)"
      R"("samsungPower":"ON","tclPower":"off","transport":"LAN","tlsCertFp":null})"));
  EXPECT_FALSE(S::readPairToken(d));
  EXPECT_FALSE(S::readClientKey(d));
  EXPECT_FALSE(S::readAdbKeyApproved(d));
  EXPECT_TRUE(S::readWolEnabled(d));
  EXPECT_FALSE(S::readAtvPaired(d));
  EXPECT_FALSE(S::readSamsungPowerOn(d));
  EXPECT_EQ(S::readTclPowerOn(d), false);
  EXPECT_FALSE(S::readTransport(d));
  EXPECT_FALSE(S::readTlsCertFp(d));
}

TEST(RemotePairStore, AppleTvPortReadsIntegersNumbersAndDecimalTexts) {
  struct Row {
    const char* value;
    std::optional<int> port;
  };
  for (const Row& r : {Row{"49153", 49153}, Row{"\"49153\"", 49153}, Row{"49153.7", 49153}, Row{"0", std::nullopt},
                       Row{"-5", std::nullopt}, Row{"\"0\"", std::nullopt}, Row{"\"port\"", std::nullopt},
                       Row{"0.5", std::nullopt}, Row{"1e300", std::nullopt}, Row{"true", std::nullopt},
                       Row{"\"12.5\"", std::nullopt}})
    EXPECT_EQ(S::readAppleTvPort(withData(QStringLiteral("{\"appleTvPort\":%1}").arg(QLatin1String(r.value)))), r.port)
        << r.value;
}

TEST(RemotePairStore, WritesKeepOtherKeysInOrderAndAppendNewOnes) {
  DeviceItem d = withData(QStringLiteral(R"({"decoderChannel":"a","pairToken":"old","hub":[1]})"));
  S::writePairToken(d, QStringLiteral("new"));
  EXPECT_EQ(d.data, QStringLiteral(R"({"decoderChannel":"a","pairToken":"new","hub":[1]})"));
  S::writeClientKey(d, QStringLiteral("ck"));
  EXPECT_EQ(d.data, QStringLiteral(R"({"decoderChannel":"a","pairToken":"new","hub":[1],"clientKey":"ck"})"));
  S::writePairToken(d, QString());
  S::writePairToken(d, QStringLiteral("again"));
  EXPECT_EQ(d.data, QStringLiteral(R"({"decoderChannel":"a","hub":[1],"clientKey":"ck","pairToken":"again"})"));
}

TEST(RemotePairStore, AWriteOverTextThatIsNotJsonKeepsOnlyWhatWasWritten) {
  DeviceItem d = withData(QStringLiteral("garbage"));
  S::writePairToken(d, QStringLiteral("t"));
  EXPECT_EQ(d.data, QStringLiteral(R"({"pairToken":"t"})"));
  DeviceItem empty;
  S::writeTclPhoneId(empty, QString());
  EXPECT_EQ(empty.data, QStringLiteral("{}"));
}

TEST(RemotePairStore, CredentialWritesEndTheForgottenMarkAndOtherWritesKeepIt) {
  using Write = void (*)(DeviceItem&);
  struct Row {
    const char* name;
    Write write;
    bool clears;
  };
  const Row rows[] = {
      {"token", [](DeviceItem& d) { S::writePairToken(d, QStringLiteral("t")); }, true},
      {"empty token", [](DeviceItem& d) { S::writePairToken(d, QString()); }, false},
      {"client key", [](DeviceItem& d) { S::writeClientKey(d, QStringLiteral("k")); }, true},
      {"apple credentials", [](DeviceItem& d) { S::writeAppleTvCredentials(d, QStringLiteral("c")); }, true},
      {"atv paired", [](DeviceItem& d) { S::writeAtvPaired(d); }, true},
      {"identity paired", [](DeviceItem& d) { S::writeAtvIdentity(d, QStringLiteral("c"), QStringLiteral("k"), true); }, true},
      {"identity unpaired", [](DeviceItem& d) { S::writeAtvIdentity(d, QStringLiteral("c"), QStringLiteral("k"), false); }, false},
      {"identity only", [](DeviceItem& d) { S::writeAtvIdentity(d, QStringLiteral("c"), QStringLiteral("k")); }, false},
      {"adb approved", [](DeviceItem& d) { S::writeAdbKeyApproved(d); }, true},
      {"transport", [](DeviceItem& d) { S::writeTransport(d, QStringLiteral("adb")); }, true},
      {"transport in upper case", [](DeviceItem& d) { S::writeTransport(d, QStringLiteral("ADB")); }, false},
      {"phone id", [](DeviceItem& d) { S::writeTclPhoneId(d, QStringLiteral("p")); }, false},
      {"pin", [](DeviceItem& d) { S::writeTlsCertFp(d, QStringLiteral("ab")); }, false},
      {"adb key", [](DeviceItem& d) { S::writeAdbKey(d, {{"n", "1"}}); }, false},
      {"clear pairing", [](DeviceItem& d) { S::clearPairing(d); }, true},
  };
  for (const Row& r : rows) {
    DeviceItem d = withData(QStringLiteral(R"({"note":1})"));
    S::writePairingForgotten(d);
    r.write(d);
    EXPECT_EQ(!d.data.contains(QLatin1String("pairingForgotten")), r.clears) << r.name;
  }
}

TEST(RemotePairStore, ClearPairingDropsCredentialsAndKeepsIdentityPinAndOptions) {
  DeviceItem d = withData(QStringLiteral(
      R"({"pairToken":"t","tlsCertFp":"fp","clientKey":"c","atvCertPem":"cert","atvKeyPem":"key","atvPaired":true,)"
      R"("transport":"lan","adbKey":{"n":"1"},"adbKeyApproved":true,"tclPhoneId":"p","tclPower":"on",)"
      R"("samsungPower":"off","appleTvCredentials":"a","tvHwId":"ser:1","macAddress":"aa","wolEnabled":false,)"
      R"("appleTvPort":7000,"pairingForgotten":true,"hubMembers":[2]})"));
  S::clearPairing(d);
  EXPECT_EQ(d.data, QStringLiteral(R"({"tlsCertFp":"fp","atvCertPem":"cert","atvKeyPem":"key","tvHwId":"ser:1",)"
                                   R"("macAddress":"aa","wolEnabled":false,"appleTvPort":7000,"hubMembers":[2]})"));
  DeviceItem only = withData(QStringLiteral(R"({"pairToken":"t"})"));
  S::clearPairing(only);
  EXPECT_EQ(only.data, QString());
}

TEST(RemotePairStore, ClearTlsCertFpLeavesDataUntouchedWithoutAPin) {
  for (const char* data : {"garbage", "", R"({ "a" : 1 })"}) {
    DeviceItem d = withData(QString::fromLatin1(data));
    S::clearTlsCertFp(d);
    EXPECT_EQ(d.data, QString::fromLatin1(data));
  }
  DeviceItem pinned = withData(QStringLiteral(R"({"tlsCertFp":"fp"})"));
  S::clearTlsCertFp(pinned);
  EXPECT_EQ(pinned.data, QString());
  DeviceItem more = withData(QStringLiteral(R"({"tlsCertFp":"fp","a":1})"));
  S::clearTlsCertFp(more);
  EXPECT_EQ(more.data, QStringLiteral(R"({"a":1})"));
}

TEST(RemotePairStore, HardwareIdentityIsOnlyReplacedByAHigherRank) {
  struct Row {
    const char* stored;
    const char* written;
    const char* result;
  };
  for (const Row& r : {Row{"ser:1", "mac:aa", "ser:1"}, Row{"mac:aa", "ser:1", "ser:1"}, Row{"mac:aa", "mac:bb", "mac:aa"},
                       Row{"aid:x", "ser:1", "ser:1"}, Row{"aid:x", "aid:y", "aid:x"}, Row{"", "mac:aa", "mac:aa"},
                       Row{"odd", "mac:aa", "mac:aa"}, Row{"ser:1", "", "ser:1"}}) {
    DeviceItem d = withData(QStringLiteral("{\"tvHwId\":\"%1\"}").arg(QLatin1String(r.stored)));
    S::writeTvHwId(d, QString::fromLatin1(r.written));
    EXPECT_EQ(S::readTvHwId(d).value_or(QString()), QString::fromLatin1(r.result)) << r.stored << " " << r.written;
  }
  DeviceItem notJson = withData(QStringLiteral("garbage"));
  S::writeTvHwId(notJson, QString());
  EXPECT_EQ(notJson.data, QStringLiteral("garbage"));
}

TEST(RemotePairStore, MacAddressFallsBackToAMacIdentityAndIsStoredTrimmedInLowerCase) {
  EXPECT_EQ(S::readMacAddress(withData(QStringLiteral(R"({"tvHwId":"mac:AA:BB"})"))), QStringLiteral("AA:BB"));
  EXPECT_FALSE(S::readMacAddress(withData(QStringLiteral(R"({"tvHwId":"ser:123"})"))));
  EXPECT_EQ(S::readMacAddress(withData(QStringLiteral(R"({"macAddress":"11","tvHwId":"mac:22"})"))), QStringLiteral("11"));
  DeviceItem d;
  S::writeMacAddress(d, QStringLiteral("  AA-BB-CC-DD-EE-FF "));
  EXPECT_EQ(d.data, QStringLiteral(R"({"macAddress":"aa-bb-cc-dd-ee-ff"})"));
  S::writeMacAddress(d, QStringLiteral("   "));
  EXPECT_EQ(d.data, QStringLiteral("{}"));
}

TEST(RemotePairStore, AdbKeyNeedsAllFivePartsAndKeepsItsApprovalOnlyForTheSameModulus) {
  EXPECT_FALSE(S::readAdbKey(withData(QStringLiteral(R"({"adbKey":{"n":"1","e":"3","d":"","p":"5","q":"7"}})"))));
  EXPECT_FALSE(S::readAdbKey(withData(QStringLiteral(R"({"adbKey":{"n":"1","e":"3","d":"4","p":"5"}})"))));
  EXPECT_FALSE(S::readAdbKey(withData(QStringLiteral(R"({"adbKey":{"n":"1","e":"3","d":null,"p":"5","q":"7"}})"))));
  const auto full = S::readAdbKey(withData(QStringLiteral(R"({"adbKey":{"n":"1","e":"3","d":"4","p":"5","q":"7","x":"9"}})")));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), 6);

  const AdbKeyMap key = {{"n", "ab"}, {"e", "3"}, {"d", "4"}, {"p", "5"}, {"q", "7"}};
  DeviceItem d;
  S::writeAdbKey(d, key);
  S::writeAdbKeyApproved(d);
  S::writeAdbKey(d, key);
  EXPECT_TRUE(S::readAdbKeyApproved(d));
  AdbKeyMap other = key;
  other[QStringLiteral("n")] = QStringLiteral("cd");
  S::writeAdbKey(d, other);
  EXPECT_FALSE(S::readAdbKeyApproved(d));
  EXPECT_EQ(S::readAdbKey(d)->value(QStringLiteral("n")), QStringLiteral("cd"));
  S::writeAdbKeyApproved(d);
  S::writeAdbKey(d, {});
  EXPECT_EQ(d.data, QStringLiteral("{}"));
}

TEST(RemotePairStore, SmallWritersFollowTheirRules) {
  DeviceItem d;
  S::writeSamsungPowerOn(d, true);
  S::writeTclPowerOn(d, false);
  EXPECT_EQ(S::readSamsungPowerOn(d), true);
  EXPECT_EQ(S::readTclPowerOn(d), false);
  S::writeSamsungPowerOn(d, std::nullopt);
  EXPECT_FALSE(S::readSamsungPowerOn(d));
  S::writeAppleTvPort(d, 0);
  EXPECT_FALSE(d.data.contains(QLatin1String("appleTvPort")));
  S::writeAppleTvPort(d, 49153);
  EXPECT_EQ(S::readAppleTvPort(d), 49153);
  S::writeAppleTvPort(d, std::nullopt);
  EXPECT_FALSE(S::readAppleTvPort(d));
  S::writeWolEnabled(d, false);
  EXPECT_FALSE(S::readWolEnabled(d));
  S::writeTransport(d, QStringLiteral("atv"));
  EXPECT_TRUE(S::hasTclSession(d));
  S::writeTransport(d, QString());
  EXPECT_FALSE(S::hasTclSession(d));
  S::writeAtvIdentity(d, QStringLiteral("c"), QStringLiteral("k"), true);
  EXPECT_TRUE(S::readAtvPaired(d));
  S::writeAtvIdentity(d, QStringLiteral("c2"), QStringLiteral("k2"));
  EXPECT_TRUE(S::readAtvPaired(d));
  S::writeAtvIdentity(d, QStringLiteral("c3"), QStringLiteral("k3"), false);
  EXPECT_FALSE(S::readAtvPaired(d));
  EXPECT_EQ(S::readAtvCertPem(d), QStringLiteral("c3"));
  EXPECT_EQ(S::readAtvKeyPem(d), QStringLiteral("k3"));
  S::writeTlsCertFp(d, QStringLiteral("FP"));
  EXPECT_EQ(S::readTlsCertFp(d), QStringLiteral("FP"));
}

}  // namespace
}  // namespace remote_pair_store_test
}  // namespace brelo
