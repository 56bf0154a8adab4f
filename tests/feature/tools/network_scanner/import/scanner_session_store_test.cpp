#include "feature/tools/network_scanner/import/scanner_session_store.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace scanner_session_store_test {

namespace {

using brelo::test::run;
using brelo::test::TempAppDirs;

class ScannerSessionStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override { DeviceData::resetForTests(); }
  TempAppDirs dirs;
};

TEST_F(ScannerSessionStoreTest, SavesTheFourKeysInOrder) {
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  run(ScannerSessionStore::save({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}, {QStringLiteral("127.0.0.3")}));
  const std::optional<QString> stored = AppData::getNow(QString::fromLatin1(kScannerSessionKey));
  ASSERT_TRUE(stored);
  const Json map = jsonDecode(*stored);
  std::vector<std::string> keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"savedAt", "aliveIps", "switchCandidateIps", "breloDevices"}));
  const QString savedAt = jsonString(map.at("savedAt"));
  EXPECT_FALSE(savedAt.endsWith(QLatin1Char('Z')));
  EXPECT_FALSE(savedAt.contains(QLatin1Char('+')));
  EXPECT_EQ(map.at("aliveIps"), Json::parse(R"(["127.0.0.2","127.0.0.3"])"));
  EXPECT_EQ(map.at("breloDevices"), Json::array());
  const auto snapshot = run(ScannerSessionStore::load());
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->switchCandidateIps, QStringList{QStringLiteral("127.0.0.3")});
  EXPECT_GE(snapshot->savedAt, before);
}

TEST_F(ScannerSessionStoreTest, EmptyListsLoadAsAnEmptySnapshot) {
  run(ScannerSessionStore::save({}, {}));
  const auto snapshot = run(ScannerSessionStore::load());
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->switchCandidateIps.isEmpty());
  EXPECT_TRUE(snapshot->savedAt.isValid());
}

TEST_F(ScannerSessionStoreTest, DamagedOrForeignSessionsLoadAsNone) {
  EXPECT_FALSE(run(ScannerSessionStore::load()));
  const char* bad[] = {
      "",
      "not json",
      "[1,2]",
      R"({"aliveIps":[1]})",
      R"({"aliveIps":"127.0.0.1"})",
      R"({"switchCandidateIps":[null]})",
      R"({"breloDevices":[1]})",
      R"({"breloDevices":{}})",
      R"({"savedAt":5})",
      R"({"aliveIps":[],)",
  };
  for (const char* text : bad)
    EXPECT_FALSE(ScannerSessionStore::decode(QString::fromUtf8(text))) << text;
  // Absent keys count as empty, an unreadable time as now.
  const auto lenient = ScannerSessionStore::decode(QStringLiteral(R"({"savedAt":"yesterday","breloDevices":[{}]})"));
  ASSERT_TRUE(lenient);
  EXPECT_TRUE(lenient->savedAt.isValid());
  EXPECT_TRUE(lenient->switchCandidateIps.isEmpty());
  AppData::setNow(QString::fromLatin1(kScannerSessionKey), QStringLiteral(R"({"aliveIps":[7]})"));
  EXPECT_FALSE(run(ScannerSessionStore::load()));
}

}  // namespace
}  // namespace scanner_session_store_test
}  // namespace brelo::network_scanner
