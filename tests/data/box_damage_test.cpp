// Damaged box files: quarantine of only the damaged box, salvage of what
// still reads, and the privacy of the files.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRegularExpression>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "data/app_data.h"
#include "store_fixture.h"

namespace brelo::test {
namespace box_damage_test {

namespace {

class BoxDamage : public StoreTest {
 protected:
  static QString docs() { return AppPaths::documentsDir(); }
  static QString filePath(const QString& name) { return QDir(docs()).filePath(name); }

  // `count` records (each with a layout of about `layoutBytes`) and one
  // preference, then the store is closed.
  QList<DeviceItem> writeStore(int count, int layoutBytes) {
    open();
    QList<DeviceItem> batch;
    for (int i = 0; i < count; ++i) {
      DeviceItem d = record(QStringLiteral("dev-%1").arg(i), i);
      d.password = QStringLiteral("pw-%1").arg(i);
      d.layoutData = QStringLiteral("{\"n\":%1,\"pad\":\"%2\"}").arg(i).arg(QString(layoutBytes, QChar('a' + i % 26)));
      batch << d;
    }
    batch = run(DeviceData::insertDevices(batch));
    run(AppData::set("theme", "dark"));
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    return batch;
  }

  static void overwrite(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  static QStringList quarantined(const QString& prefix) {
    return QDir(docs()).entryList({prefix + ".corrupt-*"}, QDir::Files | QDir::Hidden);
  }

  static QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A devices file with SQLite's pages of `pageSize` bytes (0: the store's own).
  void createWithPageSize(int pageSize) {
    if (!pageSize) return;
    QDir().mkpath(docs());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(filePath("devices.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    const std::string sql = "PRAGMA page_size=" + std::to_string(pageSize) +
                            "; CREATE TABLE entries(k PRIMARY KEY NOT NULL, v BLOB NOT NULL)";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  // Where SQLite keeps each entry of a sound file: the numbers of its leaf
  // page and overflow pages, by key, from SQLite's own page statistics.
  struct Layout {
    int pageSize = 0;
    std::map<qint64, std::vector<qint64>> pagesOf;
  };
  static Layout entryPages(const QString& path) {
    Layout out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto each = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
      sqlite3_stmt* st = nullptr;
      EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      while (st && sqlite3_step(st) == SQLITE_ROW) row(st);
      sqlite3_finalize(st);
    };
    each("PRAGMA page_size", [&](sqlite3_stmt* st) { out.pageSize = sqlite3_column_int(st, 0); });
    std::vector<qint64> keysByRowid;
    each("SELECT k FROM entries ORDER BY rowid", [&](sqlite3_stmt* st) { keysByRowid.push_back(sqlite3_column_int64(st, 0)); });
    // Leaves in tree order hold the rows in row id order; an overflow page's
    // path names its leaf and the cell on it.
    std::map<std::string, size_t> firstRowOfLeaf;
    size_t next = 0;
    each("SELECT path, pageno, pagetype, ncell FROM dbstat WHERE name = 'entries' ORDER BY path", [&](sqlite3_stmt* st) {
      const std::string path = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const qint64 page = sqlite3_column_int64(st, 1);
      const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      if (type == "leaf") {
        firstRowOfLeaf[path] = next;
        for (int i = 0; i < sqlite3_column_int(st, 3) && next < keysByRowid.size(); ++i, ++next)
          out.pagesOf[keysByRowid[next]].push_back(page);
      } else if (type == "overflow") {
        const size_t slash = path.rfind('/');
        const size_t plus = path.find('+', slash);
        const size_t cell = std::stoul(path.substr(slash + 1, plus - slash - 1), nullptr, 16);
        out.pagesOf[keysByRowid.at(firstRowOfLeaf.at(path.substr(0, slash + 1)) + cell)].push_back(page);
      }
    });
    sqlite3_close(db);
    EXPECT_EQ(out.pagesOf.size(), keysByRowid.size());
    return out;
  }

  // The records now shown must be exactly the written ones with those ids.
  static void expectShownAreOriginals(const QList<DeviceItem>& written) {
    for (const DeviceItem& shown : DeviceData::allDevices()) {
      auto it = std::find_if(written.begin(), written.end(), [&](const DeviceItem& w) { return w.id == shown.id; });
      ASSERT_NE(it, written.end()) << shown.id;
      EXPECT_EQ(shown, *it) << shown.id;
    }
  }
};

TEST_F(BoxDamage, ADamagedBoxNeverTakesTheOtherOneDown) {
  struct Case {
    const char* damaged;
    bool devicesSurvive;
    bool preferenceSurvives;
    const char* quarantinedBox;  // null: nothing is quarantined
  };
  const Case cases[] = {
      {"app_prefs.sqlite", true, false, "app_prefs.sqlite"},
      {"devices.sqlite", false, true, "devices.sqlite"},
      {"devices.sqlite-journal", true, true, nullptr},
      {"app_prefs.sqlite-journal", true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damaged);
    TearDown();
    SetUp();
    QDir(docs()).removeRecursively();
    const QList<DeviceItem> written = writeStore(5, 100);
    {
      QFile f(filePath(c.damaged));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(QByteArray(8192, 'x'));
    }
    DebugLog::clearRecent();
    open();
    EXPECT_FALSE(DeviceData::storageFallbackMode().value());
    ASSERT_TRUE(run(DeviceData::getAllDevice()));
    EXPECT_EQ(DeviceData::allDevices().size(), c.devicesSurvive ? written.size() : 0);
    expectShownAreOriginals(written);
    EXPECT_EQ(run(AppData::get("theme")), c.preferenceSurvives ? std::optional<QString>("dark") : std::nullopt);
    for (const char* box : {"devices.sqlite", "app_prefs.sqlite"}) {
      const bool expected = c.quarantinedBox && QLatin1String(c.quarantinedBox) == QLatin1String(box);
      EXPECT_EQ(!quarantined(box).isEmpty(), expected) << box;
      EXPECT_TRUE(QFile::exists(filePath(box))) << box << " is open again";
    }
    // Both boxes take writes again.
    run(AppData::set("after", "yes"));
    EXPECT_EQ(run(AppData::get("after")), QString("yes"));
    DeviceItem extra = record("extra");
    EXPECT_TRUE(run(DeviceData::insertDevice(extra)));
  }
}

TEST_F(BoxDamage, HeaderDamageKeepsEveryRecordThatReads) {
  // The store's own page size, and a smaller one as older SQLite files have.
  for (int pageSize : {0, 4096}) {
    SCOPED_TRACE(pageSize);
    TearDown();
    SetUp();
    QDir(docs()).removeRecursively();
    if (pageSize) {
      QDir().mkpath(docs());
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(filePath("devices.sqlite").toUtf8().constData(), &db), SQLITE_OK);
      const std::string sql = "PRAGMA page_size=" + std::to_string(pageSize) +
                              "; CREATE TABLE entries(k PRIMARY KEY NOT NULL, v BLOB NOT NULL)";
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    const QList<DeviceItem> written = writeStore(40, 3000);
    const QString file = filePath("devices.sqlite");
    overwrite(file, 0, QByteArray(100, '\0'));
    const QByteArray damaged = readAll(file);
    DebugLog::clearRecent();
    open();
    EXPECT_FALSE(DeviceData::storageFallbackMode().value());
    ASSERT_TRUE(run(DeviceData::getAllDevice()));
    EXPECT_EQ(DeviceData::allDevices().size(), written.size());
    expectShownAreOriginals(written);
    EXPECT_TRUE(DebugLog::contains("Quarantined "));
    EXPECT_TRUE(DebugLog::contains("salvaged 40 of 40 entries of box devices from ")) << DebugLog::recent().join('\n').toStdString();
    EXPECT_TRUE(DebugLog::contains("; 0 could not be read"));
    EXPECT_EQ(run(AppData::get("theme")), QString("dark"));
    // The quarantined file is kept exactly as it was found.
    const QStringList moved = quarantined("devices.sqlite");
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(readAll(filePath(moved[0])), damaged);
    // No working copy is left behind.
    EXPECT_TRUE(QDir(docs()).entryList({".salvage-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    // The next start reads the new box as it is.
    DeviceData::resetForTests();
    DebugLog::clearRecent();
    open();
    run(DeviceData::getAllDevice());
    EXPECT_EQ(DeviceData::allDevices().size(), written.size());
    EXPECT_FALSE(DebugLog::contains("Quarantined "));
  }
}

TEST_F(BoxDamage, AFileCutShortOrWithItsFirstPageZeroedKeepsEveryEntryOnAnIntactPage) {
  const struct Case {
    int pageSize;  // 0: the store's own
    int count;
    int layoutBytes;  // beyond a page: the value runs on over overflow pages
    bool cut;         // else page 1 is zeroed
  } cases[] = {
      {0, 30, 30000, true},  {0, 30, 30000, false}, {0, 12, 70000, false},
      {4096, 40, 6000, true}, {4096, 40, 6000, false}, {4096, 60, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pageSize << " " << c.layoutBytes << (c.cut ? " cut" : " page 1 zeroed"));
    TearDown();
    SetUp();
    QDir(docs()).removeRecursively();
    createWithPageSize(c.pageSize);
    const QList<DeviceItem> written = writeStore(c.count, c.layoutBytes);
    const QString file = filePath("devices.sqlite");
    const Layout layout = entryPages(file);
    const qint64 fileSize = QFileInfo(file).size();
    if (c.cut) {
      ASSERT_TRUE(QFile::resize(file, fileSize / 2));
    } else {
      overwrite(file, 0, QByteArray(layout.pageSize, '\0'));
    }
    const qint64 intactPages = c.cut ? (fileSize / 2) / layout.pageSize : layout.pagesOf.size() + 1000000;
    QSet<int> expected;
    for (const auto& [key, pages] : layout.pagesOf) {
      const bool intact = std::all_of(pages.begin(), pages.end(), [&](qint64 p) { return p <= intactPages && (c.cut || p != 1); });
      if (intact) expected.insert(int(key));
    }
    ASSERT_FALSE(expected.isEmpty());
    if (c.cut) {
      ASSERT_LT(expected.size(), written.size());
    }

    DebugLog::clearRecent();
    open();
    EXPECT_FALSE(DeviceData::storageFallbackMode().value());
    ASSERT_TRUE(run(DeviceData::getAllDevice()));
    QSet<int> shown;
    for (const DeviceItem& d : DeviceData::allDevices()) shown.insert(d.id);
    for (int id : expected) EXPECT_TRUE(shown.contains(id)) << "entry " << id << " lay on intact pages";
    expectShownAreOriginals(written);
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("salvaged %1 of ").arg(shown.size()))) << DebugLog::recent().join('\n').toStdString();
    EXPECT_EQ(run(AppData::get("theme")), QString("dark"));
  }
}

TEST_F(BoxDamage, PageDamageLosesOnlyTheRowsOnThatPage) {
  // About three records per 64 KiB page.
  const QList<DeviceItem> written = writeStore(30, 20000);
  const QString file = filePath("devices.sqlite");
  const qint64 pages = QFileInfo(file).size() / 65536;
  ASSERT_GE(pages, 8);
  overwrite(file, (pages / 2) * 65536, QByteArray(65536, '\x5a'));
  DebugLog::clearRecent();
  open();
  EXPECT_FALSE(DeviceData::storageFallbackMode().value());
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  const qsizetype shown = DeviceData::allDevices().size();
  EXPECT_GT(shown, 20);
  EXPECT_LT(shown, 30);
  expectShownAreOriginals(written);
  const QString line = QStringLiteral("salvaged %1 of 30 entries of box devices").arg(shown);
  EXPECT_TRUE(DebugLog::contains(line)) << DebugLog::recent().join('\n').toStdString();
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("; %1 could not be read").arg(30 - shown)));
  EXPECT_EQ(quarantined("devices.sqlite").size(), 1);
  EXPECT_TRUE(quarantined("app_prefs.sqlite").isEmpty());
}

TEST_F(BoxDamage, BoxFilesAndTheirFolderArePrivate) {
  const mode_t oldMask = ::umask(0002);
  // A folder and a store left open to others by an older version.
  QDir().mkpath(docs());
  ::chmod(QFile::encodeName(docs()).constData(), 0775);
  writeStore(2, 10);
  for (const QString& name : QDir(docs()).entryList(QDir::Files | QDir::Hidden))
    ::chmod(QFile::encodeName(filePath(name)).constData(), 0664);
  open();
  DeviceItem a = record("a");
  run(DeviceData::insertDevice(a));
  run(AppData::set("k", "v"));
  ::umask(oldMask);
  auto modeOf = [](const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return mode_t(-1);
    return mode_t(st.st_mode & 07777);
  };
  EXPECT_EQ(modeOf(docs()), mode_t(0700));
  for (const char* name : {"devices.sqlite", "devices.sqlite-journal", "devices.sqlite.lock", "app_prefs.sqlite",
                           "app_prefs.sqlite-journal", "app_prefs.sqlite.lock"}) {
    EXPECT_EQ(modeOf(filePath(name)), mode_t(0600)) << name;
  }
  // New files, in a folder that did not exist.
  DeviceData::resetForTests();
  QDir(docs()).removeRecursively();
  ::umask(0);
  open();
  DeviceItem b = record("b");
  run(DeviceData::insertDevice(b));
  ::umask(oldMask);
  EXPECT_EQ(modeOf(docs()), mode_t(0700));
  for (const char* name : {"devices.sqlite", "devices.sqlite-journal", "app_prefs.sqlite"})
    EXPECT_EQ(modeOf(filePath(name)), mode_t(0600)) << name;
}

// A box file cut to 0 bytes would open as a new, empty box: it is set aside
// as damage, the log says so, and the box works again, empty.
TEST_F(BoxDamage, ABoxFileCutToNothingIsSetAsideAndSaid) {
  for (const char* box : {"devices.sqlite", "app_prefs.sqlite"}) {
    SCOPED_TRACE(box);
    TearDown();
    SetUp();
    QDir(docs()).removeRecursively();
    const QList<DeviceItem> written = writeStore(3, 10);
    {
      QFile f(filePath(box));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    DebugLog::clearRecent();
    open();
    EXPECT_FALSE(DeviceData::storageFallbackMode().value());
    EXPECT_FALSE(quarantined(box).isEmpty());
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("box file is empty (0 bytes)")));
    ASSERT_TRUE(run(DeviceData::getAllDevice()));
    const bool devices = QLatin1String(box) == QLatin1String("devices.sqlite");
    EXPECT_EQ(DeviceData::allDevices().size(), devices ? 0 : written.size());
    DeviceItem extra = record("extra");
    EXPECT_TRUE(run(DeviceData::insertDevice(extra)));
    run(AppData::set("after", "yes"));
    EXPECT_EQ(run(AppData::get("after")), QString("yes"));
  }
}

}  // namespace
}  // namespace box_damage_test
}  // namespace brelo::test
