// The job registry: order, generations, the sealed password and bad stored text.
#include <QFile>
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace job_registry_test {

namespace {

using test::run;

class JobRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    run(DeviceData::initDatabase());
    SecretStore::resetCache();
    SecretStore::resetUnreadable();
    AppData::removeNow(key());
  }
  void TearDown() override {
    JobRegistry::setAfterWriteHookForTests({});
    AppData::removeNow(key());
    test::resetProcessWide();
  }
  static QString key() { return QString::fromLatin1(JobRegistry::kPreferenceKey); }
  static std::optional<QString> stored() { return AppData::getNow(key()); }
  static ProvisionJob job(const QString& id, const QString& password = QStringLiteral("pw")) {
    ProvisionJob::Init init;
    init.id = id;
    init.endpointProductLine = EndpointProductLine::kx755;
    ProvisionJob j(init);
    j.switchPassword = password;
    return j;
  }

  test::TempAppDirs m_dirs;
};

TEST_F(JobRegistryTest, SavesRunInCallOrderAndSealThePassword) {
  ProvisionJob first = job(QStringLiteral("1"));
  ProvisionJob second = job(QStringLiteral("1"));
  second.switchIp = QStringLiteral("10.0.0.9");
  auto a = JobRegistry::saveJob(first);
  auto b = JobRegistry::saveJob(second);
  run(std::move(a));
  run(std::move(b));
  ASSERT_TRUE(stored());
  const Json j = jsonParseStrict(stored()->toStdString());
  EXPECT_EQ(j["switchIp"], "10.0.0.9");
  const QString sealed = jsonString(j["switchPassword"]);
  EXPECT_TRUE(SecretStore::isProtected(sealed));
  EXPECT_EQ(stored()->indexOf(QStringLiteral("\"pw\"")), -1);

  const std::optional<ProvisionJob> back = run(JobRegistry::loadJob());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->switchPassword, QStringLiteral("pw"));
  EXPECT_EQ(back->switchIp, QStringLiteral("10.0.0.9"));
}

TEST_F(JobRegistryTest, AClearPasswordOfAnOlderJobIsSealedAtTheNextSave) {
  AppData::setNow(key(), QStringLiteral(R"({"id":"7","endpointProductLine":"kx755","switchPassword":"old"})"));
  std::optional<ProvisionJob> loaded = run(JobRegistry::loadJob());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->switchPassword, QStringLiteral("old"));
  run(JobRegistry::saveJob(*loaded));
  EXPECT_EQ(stored()->indexOf(QStringLiteral("\"old\"")), -1);
  EXPECT_EQ(run(JobRegistry::loadJob())->switchPassword, QStringLiteral("old"));
}

TEST_F(JobRegistryTest, AnUnopenablePasswordLoadsTheJobWithoutIt) {
  run(JobRegistry::saveJob(job(QStringLiteral("8"))));
  // The key that sealed it is gone.
  ASSERT_TRUE(QFile::remove(m_dirs.support() + QLatin1Char('/') + QString::fromLatin1(SecretStore::kKeyFileName)));
  SecretStore::resetCache();
  DebugLog::clearRecent();
  const std::optional<ProvisionJob> loaded = run(JobRegistry::loadJob());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->id, QStringLiteral("8"));
  EXPECT_EQ(loaded->switchPassword, QString());
  EXPECT_TRUE(DebugLog::contains(QString::fromLatin1(SecretStore::kKeyMissingMessage)));
}

TEST_F(JobRegistryTest, SavesOfAReplacedJobDoNotPersist) {
  // stillCurrent false before the write: the stored text stays as it was.
  run(JobRegistry::saveJob(job(QStringLiteral("1"))));
  const QString before = *stored();
  run(JobRegistry::saveJob(job(QStringLiteral("2")), [] { return false; }));
  EXPECT_EQ(*stored(), before);

  // The generation changes while the save writes: the text is removed again.
  JobRegistry::setAfterWriteHookForTests([] { JobRegistry::invalidatePendingSaves(); });
  run(JobRegistry::saveJob(job(QStringLiteral("3"))));
  EXPECT_FALSE(stored());
  JobRegistry::setAfterWriteHookForTests({});

  // A save queued before a clear is removed by it; one queued after persists.
  auto stale = JobRegistry::saveJob(job(QStringLiteral("4")));
  JobRegistry::invalidatePendingSaves();
  auto clear = JobRegistry::clearSavedJob();
  auto fresh = JobRegistry::saveJob(job(QStringLiteral("5")));
  run(std::move(stale));
  run(std::move(clear));
  run(std::move(fresh));
  EXPECT_EQ(run(JobRegistry::loadJob())->id, QStringLiteral("5"));
}

