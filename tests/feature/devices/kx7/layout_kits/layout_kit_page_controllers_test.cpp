#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_controller.h"
#include "feature/devices/kx7/layout_kits/layout_kit_importer.h"
#include "feature/devices/kx7/layout_kits/layout_kit_manage_controller.h"
#include "feature/devices/kx7/layout_kits/layout_kit_page_texts.h"
#include "kit_test_util.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_kit_page_controllers_test {

// Named, not anonymous: unity builds put several test files in one unit.
namespace kit_page_logic_test {

using kittest::J;
using kittest::readKit;

const QString kAddress = QStringLiteral("127.0.0.1");

// Answers every question with the next queued answer (none left: no).
struct ScriptedAnswers {
  QList<bool> answers;
  QStringList asked;
  bool next(const QString& title) {
    asked.push_back(title);
    return answers.isEmpty() ? false : answers.takeFirst();
  }
};

class FakeManageView : public LayoutKitManageView {
 public:
  bool isShown() const override { return shown; }
  QCoro::Task<bool> confirm(QString title, QString, QString) override { co_return script.next(title); }
  QCoro::Task<void> showInfo(QString title, QString text) override {
    infos.push_back(title + QStringLiteral("|") + text);
    co_return;
  }
  void showMessage(const QString& text) override { messages.push_back(text); }
  void closeWith(std::optional<LayoutKitSelectionSyncResult> r) override {
    closed = true;
    result = r;
  }
  bool shown = true;
  ScriptedAnswers script;
  QStringList infos;
  QStringList messages;
  bool closed = false;
  std::optional<LayoutKitSelectionSyncResult> result;
};

// Packs: "core" (a, b) in minimal; "extra" (b, c) in full; "pack_balloon" (d).
LayoutKitDefinitionPtr packKit() {
  return readKit(kittest::kit(
      R"([{"id":"a","name":"Alpha","hex":"01"},{"id":"b","name":"Beta","hex":"02"},{"id":"c","name":"Gamma","hex":"03"},)"
      R"({"id":"d","name":"Delta","hex":"04"}])",
      R"([{"id":"s","commandIds":["a","b","c","d"]}])",
      R"("packs":[{"id":"core","title":"Core","commandIds":["a","b"],"defaultIn":["minimal","full"]},)"
      R"({"id":"extra","title":"Extra","commandIds":["b","c"],"defaultIn":["full"]},)"
      R"({"id":"pack_balloon","title":"More","commandIds":["d"],"defaultIn":["minimal"]}])"));
}

LayoutKitIndexEntry entryFor(const LayoutKitDefinition& def, std::optional<qint64> version = 2) {
  LayoutKitIndexEntry e;
  e.id = def.id;
  e.title = def.title;
  e.asset = QStringLiteral("source/json/-2_layout_kits/k.json");
  e.kitVersion = version;
  e.commandCount = def.commands.size();
  return e;
}

std::unique_ptr<LayoutModel> emptyLayout() {
  return LayoutModel::fromJson(J(R"({"version":"1.0.0","name":"L","pages":[{"id":"p","name":"P","components":[]}],"commands":[]})"));
}

struct Manage {
  std::unique_ptr<LayoutModel> layout = emptyLayout();
  LayoutKitDefinitionPtr def = packKit();
  FakeManageView view;
  std::unique_ptr<LayoutKitManageController> c;
  void open() { c = std::make_unique<LayoutKitManageController>(*layout, kAddress, entryFor(*def), def, &view); }
};

TEST(LayoutKitManageController, InitialSelection) {
  // No membership, no kit commands: the minimal seed and its packs, even a
  // pack the seed does not cover.
  Manage fresh;
  fresh.open();
  EXPECT_EQ(fresh.c->selected(), (QStringList{"a", "b", "d"}));
  EXPECT_EQ(fresh.c->selectedPacks(), (QStringList{"core", "pack_balloon"}));

  // Unchanged kit commands without a membership: exactly those, with every
  // pack they fully cover.
  Manage live;
  LayoutKitImporter::importAtomically(*live.layout, kAddress, *live.def, LayoutKitImportMode::minimal,
                                      LayoutKitImportDestination::libraryOnly, {});
  live.layout->commands->removeIf([](const LayoutCommandPtr& c) { return c->layoutKitTemplateId == "a" || c->layoutKitTemplateId == "d"; });
  live.open();
  EXPECT_EQ(live.c->selected(), (QStringList{"b", "c"}));
  EXPECT_EQ(live.c->selectedPacks(), QStringList{"extra"});
  EXPECT_EQ(live.c->inLayout(), (QSet<QString>{"b", "c"}));
  EXPECT_EQ(live.c->commandSubtitle("b"), QStringLiteral("b · in layout"));
}

TEST(LayoutKitManageController, PacksAndExpansions) {
  Manage m;
  m.open();
  m.c->togglePack("extra", true);
  EXPECT_EQ(m.c->selected(), (QStringList{"a", "b", "d", "c"}));
  // b stays: it belongs to the chosen pack "core" too.
  m.c->togglePack("extra", false);
  EXPECT_EQ(m.c->selected(), (QStringList{"a", "b", "d"}));
  m.c->togglePack("extra", true);
  // Expansions go even when a chosen pack shares them.
  m.c->clearBalloonSelection();
  EXPECT_FALSE(m.c->selected().contains("d"));
  EXPECT_FALSE(m.c->selectedPacks().contains("pack_balloon"));
  m.c->toggleCommand("a", false);
  EXPECT_FALSE(m.c->selectedPacks().contains("core"));
  EXPECT_EQ(m.c->packCheckState(m.c->buckets()[0]), 1);
}

TEST(LayoutKitManageController, SeedsAskOnlyWhenTheyReplaceSomething) {
  Manage m;
  m.open();
  brelo::test::run(m.c->applySeed(LayoutKitImportMode::minimal));  // already the seed
  EXPECT_TRUE(m.view.script.asked.isEmpty());
  brelo::test::run(m.c->applySeed(LayoutKitImportMode::full));  // refused
  EXPECT_EQ(m.view.script.asked, QStringList{"Replace selection?"});
  EXPECT_EQ(m.c->seedMode(), LayoutKitImportMode::minimal);
  m.view.script.answers = {true};
  brelo::test::run(m.c->applySeed(LayoutKitImportMode::full));
  EXPECT_EQ(m.c->seedMode(), LayoutKitImportMode::full);
  EXPECT_EQ(m.c->selected(), (QStringList{"a", "b", "c"}));
  // Nothing checked: no question.
  const QStringList checked = m.c->selected();
  for (const QString& id : checked) m.c->toggleCommand(id, false);
  m.view.script.asked.clear();
  brelo::test::run(m.c->applySeed(LayoutKitImportMode::minimal));
  EXPECT_TRUE(m.view.script.asked.isEmpty());
}

TEST(LayoutKitManageController, SearchTurnsTheFlatListOnForGood) {
  Manage m;
  m.open();
  EXPECT_FALSE(m.c->flatList());
  m.c->setQuery(QStringLiteral("gam"));
  EXPECT_TRUE(m.c->flatList());
  ASSERT_EQ(m.c->listedBuckets().size(), 1);
  EXPECT_EQ(m.c->listedBuckets()[0].id, QStringLiteral("extra"));
  EXPECT_EQ(m.c->shownInPack(m.c->listedBuckets()[0]), QStringList{"c"});
  m.c->setQuery(QString());
  EXPECT_TRUE(m.c->flatList());
  EXPECT_EQ(m.c->listedBuckets().size(), 2);  // the expansion stays hidden
  m.c->setHideBalloons(false);
  EXPECT_EQ(m.c->listedBuckets().size(), 3);
  EXPECT_FALSE(m.c->bucketStartsOpen(m.c->buckets()[2]));
  m.c->setQuery(QStringLiteral("delta"));
  EXPECT_TRUE(m.c->bucketStartsOpen(m.c->buckets()[2]));
}

TEST(LayoutKitManageController, BucketsOfSixteenOpenAndOfSeventeenStartClosed) {
  for (int n : {16, 17}) {
    std::string commands = "[";
    std::string ids = "[";
    for (int i = 0; i < n; ++i) {
      commands += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i) + R"(","name":"C","hex":"01"})";
      ids += std::string(i ? "," : "") + "\"c" + std::to_string(i) + "\"";
    }
    commands += "]";
    ids += "]";
    Manage m;
    m.def = readKit(kittest::kit(commands, R"([{"id":"s","commandIds":)" + ids + "}]",
                                 R"("packs":[{"id":"big","commandIds":)" + ids + "}]"));
    m.open();
    EXPECT_EQ(m.c->bucketStartsOpen(m.c->buckets()[0]), n == 16) << n;
  }
}

