#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/devices/kx7/layout_kits/layout_kit_importer.h"
#include "feature/devices/kx7/layout_kits/layout_kit_local_store_io.h"
#include "feature/devices/kx7/layout_kits/layout_kit_texts.h"
#include "kit_test_util.h"

namespace brelo::kx7 {
namespace layout_kit_stores_test {

// Named, not anonymous: unity builds put several test files in one unit.
namespace kit_store_test {

using kittest::kit;

// Assets held in memory; every read is counted.
struct FakeAssets {
  QHash<QString, QString> files;
  QStringList reads;
  LayoutKitAssetReader reader() {
    return [this](const QString& path) {
      reads.push_back(path);
      auto it = files.constFind(path);
      if (it == files.constEnd()) throw std::runtime_error("no asset " + path.toStdString());
      return *it;
    };
  }
};

std::string kitWithId(const std::string& id, const std::string& title = "T") {
  return R"({"breloLayoutKit":1,"id":")" + id + R"(","title":")" + title +
         R"(","commands":[{"id":"a","name":"A","hex":"01"}],"slices":[{"id":"s","commandIds":["a"]}]})";
}

const char* kIndex =
    R"([{"id":"proj","title":"P","asset":"source/json/-2_layout_kits/proj.json"},7,)"
    R"({"id":"","title":"no id","asset":"x"},{"id":"noasset","title":"N"}])";

class KitStores : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_assets.files.insert(QString::fromUtf8(kLayoutKitIndexAsset), QString::fromUtf8(kIndex));
    m_assets.files.insert(QStringLiteral("source/json/-2_layout_kits/proj.json"), QString::fromStdString(kitWithId("proj")));
  }
  QString localDir() const { return QDir(m_dir.path()).filePath(QStringLiteral("layout_kits/local")); }
  QString localFile(const QString& name) const { return QDir(localDir()).filePath(name); }
  void writeLocal(const QString& name, const std::string& text) {
    QDir().mkpath(localDir());
    QFile f(localFile(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(text));
  }
  QStringList localFiles() const {
    return QDir(localDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  LayoutKitCatalogRepository repo(std::shared_ptr<LayoutKitFileOps> ops = nullptr) {
    return LayoutKitCatalogRepository(m_assets.reader(), m_dir.path(), std::move(ops));
  }

  QTemporaryDir m_dir;
  FakeAssets m_assets;
};

TEST_F(KitStores, IndexShapesAndSkippedEntries) {
  for (const char* shape : {"%1", R"({"kits":%1})"}) {
    SCOPED_TRACE(shape);
    m_assets.files.insert(QString::fromUtf8(kLayoutKitIndexAsset), QString::fromUtf8(shape).arg(QString::fromUtf8(kIndex)));
    LayoutKitAssetRepository assets(m_assets.reader());
    const auto entries = assets.loadIndex();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].id, QStringLiteral("proj"));
  }
  struct Bad {
    const char* text;
    const char* message;
  };
  for (const Bad& b : {Bad{R"({"kit":[]})", kits::kIndexNoKitsArray}, Bad{"3", kits::kIndexBadShape}}) {
    m_assets.files.insert(QString::fromUtf8(kLayoutKitIndexAsset), QString::fromUtf8(b.text));
    LayoutKitAssetRepository assets(m_assets.reader());
    try {
      assets.loadIndex();
      ADD_FAILURE() << "no error";
    } catch (const LayoutKitFormatError& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(b.message));
    }
  }
}

TEST_F(KitStores, MovedAssetsAreFoundInTheirFallbackFolderAndCached) {
  m_assets.files.insert(QStringLiteral("source/json/-2_layout_kits/brelo/kx709_lights.json"), QStringLiteral("L"));
  m_assets.files.insert(QStringLiteral("source/json/-2_layout_kits/demos/demo_room.json"), QStringLiteral("D"));
  LayoutKitAssetRepository assets(m_assets.reader());
  const QString moved = QStringLiteral("source/json/-2_layout_kits/old/kx709_lights.json");
  EXPECT_EQ(assets.loadRawAsset(moved), QStringLiteral("L"));
  const qsizetype reads = m_assets.reads.size();
  EXPECT_EQ(assets.loadRawAsset(moved), QStringLiteral("L"));
  EXPECT_EQ(m_assets.reads.size(), reads);
  EXPECT_EQ(assets.loadRawAsset(QStringLiteral("source/json/-2_layout_kits/demo_room.json")), QStringLiteral("D"));
  EXPECT_ANY_THROW(assets.loadRawAsset(QStringLiteral("source/json/other/demo_room.json")));
}

