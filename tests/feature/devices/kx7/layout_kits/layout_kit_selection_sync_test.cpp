#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_importer.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "feature/devices/kx7/layout_kits/layout_kit_selection_sync.h"
#include "kit_test_util.h"

namespace brelo::kx7 {
namespace layout_kit_selection_sync_test {

// Named, not anonymous: unity builds put several test files in one unit.
namespace kit_sync_test {

using kittest::J;
using kittest::kit;
using kittest::readKit;

const QString kAddress = QStringLiteral("127.0.0.1");
const QString kAsset = QStringLiteral("source/json/-2_layout_kits/abc.json");

LayoutKitDefinitionPtr abcKit() {
  return readKit(kit(R"([{"id":"A","name":"Alpha","hex":"01"},{"id":"B","name":"Beta","hex":"02"},)"
                     R"({"id":"C","name":"Gamma","hex":"03"}])",
                     R"([{"id":"s","commandIds":["A","B","C"]}])", R"("folder":{"name":"Projector"})"));
}

std::unique_ptr<LayoutModel> layoutWith(const std::string& members = {}) {
  std::string text = R"({"version":"1.0.0","name":"L","pages":[{"id":"p","name":"P","components":[]}],"commands":[])";
  if (!members.empty()) text += "," + members;
  return LayoutModel::fromJson(J(text + "}"));
}

// The layout with every kit command imported unchanged (library only).
std::unique_ptr<LayoutModel> imported(const LayoutKitDefinition& def, const std::string& members = {}) {
  auto layout = layoutWith(members);
  LayoutKitImporter::importAtomically(*layout, kAddress, def, LayoutKitImportMode::minimal,
                                      LayoutKitImportDestination::libraryOnly, {});
  return layout;
}

LayoutCommandPtr commandOf(const LayoutModel& m, const QString& templateId) {
  for (const auto& c : *m.commands) {
    if (c->layoutKitTemplateId == templateId) return c;
  }
  return nullptr;
}

QStringList templatesOf(const LayoutModel& m) {
  QStringList out;
  for (const auto& c : *m.commands) out.push_back(c->layoutKitTemplateId.value_or(QStringLiteral("-")));
  return out;
}

LayoutKitSelectionSyncResult sync(LayoutModel& m, const LayoutKitDefinition& def, const QStringList& selected,
                                  const QStringList& packs = {}) {
  return LayoutKitSelectionSync::apply(kAsset, kAddress, def, 3, m, packs, selected);
}

void useFromAButton(LayoutModel& m, const QString& commandId) {
  auto page = m.pages->first();
  Json button = J(R"({"type":"button","id":"b1","x":0,"y":0,"width":10,"height":10})");
  button["commandId"] = commandId;
  page->components.push_back(createComponentFromJson(button));
}

TEST(LayoutKitSelectionSync, DeselectedUnusedCommandGoesWithItsOrderEntry) {
  auto def = abcKit();
  auto m = imported(*def);
  const QString bId = commandOf(*m, "B")->id;
  auto r = sync(*m, *def, {"A", "C"});
  EXPECT_EQ(r.removed, 1);
  EXPECT_EQ(r.added, 0);
  EXPECT_EQ(templatesOf(*m), (QStringList{"A", "C"}));
  EXPECT_FALSE(m->commandOrder->contains(QStringLiteral("c:") + bId));
  auto membership = LayoutKitProvenance::membershipFor(*m, "k");
  ASSERT_TRUE(membership);
  EXPECT_EQ(membership->selectedTemplateIds, (QStringList{"A", "C"}));
  EXPECT_EQ(membership->kitVersion, 3);
  EXPECT_EQ(membership->asset, kAsset);
}

// Every way a layout can use a command keeps the deselected kit command.
TEST(LayoutKitSelectionSync, UsedCommandsStayAndAreListed) {
  struct Case {
    const char* name;
    std::function<void(LayoutModel&, const QString&)> use;
  };
  const auto component = [](const std::string& json) {
    return [json](LayoutModel& m, const QString& id) {
      std::string text = json;
      text.replace(text.find("@"), 1, id.toStdString());
      m.pages->first()->components.push_back(createComponentFromJson(J(text)));
    };
  };
  const Case cases[] = {
      {"button", component(R"({"type":"button","id":"x","x":0,"y":0,"width":9,"height":9,"commandId":"@"})")},
      {"toggle group select",
       component(R"({"type":"toggleGroup","id":"x","x":0,"y":0,"width":9,"height":9,"labels":["a","b"],)"
                 R"("stateValues":["0","1"],"selectCommandIds":[null,"@"]})")},
      {"popup item", component(R"({"type":"popupMenu","id":"x","x":0,"y":0,"width":9,"height":9,)"
                               R"("items":[{"label":"Go","commandId":"@"}]})")},
      {"stream tap", component(R"({"type":"rtsp","id":"x","x":0,"y":0,"width":9,"height":9,"url":"rtsp://127.0.0.1/s",)"
                               R"("tapActions":[{"label":"Go","commandId":"@"}]})")},
      {"re-login command",
       [](LayoutModel& m, const QString& id) {
         auto own = std::make_shared<LayoutCommand>();
         own->id = QStringLiteral("mine");
         own->name = QStringLiteral("Mine");
         own->reauthCommandId = id;
         m.commands->push_back(own);
       }},
  };
  auto def = abcKit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = imported(*def);
    const LayoutCommandPtr b = commandOf(*m, "B");
    c.use(*m, b->id);
    auto r = sync(*m, *def, {"A", "C"});
    EXPECT_EQ(r.removed, 0);
    EXPECT_EQ(r.keptReferenced, QStringList{QStringLiteral("Beta (B)")});
    EXPECT_NE(commandOf(*m, "B"), nullptr);
    EXPECT_EQ(LayoutKitProvenance::membershipFor(*m, "k")->selectedTemplateIds, (QStringList{"A", "B", "C"}));
  }
}

TEST(LayoutKitSelectionSync, ForkedCommandsAreKeptAndNotAddedAgain) {
  auto def = abcKit();
  auto m = imported(*def);
  LayoutCommandPtr a = commandOf(*m, "A");
  a->payload = QStringLiteral("FF");
  for (const QStringList& selected : {QStringList{"B", "C"}, QStringList{"A", "B", "C"}}) {
    auto r = sync(*m, *def, selected);
    EXPECT_EQ(r.forksKept, 1);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(m->commands->count(a), 1);
    EXPECT_EQ(templatesOf(*m).count(QStringLiteral("A")), 1);
  }
}

TEST(LayoutKitSelectionSync, SurplusCopiesGoUnlessUsed) {
  auto def = abcKit();
  auto m = imported(*def);
  LayoutCommandPtr a = commandOf(*m, "A");
  for (const char* id : {"copy1", "copy2"}) {
    auto copy = LayoutCommand::fromJson(a->toJson());
    copy->id = QString::fromUtf8(id);
    m->commands->push_back(copy);
  }
  useFromAButton(*m, QStringLiteral("copy2"));
  auto r = sync(*m, *def, {"A", "B", "C"});
  EXPECT_EQ(r.removed, 1);
  EXPECT_TRUE(r.keptReferenced.isEmpty());
  QStringList ids;
  for (const auto& c : *m->commands) ids.push_back(c->id);
  EXPECT_FALSE(ids.contains(QStringLiteral("copy1")));
  EXPECT_TRUE(ids.contains(QStringLiteral("copy2")));
}

TEST(LayoutKitSelectionSync, NewFolderWhenNoneFits) {
  auto def = abcKit();
  auto m = layoutWith(R"("commandFolders":[{"id":"u","name":"Mine"}],"commandOrder":["f:u"])");
  auto r = sync(*m, *def, {"B"});
  EXPECT_EQ(r.added, 1);
  EXPECT_EQ(r.folderName, QStringLiteral("Projector"));
  ASSERT_EQ(m->commandFolders->size(), 2);
  const CommandFolderPtr folder = m->commandFolders->last();
  EXPECT_EQ(folder->name, QStringLiteral("Projector"));
  EXPECT_TRUE(folder->id.startsWith(QLatin1String("kit_")));
  const LayoutCommandPtr b = m->commands->first();
  EXPECT_TRUE(b->id.startsWith(QLatin1String("kit_")));
  EXPECT_EQ(b->folderId, folder->id);
  EXPECT_EQ(*m->commandOrder, (QStringList{"f:u", QStringLiteral("f:") + folder->id, QStringLiteral("c:") + b->id}));
  // The command is managed: saved and read back it still matches the kit.
  auto reloaded = LayoutModel::fromJson(J(jsonEncodeUtf8(m->toJson())));
  EXPECT_EQ(LayoutKitProvenance::classify(*reloaded->commands->first(), "k",
                                          LayoutKitProvenance::expectedFingerprints(*def, kAddress)),
            LayoutKitCommandRelation::managed);
}

TEST(LayoutKitSelectionSync, FolderNamedLikeTheKitIsReused) {
  for (const char* name : {"Projector", "Projector (2)"}) {
    SCOPED_TRACE(name);
    auto def = abcKit();
    auto m = layoutWith(std::string(R"("commandFolders":[{"id":"u","name":")") + name + R"("}])");
    auto r = sync(*m, *def, {"A"});
    EXPECT_EQ(m->commandFolders->size(), 1);
    EXPECT_EQ(m->commands->first()->folderId, QStringLiteral("u"));
    EXPECT_EQ(r.folderName, QString::fromUtf8(name));
  }
}

TEST(LayoutKitSelectionSync, EmptySelectionRemovesEverythingAndTheKitFolder) {
  auto def = abcKit();
  auto m = imported(*def);
  const QString folderId = m->commandFolders->first()->id;
  auto r = sync(*m, *def, {});
  EXPECT_EQ(r.removed, 3);
  EXPECT_TRUE(m->commands->isEmpty());
  EXPECT_TRUE(m->commandFolders->isEmpty());
  EXPECT_FALSE(m->commandOrder->contains(QStringLiteral("f:") + folderId));
}

TEST(LayoutKitSelectionSync, AFolderOfTheUsersCommandsIsNeverPruned) {
  auto def = abcKit();
  auto m = layoutWith(R"("commandFolders":[{"id":"u","name":"Projector"}],"commands":[{"id":"own","name":"Own",)"
                      R"("type":"custom","protocol":"tcp","folderId":"u"}],"commandOrder":["f:u","c:own"])");
  sync(*m, *def, {});
  ASSERT_EQ(m->commandFolders->size(), 1);
  EXPECT_EQ(m->commandFolders->first()->id, QStringLiteral("u"));
  EXPECT_EQ(*m->commandOrder, (QStringList{"f:u", "c:own"}));
}

// Every empty folder named after the kit goes, whether or not it held the
// kit's commands before this sync; other empty folders stay.
TEST(LayoutKitSelectionSync, EveryEmptyFolderNamedAfterTheKitIsPruned) {
  auto def = abcKit();
  auto m = imported(*def);
  const QString kitFolder = m->commandFolders->first()->id;
  // Beside the kit's folder: two empty ones named like it, one that is not.
  for (const auto& [id, name] : {std::pair{"e1", "Projector"}, std::pair{"e2", "Projector (2)"},
                                 std::pair{"e3", "Projector 2"}, std::pair{"e4", "Projectors"}}) {
    m->commandFolders->push_back(std::make_shared<CommandFolder>(QString::fromLatin1(id), QString::fromLatin1(name)));
    m->commandOrder->push_back(QStringLiteral("f:") + QString::fromLatin1(id));
  }
  // Keeping the kit's commands keeps their folder; the empty look-alikes go.
  sync(*m, *def, {"A", "B", "C"});
  QStringList ids;
  for (const CommandFolderPtr& f : *m->commandFolders) ids << f->id;
  EXPECT_EQ(ids, (QStringList{kitFolder, "e3", "e4"}));
  EXPECT_FALSE(m->commandOrder->contains(QStringLiteral("f:e1")));
  EXPECT_FALSE(m->commandOrder->contains(QStringLiteral("f:e2")));
  EXPECT_TRUE(m->commandOrder->contains(QStringLiteral("f:e3")));

  // A layout that never held the kit: its empty folder named like it goes too.
  auto fresh = layoutWith(R"("commandFolders":[{"id":"u","name":"Projector"}],"commandOrder":["f:u"])");
  sync(*fresh, *def, {});
  EXPECT_TRUE(fresh->commandFolders->isEmpty());
  EXPECT_TRUE(fresh->commandOrder->isEmpty());
}

TEST(LayoutKitSelectionSync, NothingToDoStillWritesASortedMembership) {
  auto def = abcKit();
  auto m = imported(*def);
  auto r = sync(*m, *def, {"C", "A", "B", "zz"}, {"p2", "p1"});
  EXPECT_EQ(r.added, 0);
  EXPECT_EQ(r.removed, 0);
  EXPECT_EQ(r.folderName, QStringLiteral("Projector"));
  auto membership = LayoutKitProvenance::membershipFor(*m, "k");
  EXPECT_EQ(membership->selectedTemplateIds, (QStringList{"A", "B", "C", "zz"}));
  EXPECT_EQ(membership->selectedPackIds, (QStringList{"p1", "p2"}));
}

TEST(LayoutKitSelectionSync, AFailedExpansionLeavesTheLayoutAsItWas) {
  auto def = readKit(kit(R"([{"id":"A","name":"Alpha","hex":"01"},{"id":"bad","name":"Bad","full":{"port":"x"}}])",
                         R"([{"id":"s","commandIds":["A"]}])"));
  auto m = layoutWith(R"("commandFolders":[{"id":"u","name":"Mine"}],"commandOrder":["f:u"])");
  const std::string before = jsonEncodeUtf8(m->toJson());
  EXPECT_ANY_THROW(sync(*m, *def, {"A", "bad"}));
  EXPECT_EQ(jsonEncodeUtf8(m->toJson()), before);
}

}  // namespace kit_sync_test
}  // namespace layout_kit_selection_sync_test
}  // namespace brelo::kx7