TEST(LayoutKitManageController, SaveAppliesTheSelectionAndShowsTwelveKeptCommands) {
  std::string commands = "[";
  for (int i = 0; i < 13; ++i) commands += std::string(i ? "," : "") + R"({"id":"k)" + std::to_string(i) + R"(","name":"K)" + std::to_string(i) + R"(","hex":"01"})";
  commands += "]";
  Manage m;
  m.def = readKit(kittest::kit(commands, R"([{"id":"s","commandIds":["k0"]}])"));
  LayoutKitImporter::importAtomically(*m.layout, kAddress, *m.def, LayoutKitImportMode::minimal,
                                      LayoutKitImportDestination::libraryOnly, {});
  for (const auto& c : *m.layout->commands) {
    Json button = J(R"({"type":"button","id":"b","x":0,"y":0,"width":9,"height":9})");
    button["id"] = "b_" + c->id.toStdString();
    button["commandId"] = c->id.toStdString();
    m.layout->pages->first()->components.push_back(createComponentFromJson(button));
  }
  m.open();
  const QStringList checked = m.c->selected();
  for (const QString& id : checked) m.c->toggleCommand(id, false);
  EXPECT_EQ(m.c->saveLabel(), QStringLiteral("Save (0)"));
  brelo::test::run(m.c->save());
  ASSERT_EQ(m.view.infos.size(), 1);
  const QStringList lines = m.view.infos[0].split('\n');
  EXPECT_TRUE(lines[0].startsWith(QLatin1String("Some commands stay selected|")));
  EXPECT_EQ(lines.size(), 2 + 12 + 1);
  EXPECT_EQ(lines.last(), QStringLiteral("…"));
  EXPECT_TRUE(m.view.closed);
  ASSERT_TRUE(m.view.result);
  EXPECT_EQ(m.view.result->keptReferenced.size(), 13);
  EXPECT_FALSE(m.c->saving());
}