TEST_F(KitStores, MismatchedAndReservedLocalFilesAreDroppedAndQuarantined) {
  writeLocal("abc.json", kitWithId("abd"));
  writeLocal("abc.json.bad", "old");
  writeLocal("con.json", kitWithId("con"));
  writeLocal("com9.x.json", kitWithId("com9.x"));
  writeLocal("notjson.json", "{nope");
  writeLocal("good.json", kitWithId("good", "Good"));
  writeLocal(".hidden.json", kitWithId(".hidden"));
  writeLocal(".good.1.json.tmp", "partial");
  LayoutKitLocalStore store(m_dir.path());
  LayoutKitLocalListResult r = store.listEntries();
  ASSERT_EQ(r.entries.size(), 1);
  EXPECT_EQ(r.entries[0].id, QStringLiteral("good"));
  EXPECT_EQ(r.entries[0].asset, QStringLiteral("local://good"));
  EXPECT_EQ(r.entries[0].source, QStringLiteral("local"));
  EXPECT_EQ(r.entries[0].minimalCommandCount, 1);
  EXPECT_EQ(r.drops, (QList<LocalKitDrop>{{"abc"}, {"com9.x"}, {"con"}, {"notjson"}}));
  EXPECT_EQ(localFiles(), (QStringList{".good.1.json.tmp", ".hidden.json", "abc.json.bad", "com9.x.json.bad",
                                       "con.json.bad", "good.json", "notjson.json.bad"}));
  QFile bad(localFile("abc.json.bad"));
  ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
  EXPECT_NE(bad.readAll(), QByteArray("old"));
}

TEST_F(KitStores, LoadingABadLocalKitQuarantinesIt) {
  writeLocal("broken.json", R"({"breloLayoutKit":2,"id":"broken"})");
  LayoutKitLocalStore store(m_dir.path());
  try {
    store.loadKit(QStringLiteral("broken"));
    ADD_FAILURE() << "no error";
  } catch (const LayoutKitValidationException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Local kit \"broken\" was invalid and was quarantined: "
                                          "Unsupported breloLayoutKit version: 2 (expected 1)"));
  }
  EXPECT_EQ(localFiles(), QStringList{"broken.json.bad"});
  try {
    store.loadKit(QStringLiteral("broken"));
    ADD_FAILURE() << "no error";
  } catch (const LayoutKitValidationException& e) {
    EXPECT_TRUE(e.message().startsWith(QLatin1String("Local kit \"broken\" could not be loaded: Local kit not found")))
        << e.message().toStdString();
  }
}

TEST_F(KitStores, HugeLocalFilesAreRefusedUnread) {
  writeLocal("big.json", std::string(static_cast<size_t>(kLayoutKitMaxTextBytes) + 1, ' '));
  LayoutKitLocalStore store(m_dir.path());
  EXPECT_THROW(store.loadRaw(QStringLiteral("big")), LayoutKitFormatError);
  EXPECT_THROW(store.loadKit(QStringLiteral("big")), LayoutKitValidationException);
  EXPECT_EQ(localFiles(), QStringList{"big.json.bad"});
}

