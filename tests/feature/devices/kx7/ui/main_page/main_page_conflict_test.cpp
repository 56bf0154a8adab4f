// A layout written elsewhere (an MCP tool, a LAN sync, the web page, a raw
// import) while the editor holds unsaved edits, or after a draft was kept:
// the editor never writes over it without asking.
#include <QSignalSpy>

#include "data/app_data.h"
#include "feature/devices/kx7/persistence/layout_drafts.h"
#include "main_page_fixture.h"

namespace brelo::kx7::main_page_test {
namespace main_page_conflict_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;

// A layout of pages "id:name" with the component ids listed for each.
QString panel(const std::vector<std::pair<QString, QStringList>>& pages, qint64 epoch) {
  Json doc = {{"version", "1.0.0"}, {"name", "Panel"}, {"canvasWidth", 1920.0}, {"canvasHeight", 1080.0}};
  Json list = Json::array();
  for (const auto& [page, components] : pages) {
    const QStringList parts = page.split(':');
    Json items = Json::array();
    for (const QString& id : components)
      items.push_back({{"type", "button"}, {"id", id}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
    list.push_back({{"id", parts[0]}, {"name", parts.value(1)}, {"components", items}});
  }
  doc["pages"] = list;
  doc["lastModifiedEpochMs"] = epoch;
  return jsonEncode(doc);
}

QString conflictQuestion(const char* changes) {
  return QStringLiteral("conflict:") + QString::fromUtf8(layout_edit_texts::kConflictMessagePrefix) +
         QString::fromUtf8(changes) + QString::fromUtf8(layout_edit_texts::kConflictMessageSuffix);
}

const QString kStored = panel({{"p1:One", {"a"}}, {"p2:Two", {}}}, 1000);
// What the other writer made of it: two components added, the second page renamed.
const QString kElsewhere = panel({{"p1:One", {"a", "mcp1"}}, {"p2:Deux", {"mcp2"}}}, 5000);
constexpr const char* kElsewhereChanges = "1 page renamed, 2 components added";

enum class Writer { mcp, direct };

class MainPageConflictTest : public MainPageTest {
 protected:
  void SetUp() override {
    MainPageTest::SetUp();
    // The drafts live in the preferences box.
    run(DeviceData::initDatabase());
  }

  QString storedNow() const {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == kDeviceId) return d.layoutData;
    return {};
  }

  // The first page renamed in the editor, unsaved.
  void editUnsaved(MainPageController& page, const QString& name = QStringLiteral("Mine")) {
    page.ensureEditSession();
    page.layout()->pages->at(0)->name = name;
    page.markLayoutDirty();
  }

  // Another writer changes the stored layout: an MCP tool through the
  // layout store (announced), or a LAN sync, the web page or a raw import,
  // which replace the record (not announced).
  void writeElsewhere(MainPageController& page, Writer writer, const QString& text = kElsewhere) {
    if (writer == Writer::mcp) {
      ASSERT_TRUE(run(LayoutStorage::saveLayoutJsonCoalesced(page.record(), text)));
    } else {
      for (DeviceItem& d : DeviceData::allDevices())
        if (d.id == kDeviceId) d.layoutData = text;
    }
  }
};

TEST_F(MainPageConflictTest, ASaveOverAnOutsideWriteAsksAndKeepsEditingByDefault) {
  struct Case {
    const char* name;
    Writer writer;
    std::optional<LayoutConflictChoice> answer;
  };
  const Case cases[] = {{"MCP, closed without an answer", Writer::mcp, std::nullopt},
                        {"MCP, keep editing", Writer::mcp, LayoutConflictChoice::keepEditing},
                        {"sync, web or raw import, closed", Writer::direct, std::nullopt},
                        {"sync, web or raw import, keep editing", Writer::direct, LayoutConflictChoice::keepEditing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView v;
    v.conflictAnswer = c.answer;
    MainPageController& page = open(putRecord(kStored), v);
    editUnsaved(page);
    writeElsewhere(page, c.writer);
    // The outside change does not replace the unsaved edits in memory.
    run(page.applyExternalLayoutPatch());
    ASSERT_EQ(page.layout()->pages->at(0)->name, "Mine");
    const qsizetype writes = writesOf(kDeviceId);

    EXPECT_FALSE(run(page.edit().persistLayout(true)));
    EXPECT_EQ(v.asked, QStringList{conflictQuestion(kElsewhereChanges)});
    EXPECT_EQ(storedNow(), kElsewhere) << "nothing is written";
    EXPECT_EQ(writesOf(kDeviceId), writes);
    EXPECT_EQ(page.layout()->pages->at(0)->name, "Mine") << "the edits stay";
    EXPECT_TRUE(page.edit().isDirty());
    EXPECT_FALSE(v.messages.contains(layout_edit_texts::kLayoutSaved));
    page.dispose();
    run(LayoutStorage::flushAll());
    EXPECT_EQ(storedNow(), kElsewhere) << "closing with the edits unsaved writes nothing either";
  }
}

TEST_F(MainPageConflictTest, WriteOverSavesTheEditsAndTakeStoredDropsThem) {
  for (const LayoutConflictChoice answer : {LayoutConflictChoice::writeOver, LayoutConflictChoice::takeStored}) {
    const bool writeOver = answer == LayoutConflictChoice::writeOver;
    SCOPED_TRACE(writeOver ? "write over" : "take stored");
    FakeView v;
    v.conflictAnswer = answer;
    MainPageController& page = open(putRecord(kStored), v);
    page.globalEditController().enterEditMode();
    editUnsaved(page);
    writeElsewhere(page, Writer::direct);
    const int revision = page.layoutRevision();

    EXPECT_EQ(run(page.edit().persistLayout(true)), writeOver);
    EXPECT_EQ(v.asked, QStringList{conflictQuestion(kElsewhereChanges)});
    EXPECT_FALSE(page.edit().isDirty());
    EXPECT_TRUE(page.globalEditController().value()) << "edit mode stays";
    const Json stored = Json::parse(storedNow().toStdString());
    if (writeOver) {
      EXPECT_EQ(stored["pages"][0]["name"], "Mine");
      EXPECT_EQ(stored["pages"][1]["name"], "Two");
      EXPECT_EQ(v.messages, QStringList{layout_edit_texts::kLayoutSaved});
      EXPECT_EQ(page.layout()->pages->at(0)->name, "Mine");
    } else {
      EXPECT_EQ(storedNow(), kElsewhere);
      EXPECT_EQ(v.messages, QStringList{layout_edit_texts::kTookStoredLayout});
      EXPECT_EQ(page.layout()->pages->at(0)->name, "One");
      EXPECT_EQ(page.layout()->pages->at(1)->name, "Deux");
      EXPECT_EQ(page.layout()->pages->at(0)->components.size(), 2);
      EXPECT_GT(page.layoutRevision(), revision) << "the layout pages read the stored layout";
    }
    // Either way the stored layout is now the base: the next save asks nothing.
    v.asked.clear();
    editUnsaved(page, QStringLiteral("Later"));
    EXPECT_TRUE(run(page.edit().persistLayout(true)));
    EXPECT_TRUE(v.asked.isEmpty()) << v.asked.join('\n').toStdString();
    EXPECT_EQ(Json::parse(storedNow().toStdString())["pages"][0]["name"], "Later");
    if (!writeOver) {
      EXPECT_EQ(Json::parse(storedNow().toStdString())["pages"][1]["name"], "Deux");
    }
    page.dispose();
  }
}

TEST_F(MainPageConflictTest, NoQuestionWhenOnlyThePageItselfWrote) {
  enum class Between { nothing, ownSave, ownRuntimeWrite, sameContentNewEpoch };
  struct Case {
    const char* name;
    Between between;
  };
  const Case cases[] = {{"nothing in between", Between::nothing},
                        {"its own earlier save", Between::ownSave},
                        {"its own run-time write", Between::ownRuntimeWrite},
                        {"the same layout with a new epoch", Between::sameContentNewEpoch}};
  const QString withVariable = panel({{"p1:One", {"a"}}}, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView v;
    std::string doc = withVariable.toStdString();
    doc.insert(doc.rfind(",\"lastModifiedEpochMs\""), R"(,"variables":[{"id":"v1","name":"Level","type":"number","value":1}])");
    MainPageController& page = open(putRecord(QString::fromStdString(doc)), v);
    switch (c.between) {
      case Between::nothing: break;
      case Between::ownSave:
        editUnsaved(page, QStringLiteral("First"));
        ASSERT_TRUE(run(page.edit().persistLayout(false)));
        break;
      case Between::ownRuntimeWrite: {
        ASSERT_FALSE(page.layout()->variables->isEmpty());
        const qsizetype writes = writesOf(kDeviceId);
        page.layout()->variables->at(0)->setValue(Json(2));
        ASSERT_TRUE(waitUntil([&] { return writesOf(kDeviceId) > writes; }));
        run(LayoutStorage::flushAll());
        break;
      }
      case Between::sameContentNewEpoch: {
        Json same = Json::parse(storedNow().toStdString());
        same["lastModifiedEpochMs"] = 4000;
        writeElsewhere(page, Writer::direct, jsonEncode(same));
        break;
      }
    }
    editUnsaved(page);
    EXPECT_TRUE(run(page.edit().persistLayout(true)));
    EXPECT_TRUE(v.asked.isEmpty()) << v.asked.join('\n').toStdString();
    EXPECT_EQ(Json::parse(storedNow().toStdString())["pages"][0]["name"], "Mine");
    page.dispose();
  }
}

TEST_F(MainPageConflictTest, TheSaveOfTheLeaveQuestionAsksToo) {
  struct Case {
    const char* name;
    std::optional<LayoutConflictChoice> answer;
    bool leaves;
    const char* stored;
  };
  const Case cases[] = {{"keep editing stays", LayoutConflictChoice::keepEditing, false, "One"},
                        {"closed stays", std::nullopt, false, "One"},
                        {"write over leaves", LayoutConflictChoice::writeOver, true, "Mine"},
                        {"take stored leaves", LayoutConflictChoice::takeStored, true, "One"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView v;
    v.unsavedAnswer = UnsavedLayoutChoice::save;
    v.conflictAnswer = c.answer;
    MainPageController& page = open(putRecord(kStored), v);
    editUnsaved(page);
    writeElsewhere(page, Writer::mcp);
    EXPECT_EQ(run(page.requestLeave()), c.leaves);
    ASSERT_EQ(v.asked.size(), 2);
    EXPECT_EQ(v.asked[1], conflictQuestion(kElsewhereChanges));
    EXPECT_EQ(Json::parse(storedNow().toStdString())["pages"][0]["name"], c.stored);
    page.dispose();
  }
}

TEST_F(MainPageConflictTest, ThePagesOwnWritesLeaveAnOutsideChangeAlone) {
  // Run-time values are written onto an outside change, keeping it: see
  // main_page_write_turn_test.
  enum class Trigger { close, staleReload, discard };
  struct Case {
    const char* name;
    Trigger trigger;
  };
  const Case cases[] = {{"closing the page", Trigger::close},
                        {"a reload finding an older record", Trigger::staleReload},
                        {"discarding edits", Trigger::discard}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView v;
    MainPageController& page = open(putRecord(kStored), v);
    if (c.trigger == Trigger::discard) editUnsaved(page);
    // A LAN sync brings an older copy of the layout: not announced, and its
    // epoch is below the page's.
    const QString synced = panel({{"p1:Synced", {"a", "s1"}}}, 500);
    writeElsewhere(page, Writer::direct, synced);
    const qsizetype writes = writesOf(kDeviceId);
    switch (c.trigger) {
      case Trigger::close:
        page.dispose();
        run(LayoutStorage::flushAll());
        break;
      case Trigger::staleReload: run(page.reloadLayoutFromStorage(false)); break;
      case Trigger::discard: {
        ASSERT_TRUE(page.edit().discardLayoutEdits());
        // The stored layout is taken instead of writing the old one back.
        EXPECT_TRUE(waitUntil([&] { return page.layout()->pages->at(0)->name == "Synced"; }));
        run(LayoutStorage::flushAll());
        break;
      }
    }
    EXPECT_EQ(writesOf(kDeviceId), writes);
    EXPECT_EQ(storedNow(), synced);
    page.dispose();
  }
}

TEST_F(MainPageConflictTest, ADraftKeepsItsBaseAndItsRestoreAsksOverAnOutsideWrite) {
  // The last run ended on a signal with unsaved edits; the draft knows the
  // stored version they started from, even when a tool wrote meanwhile.
  {
    FakeView v;
    MainPageController& page = open(putRecord(kStored), v);
    editUnsaved(page, QStringLiteral("Draft"));
    writeElsewhere(page, Writer::mcp);
    page.keepUnsavedAside();
    page.dispose();
    ASSERT_TRUE(LayoutDrafts::exists(kDeviceId));
    EXPECT_EQ(LayoutDrafts::baseText(kDeviceId), kStored);
  }
  run(LayoutStorage::flushAll());
  ASSERT_EQ(storedNow(), kElsewhere);

  FakeView v;
  v.draftAnswer = true;
  v.conflictAnswer = LayoutConflictChoice::keepEditing;
  MainPageController& page = open(putRecord(kElsewhere), v);
  ASSERT_TRUE(waitUntil([&] { return page.edit().isDirty(); })) << "the draft was not restored";
  const QString expected = QStringLiteral("draft:") + QString::fromUtf8(layout_edit_texts::kRestoreDraftMessage) +
                           QStringLiteral("\n\n") + QString::fromUtf8(layout_edit_texts::kDraftChangedPrefix) +
                           QString::fromUtf8(kElsewhereChanges) +
                           QString::fromUtf8(layout_edit_texts::kDraftChangedSuffix);
  ASSERT_EQ(v.asked, QStringList{expected});
  EXPECT_EQ(page.layout()->pages->at(0)->name, "Draft");

  EXPECT_FALSE(run(page.edit().persistLayout(true)));
  EXPECT_EQ(v.asked.value(1), conflictQuestion(kElsewhereChanges));
  EXPECT_EQ(storedNow(), kElsewhere) << "the tool's components stay";
  EXPECT_TRUE(page.edit().isDirty());
}

TEST_F(MainPageConflictTest, ADraftOverAnUnchangedLayoutAsksOnlyWhetherToRestore) {
  {
    FakeView v;
    MainPageController& page = open(putRecord(kStored), v);
    editUnsaved(page, QStringLiteral("Draft"));
    page.keepUnsavedAside();
    page.dispose();
  }
  run(LayoutStorage::flushAll());
  FakeView v;
  v.draftAnswer = true;
  MainPageController& page = open(putRecord(kStored), v);
  ASSERT_TRUE(waitUntil([&] { return page.edit().isDirty(); }));
  EXPECT_EQ(v.asked, QStringList{QStringLiteral("draft:") + QString::fromUtf8(layout_edit_texts::kRestoreDraftMessage)});
  EXPECT_TRUE(run(page.edit().persistLayout(true)));
  EXPECT_EQ(v.asked.size(), 1);
  EXPECT_EQ(Json::parse(storedNow().toStdString())["pages"][0]["name"], "Draft");
  EXPECT_FALSE(LayoutDrafts::exists(kDeviceId));
}

}  // namespace

}  // namespace main_page_conflict_test
}  // namespace brelo::kx7::main_page_test