TEST(LayoutKitManageController, FooterAndVersionNotice) {
  Manage m;
  LayoutKitMembership old;
  old.kitId = QStringLiteral("k");
  old.kitVersion = 1;
  LayoutKitProvenance::writeMembership(*m.layout, old);
  m.open();
  EXPECT_EQ(m.c->footerText(), QStringLiteral("3 selected · +3 add · 0 forks · hand-rolled never removed"));
  ASSERT_TRUE(m.c->versionNotice());
  EXPECT_TRUE(m.c->versionNotice()->startsWith(QLatin1String("Kit updated (layout had v1, catalog is v2).")));
}

// ---- catalogue ----

class FakeCatalogView : public LayoutKitCatalogView {
 public:
  bool isShown() const override { return shown; }
  void showMessage(const QString& text) override { messages.push_back(text); }
  QCoro::Task<bool> confirm(QString title, QString, QString, QString) override { co_return script.next(title); }
  QCoro::Task<bool> pasteJson(QString, QString, KitPasteApply apply) override {
    // The dialog stays open on failure: try each queued text until one applies.
    while (!pastes.isEmpty()) {
      const QString text = pastes.takeFirst();
      std::optional<QString> error;
      try {
        co_await apply(text);
      } catch (const LayoutFormatError& e) {
        error = e.message();
      } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
      }
      if (!error) co_return true;
      pasteErrors.push_back(*error);
    }
    co_return false;
  }
  QCoro::Task<std::optional<LayoutKitSelectionSyncResult>> openManage(LayoutKitIndexEntry entry,
                                                                       LayoutKitDefinitionPtr) override {
    opened.push_back(entry.id);
    co_return manageResult;
  }
  void closeWith(std::optional<LayoutKitSelectionSyncResult> r) override {
    closed = true;
    result = r;
  }
  bool shown = true;
  ScriptedAnswers script;
  QStringList messages;
  QStringList pastes;
  QStringList pasteErrors;
  QStringList opened;
  std::optional<LayoutKitSelectionSyncResult> manageResult;
  bool closed = false;
  std::optional<LayoutKitSelectionSyncResult> result;
};