TEST_F(KitStores, IdRules) {
  struct Case {
    const char* id;
    const char* problem;  // nullptr: passes
  };
  const Case cases[] = {
      {"", "Local kit id is required."},
      {" rack", "Invalid local kit id (whitespace): \" rack\""},
      {".rack", "Invalid local kit id: .rack"},
      {"a/b", "Invalid local kit id: a/b"},
      {"a\\b", "Invalid local kit id: a\\b"},
      {"a|b", "Invalid local kit id: a|b"},
      {"..", "Invalid local kit id: .."},
      {"com1", "Invalid local kit id (reserved name): com1"},
      {"LpT9", "Invalid local kit id (reserved name): LpT9"},
      {"rack.1", nullptr},
      {"console", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::optional<QString> problem = layoutKitIdProblem(QString::fromUtf8(c.id));
    if (c.problem) {
      EXPECT_EQ(problem, QString::fromUtf8(c.problem));
    } else {
      EXPECT_FALSE(problem.has_value());
    }
  }
}

// Every store operation that makes a file name checks the id first, so no
// path outside the local folder can be named.
TEST_F(KitStores, NoOperationReachesOutsideTheFolder) {
  writeLocal("x.json", kitWithId("x"));
  QFile outside(QDir(m_dir.path()).filePath(QStringLiteral("victim.json")));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write(QByteArray::fromStdString(kitWithId("victim")));
  outside.close();
  const QString climb = QStringLiteral("../../victim");
  LayoutKitLocalStore store(m_dir.path());
  EXPECT_THROW(store.remove(climb), LayoutKitIdError);
  EXPECT_THROW(store.exists(climb), LayoutKitIdError);
  EXPECT_THROW(store.loadRaw(climb), LayoutKitIdError);
  EXPECT_THROW(store.save(climb, QStringLiteral("{}")), LayoutKitIdError);
  EXPECT_THROW(store.loadKit(climb), LayoutKitValidationException);
  auto r = repo();
  EXPECT_THROW(r.loadKit(QStringLiteral("local://..")), LayoutKitValidationException);
  EXPECT_TRUE(QFile::exists(outside.fileName()));
  EXPECT_FALSE(QFile::exists(outside.fileName() + QStringLiteral(".bad")));
  EXPECT_TRUE(store.exists(QStringLiteral("x")));
}

TEST_F(KitStores, SaveReplacesThroughATemporaryFile) {
  LayoutKitLocalStore store(m_dir.path());
  store.save(QStringLiteral("mine"), QString::fromStdString(kitWithId("mine", "One")));
  store.save(QStringLiteral("mine"), QString::fromStdString(kitWithId("mine", "Two")));
  EXPECT_EQ(localFiles(), QStringList{"mine.json"});
  EXPECT_EQ(store.loadKit(QStringLiteral("mine"))->title, QStringLiteral("Two"));
}

// The temporary file can be neither renamed nor copied onto the kit file.
class StuckTarget : public LayoutKitFileOps {
 public:
  void rename(const QString& from, const QString& to) override {
    if (from.endsWith(QLatin1String(".json.tmp"))) throw LayoutKitFileError(QStringLiteral("rename refused"), from);
    LayoutKitFileOps::rename(from, to);
  }
  void copy(const QString& from, const QString& to) override {
    if (from.endsWith(QLatin1String(".json.tmp"))) throw LayoutKitFileError(QStringLiteral("copy refused"), from);
    LayoutKitFileOps::copy(from, to);
  }
};

TEST_F(KitStores, AFailedSaveKeepsThePreviousKitAndLeavesNothingBehind) {
  writeLocal("mine.json", kitWithId("mine", "Old"));
  LayoutKitLocalStore store(m_dir.path(), std::make_shared<StuckTarget>());
  EXPECT_THROW(store.save(QStringLiteral("mine"), QString::fromStdString(kitWithId("mine", "New"))), LayoutKitFileError);
  EXPECT_EQ(localFiles(), QStringList{"mine.json"});
  EXPECT_EQ(LayoutKitLocalStore(m_dir.path()).loadKit(QStringLiteral("mine"))->title, QStringLiteral("Old"));
}

TEST_F(KitStores, DeleteAllKeepsQuarantinedFiles) {
  for (const char* name : {"a.json", ".a.1.json.tmp", ".a.1.json.bak", "b.json.bad", "notes.txt"}) writeLocal(name, "x");
  LayoutKitLocalStore store(m_dir.path());
  store.deleteAll();
  EXPECT_EQ(localFiles(), (QStringList{"b.json.bad", "notes.txt"}));
}

TEST_F(KitStores, CatalogueJoinsBuiltInAndLocalKits) {
  writeLocal("proj.json", kitWithId("proj", "Shadow"));
  writeLocal("mine.json", kitWithId("mine", "Mine"));
  auto r = repo();
  LayoutKitCatalogIndexResult index = r.loadIndex();
  ASSERT_EQ(index.entries.size(), 2);
  EXPECT_EQ(index.entries[0].id, QStringLiteral("proj"));
  EXPECT_EQ(index.entries[1].id, QStringLiteral("mine"));
  EXPECT_EQ(index.drops, QList<LocalKitDrop>{{"proj"}});
  EXPECT_EQ(r.loadKit(QStringLiteral("local://mine"))->title, QStringLiteral("Mine"));
  EXPECT_EQ(r.loadKit(QStringLiteral("source/json/-2_layout_kits/proj.json"))->id, QStringLiteral("proj"));
  EXPECT_TRUE(r.isBundledKitId(QStringLiteral("proj")));
  EXPECT_FALSE(r.isBundledKitId(QStringLiteral("mine")));
}

// A local reference without a usable id is refused as such, without asking
// the built-in assets for it.
TEST_F(KitStores, ALocalReferenceWithoutAnIdIsAFormatError) {
  auto r = repo();
  for (const char* asset : {"local://", "local://a/b", "local://a\\b"}) {
    SCOPED_TRACE(asset);
    const qsizetype readsBefore = m_assets.reads.size();
    try {
      r.loadKit(QString::fromLatin1(asset));
      ADD_FAILURE() << "loaded";
    } catch (const LayoutKitFormatError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Invalid local kit asset URI."));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "another error: " << e.what();
    }
    EXPECT_EQ(m_assets.reads.size(), readsBefore);
  }
}

TEST_F(KitStores, UnlistableLocalFolderGivesTheStarDrop) {
  // A file where the folder should be.
  QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("layout_kits")));
  QFile blocker(localDir());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto r = repo();
  LayoutKitCatalogIndexResult index = r.loadIndex();
  EXPECT_EQ(index.entries.size(), 1);
  EXPECT_EQ(index.drops, QList<LocalKitDrop>{{"*"}});
}