TEST_F(JobRegistryTest, UnreadableStoredTextLoadsAsNone) {
  for (const char* text : {"", "[1,2]", "{not json", R"({"endpointProductLine":"kx755"})",
                           R"({"id":"1","portCount":"24"})"}) {
    AppData::setNow(key(), QString::fromLatin1(text));
    EXPECT_FALSE(run(JobRegistry::loadJob())) << text;
    // The stored job is left as it was.
    EXPECT_EQ(stored().value_or(QString()), QString::fromLatin1(text));
  }
  AppData::removeNow(key());
  EXPECT_FALSE(run(JobRegistry::loadJob()));
}

// Texts the job's own writer escapes or copies in runs: every character
// survives the save and the load, and the stored text is the general
// writer's.
TEST_F(JobRegistryTest, AJobWithEveryKindOfTextRoundTrips) {
  ProvisionJob j = job(QStringLiteral("12"), QString::fromUtf8("p\"w\\ \u00e9\u20ac\U0001F600"));
  j.switchIp = QStringLiteral("switch-1.local");
  QString controls;
  for (char16_t c = 1; c < 0x20; ++c) controls += QChar(c);
  j.appendLog(QStringLiteral("quote \" backslash \\ slash / controls ") + controls + QChar(0x7F));
  j.appendLog(QString::fromUtf8("Caf\u00e9 \u2014 \u4e2d\u6587 \U0001F680"));
  j.appendLog(QString());
  run(JobRegistry::saveJob(j));
  const std::optional<std::string> text = AppData::getUtf8Now(key());
  ASSERT_TRUE(text);
  Json expected = j.toJson(SwitchPasswordField::included);
  expected["switchPassword"] = jsonParseStrict(*text)["switchPassword"];
  EXPECT_EQ(*text, jsonEncodeUtf8(expected));
  const std::optional<ProvisionJob> back = run(JobRegistry::loadJob());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->logLines, j.logLines);
  EXPECT_EQ(back->switchPassword, j.switchPassword);
  EXPECT_EQ(back->toJson(SwitchPasswordField::included), j.toJson(SwitchPasswordField::included));
}

// A damaged byte inside a stored text is read as the text preference reads
// it (a replacement character), not as the loss of the job.
TEST_F(JobRegistryTest, ADamagedByteInAStoredTextDoesNotLoseTheJob) {
  AppData::setUtf8Now(key(), "{\"id\":\"9\",\"endpointProductLine\":\"kx755\",\"switchUsername\":\"adm\xffin\"}");
  const std::optional<ProvisionJob> loaded = run(JobRegistry::loadJob());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->id, QStringLiteral("9"));
  EXPECT_EQ(loaded->switchUsername, QString::fromUtf8("adm\xef\xbf\xbdin"));
}

TEST_F(JobRegistryTest, ExportSnapshotLeavesThePasswordOut) {
  const ProvisionJob j = job(QStringLiteral("1"), QStringLiteral("topsecret"));
  const Json snap = JobRegistry::exportSnapshot(j);
  EXPECT_TRUE(snap.contains("exportedAt"));
  EXPECT_FALSE(snap["job"].contains("switchPassword"));
  Json full = j.toJson(SwitchPasswordField::included);
  full.erase("switchPassword");
  full.erase("updatedAt");
  Json got = snap["job"];
  got.erase("updatedAt");
  EXPECT_EQ(got, full);
  EXPECT_EQ(jsonEncode(snap).indexOf(QStringLiteral("topsecret")), -1);
}

}  // namespace
}  // namespace job_registry_test
}  // namespace brelo::avbp
