// A box keeps its read and write statements prepared between calls: they
// must hold no lock between uses, carry no key over, and go with the close.
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "common/app_paths.h"
#include "common/json.h"
#include "store_fixture.h"

namespace brelo::test {
namespace box_statement_test {

namespace {

class BoxStatements : public StoreTest {
 protected:
  std::shared_ptr<Box> openScratch() {
    BoxStore::init(AppPaths::documentsDir());
    return BoxStore::openBox(QString::fromLatin1(kName));
  }
  void TearDown() override {
    BoxStore::closeBox(QString::fromLatin1(kName));
    StoreTest::TearDown();
  }

  // Descriptors of this process still open on the box's data file.
  static int openDescriptorsOn(const QString& file) {
    const QString target = QFileInfo(file).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
      if (fd.symLinkTarget() == target) ++n;
    return n;
  }

  static constexpr const char* kName = "statements";
};

TEST_F(BoxStatements, ReusedReadsAndWritesSeeEachOtherAndForgetTheLastKey) {
  auto box = openScratch();
  box->put(QStringLiteral("a"), Json(1));
  box->put(qint64(7), Json("seven"));
  // A hit, a miss, a hit of the other key kind and a rewritten value: each
  // read binds afresh.
  EXPECT_EQ(box->get(QStringLiteral("a")), Json(1));
  EXPECT_EQ(box->get(QStringLiteral("b")), std::nullopt);
  EXPECT_EQ(box->get(qint64(7)), Json("seven"));
  box->put(QStringLiteral("a"), Json(2));
  EXPECT_EQ(box->get(QStringLiteral("a")), Json(2));
  box->remove(QStringLiteral("a"));
  EXPECT_EQ(box->get(QStringLiteral("a")), std::nullopt);
  EXPECT_EQ(box->count(), 1);
}

TEST_F(BoxStatements, AReadLeavesTheFileFreeForAWriter) {
  auto box = openScratch();
  box->put(QStringLiteral("a"), Json(1));
  ASSERT_EQ(box->get(QStringLiteral("a")), Json(1));
  ASSERT_EQ(box->count(), 1);
  // Another connection without a busy wait: a read statement left stepping
  // would still hold the shared lock, and this write would be refused.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(box->filePath().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(other, "INSERT INTO entries(k, v) VALUES('b', x'01')", nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(other);
  EXPECT_EQ(box->count(), 2);
}

TEST_F(BoxStatements, ClosingTheBoxLetsGoOfItsFile) {
  auto box = openScratch();
  const QString file = box->filePath();
  box->put(QStringLiteral("a"), Json(1));
  box->get(QStringLiteral("a"));
  box->count();
  box->remove(QStringLiteral("a"));
  ASSERT_GT(openDescriptorsOn(file), 0);
  BoxStore::closeBox(QString::fromLatin1(kName));
  EXPECT_FALSE(box->isOpen());
  EXPECT_EQ(openDescriptorsOn(file), 0);
  EXPECT_THROW(box->get(QStringLiteral("a")), BoxError);
}

}  // namespace

}  // namespace box_statement_test
}  // namespace brelo::test