TEST_F(KitStores, AllocateUniqueLocalId) {
  auto r = repo();
  EXPECT_EQ(r.allocateUniqueLocalId(QStringLiteral("free")), QStringLiteral("free"));
  EXPECT_EQ(r.allocateUniqueLocalId(QStringLiteral("proj")), QStringLiteral("proj_1"));
  writeLocal("proj_1.json", kitWithId("proj_1"));
  EXPECT_EQ(r.allocateUniqueLocalId(QStringLiteral("proj")), QStringLiteral("proj_2"));
  EXPECT_THROW(r.allocateUniqueLocalId(QStringLiteral("a/b")), LayoutKitIdError);
}

// An id may hold percent signs: the number goes after the id, never into it.
TEST_F(KitStores, AllocateUniqueLocalIdKeepsPercentMarkersOfTheBase) {
  auto r = repo();
  writeLocal("x%1.json", kitWithId("x%1"));
  EXPECT_EQ(r.allocateUniqueLocalId(QStringLiteral("x%1")), QStringLiteral("x%1_1"));
  writeLocal("x%1_1.json", kitWithId("x%1_1"));
  EXPECT_EQ(r.allocateUniqueLocalId(QStringLiteral("x%1")), QStringLiteral("x%1_2"));
}

// The kits shipped with the program read, pass the checks and import.
TEST(BuiltInKits, EveryIndexedKitImports) {
  LayoutKitCatalogRepository repo({}, QTemporaryDir().path());
  LayoutKitAssetRepository assets;
  const auto entries = assets.loadIndex();
  ASSERT_EQ(entries.size(), 3);
  for (const LayoutKitIndexEntry& e : entries) {
    SCOPED_TRACE(e.id.toStdString());
    LayoutKitDefinitionPtr def = assets.loadKit(e.asset);
    ASSERT_NO_THROW(def->validateOrThrow());
    EXPECT_EQ(def->id, e.id);
    EXPECT_EQ(e.commandCount, def->commands.size());
    EXPECT_EQ(e.minimalCommandCount, def->seedTemplateIdsForMode(LayoutKitImportMode::minimal).size());
    auto layout = LayoutModel::empty();
    const QString page = layout->pages->first()->id;
    auto out = LayoutKitImporter::importAtomically(*layout, QStringLiteral("127.0.0.1"), *def,
                                                   LayoutKitImportMode::full, LayoutKitImportDestination::canvasAndLibrary,
                                                   page);
    EXPECT_EQ(out.commandCount, def->commands.size());
    EXPECT_GT(out.componentCount, 0);
  }
}

}  // namespace kit_store_test
}  // namespace layout_kit_stores_test
}  // namespace brelo::kx7