std::string localKit(const std::string& id, const std::string& title = "Mine") {
  return R"({"breloLayoutKit":1,"id":")" + id + R"(","title":")" + title +
         R"(","folder":{"name":"Old"},"commands":[{"id":"a","name":"A","hex":"01"}],"slices":[{"id":"s","commandIds":["a"]}]})";
}

class KitCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_layout = emptyLayout();
  }
  std::unique_ptr<LayoutKitCatalogController> open() {
    auto repo = std::make_unique<LayoutKitCatalogRepository>(LayoutKitAssetReader{}, m_dir.path());
    auto c = std::make_unique<LayoutKitCatalogController>(*m_layout, std::move(repo), &m_view);
    brelo::test::run(c->loadIndex());
    return c;
  }
  QString localFile(const QString& id) const {
    return QDir(m_dir.path()).filePath(QStringLiteral("layout_kits/local/") + id + QStringLiteral(".json"));
  }

  QTemporaryDir m_dir;
  std::unique_ptr<LayoutModel> m_layout;
  FakeCatalogView m_view;
};

TEST_F(KitCatalog, ListsTheBuiltInKitsAndMarksTheLayoutsOwn) {
  LayoutKitMembership m;
  m.kitId = QStringLiteral("brelo_matrix_telnet");
  LayoutKitProvenance::writeMembership(*m_layout, m);
  auto c = open();
  EXPECT_FALSE(c->loading());
  EXPECT_EQ(c->entries().size(), 3);
  EXPECT_EQ(c->countText(), QStringLiteral("3 of 3"));
  c->setOnlyInLayout(true);
  ASSERT_EQ(c->filtered().size(), 1);
  EXPECT_EQ(c->filtered()[0].id, QStringLiteral("brelo_matrix_telnet"));
  c->setSource(QStringLiteral("local"));
  c->setOnlyInLayout(false);
  EXPECT_TRUE(c->showsNoLocalKits());
  c->setSearch(QStringLiteral("zzz"));
  c->clearFilters();
  EXPECT_EQ(c->source(), QStringLiteral("all"));
  EXPECT_TRUE(c->search().isEmpty());
  EXPECT_EQ(c->filtered().size(), 3);
}

TEST_F(KitCatalog, PastedBuiltInIdIsSavedUnderAFreeId) {
  auto c = open();
  m_view.pastes = {QStringLiteral("[1,2]"), QString::fromStdString(localKit("brelo_display_http"))};
  brelo::test::run(c->pasteKitJson());
  EXPECT_EQ(m_view.pasteErrors, QStringList{"Kit JSON must be an object."});
  EXPECT_TRUE(m_view.script.asked.isEmpty());
  ASSERT_FALSE(m_view.messages.isEmpty());
  EXPECT_EQ(m_view.messages.last(),
            QStringLiteral("Built-in id \"brelo_display_http\" is reserved; saved as \"brelo_display_http_1\""));
  QFile f(localFile(QStringLiteral("brelo_display_http_1")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const Json saved = Json::parse(f.readAll().toStdString());
  EXPECT_EQ(saved["id"], "brelo_display_http_1");
  EXPECT_EQ(saved["folder"]["name"], "brelo_display_http_1");
  EXPECT_EQ(c->entries().size(), 4);
  EXPECT_TRUE(c->hasLocalKits());
}

TEST_F(KitCatalog, PastingAnExistingLocalIdAsksBeforeReplacing) {
  auto c = open();
  m_view.pastes = {QString::fromStdString(localKit("mine", "First"))};
  brelo::test::run(c->pasteKitJson());
  EXPECT_EQ(m_view.messages.last(), QStringLiteral("Local kit saved"));

  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    m_view.messages.clear();
    m_view.script.answers = {replace};
    m_view.pastes = {QString::fromStdString(localKit("mine", replace ? "Third" : "Second"))};
    brelo::test::run(c->pasteKitJson());
    EXPECT_EQ(m_view.script.asked.last(), QStringLiteral("Replace local kit?"));
    EXPECT_EQ(c->repository().loadKit(QStringLiteral("local://mine"))->title,
              QString::fromUtf8(replace ? "Third" : "First"));
    EXPECT_EQ(m_view.messages, replace ? QStringList{"Local kit replaced"} : QStringList{});
  }
}

TEST_F(KitCatalog, PastedIdThatIsNoFileNameIsRefusedInTheDialog) {
  auto c = open();
  m_view.pastes = {QString::fromStdString(localKit("../escape"))};
  brelo::test::run(c->pasteKitJson());
  EXPECT_EQ(m_view.pasteErrors, QStringList{"Invalid local kit id: ../escape"});
  EXPECT_FALSE(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("layout_kits/escape.json"))));
}

// Each bad paste keeps the dialog open with the kit rules' message, saves
// nothing, and the store lists as before.
TEST_F(KitCatalog, BadPastesShowTheirMessageAndSaveNothing) {
  auto c = open();
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"{not json", nullptr},
      {R"({"breloLayoutKit":2,"id":"x","title":"X"})", "Unsupported breloLayoutKit version: 2 (expected 1)"},
      {R"({"breloLayoutKit":1,"id":"x","commands":[{"id":"a","name":"A"}],"slices":[{"id":"s","commandIds":["a"]}]})",
       "Kit \"title\" is required."},
      {R"({"breloLayoutKit":1,"id":"x","title":"X","commands":[{"id":"a","name":"A"},{"id":"a","name":"B"}],)"
       R"("slices":[{"id":"s","commandIds":["a"]}]})",
       "Duplicate command ids detected: a"},
      {std::string(static_cast<size_t>(kLayoutKitMaxTextBytes) + 1, ' '), nullptr},
  };
  for (const Case& k : cases) {
    m_view.pasteErrors.clear();
    m_view.pastes = {QString::fromStdString(k.text)};
    brelo::test::run(c->pasteKitJson());
    ASSERT_EQ(m_view.pasteErrors.size(), 1) << k.text.substr(0, 60);
    EXPECT_FALSE(m_view.pasteErrors[0].isEmpty());
    if (k.message) {
      EXPECT_EQ(m_view.pasteErrors[0], QString::fromUtf8(k.message));
    }
  }
  EXPECT_TRUE(m_view.pasteErrors.last().startsWith(QLatin1String("Kit file is larger than")));
  brelo::test::run(c->loadIndex());
  EXPECT_EQ(c->entries().size(), 3);
  EXPECT_FALSE(c->hasLocalKits());
  EXPECT_FALSE(c->error().has_value());
}

TEST_F(KitCatalog, OpeningAKit) {
  auto c = open();
  const LayoutKitIndexEntry display = c->entries()[2];
  // The management page returns nothing: the catalogue stays.
  brelo::test::run(c->openKit(display));
  EXPECT_EQ(m_view.opened, QStringList{display.id});
  EXPECT_FALSE(m_view.closed);
  EXPECT_FALSE(c->busy());
  // A result closes the catalogue with it.
  LayoutKitSelectionSyncResult r;
  r.added = 2;
  m_view.manageResult = r;
  brelo::test::run(c->openKit(display));
  EXPECT_TRUE(m_view.closed);
  EXPECT_EQ(m_view.result->added, 2);
}

TEST_F(KitCatalog, ABrokenLocalKitIsReportedAndListedAgain) {
  auto c = open();
  QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("layout_kits/local")));
  QFile f(localFile(QStringLiteral("bad")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray::fromStdString(localKit("bad")));
  f.close();
  brelo::test::run(c->loadIndex(true));
  ASSERT_EQ(c->entries().size(), 4);
  // Broken after listing.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("{");
  f.close();
  brelo::test::run(c->openKit(c->entries()[3]));
  ASSERT_EQ(m_view.messages.size(), 1);
  EXPECT_TRUE(m_view.messages[0].startsWith(QLatin1String("Local kit \"bad\" was invalid and was quarantined: ")));
  EXPECT_EQ(c->entries().size(), 3);
  EXPECT_TRUE(m_view.opened.isEmpty());
}

}  // namespace kit_page_logic_test
}  // namespace layout_kit_page_controllers_test
}  // namespace brelo::kx7
