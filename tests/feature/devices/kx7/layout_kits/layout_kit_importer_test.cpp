#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_importer.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "kit_test_util.h"

namespace brelo::kx7 {
namespace layout_kit_importer_test {

// Named, not anonymous: unity builds put several test files in one unit.
namespace kit_import_test {

using kittest::J;
using kittest::kit;
using kittest::readKit;

const QString kAddress = QStringLiteral("127.0.0.1");

std::unique_ptr<LayoutModel> layoutWith(const std::string& members = {}, const std::string& components = "[]") {
  std::string text = R"({"version":"1.0.0","name":"L","pages":[{"id":"p","name":"P","canvasWidth":1920,"components":)" +
                     components + R"(}],"commands":[])";
  if (!members.empty()) text += "," + members;
  return LayoutModel::fromJson(J(text + "}"));
}

constexpr const char* kCommands =
    R"([{"id":"on","name":"On","hex":"01"},{"id":"off","name":"Off","kind":"telnet_line","line":"OFF"},)"
    R"({"id":"st","name":"Status","kind":"http_get","path":"/status"}])";
constexpr const char* kSlices =
    R"([{"id":"power","commandIds":["on","off"],"grid":{"columns":3,"width":100,"height":50,"hGap":10,"vGap":10}},)"
    R"({"id":"info","commandIds":["st"],"grid":{"columns":3,"width":100,"height":50,"hGap":10,"vGap":10}}])";
constexpr const char* kModes =
    R"("folder":{"name":"Projector"},"supportedImports":{"modes":{"minimal":{"enabled":true,"sliceIds":["power"]},)"
    R"("full":{"enabled":true},"custom":{"enabled":true,"sliceIds":["power","info"]}}})";

LayoutKitDefinitionPtr projectorKit() { return readKit(kit(kCommands, kSlices, kModes)); }

LayoutKitImportOutcome run(LayoutModel& layout, const LayoutKitDefinition& def, LayoutKitImportDestination dest,
                           LayoutKitImportMode mode = LayoutKitImportMode::minimal, const QString& page = "p",
                           const std::optional<QStringList>& custom = std::nullopt) {
  return LayoutKitImporter::importAtomically(layout, kAddress, def, mode, dest, page, custom);
}

TEST(LayoutKitImporter, LibraryOnlyNeedsNoPage) {
  auto layout = layoutWith();
  auto def = projectorKit();
  auto out = run(*layout, *def, LayoutKitImportDestination::libraryOnly, LayoutKitImportMode::minimal, "nope");
  EXPECT_EQ(out.commandCount, 3);
  EXPECT_EQ(out.componentCount, 0);
  EXPECT_EQ(out.groupCount, 0);
  EXPECT_EQ(out.folderName, QStringLiteral("Projector"));
  ASSERT_EQ(layout->commandFolders->size(), 1);
  const QString folderId = layout->commandFolders->first()->id;
  QStringList order{QStringLiteral("f:") + folderId};
  for (const auto& c : *layout->commands) {
    EXPECT_EQ(c->folderId, folderId);
    EXPECT_EQ(c->layoutKitId, QStringLiteral("k"));
    EXPECT_EQ(c->layoutKitFingerprint, LayoutKitProvenance::fingerprintCommand(*c));
    order.push_back(QStringLiteral("c:") + c->id);
  }
  EXPECT_EQ(layout->commands->at(1)->layoutKitTemplateId, QStringLiteral("off"));
  EXPECT_EQ(*layout->commandOrder, order);
  EXPECT_TRUE(layout->pages->first()->components.isEmpty());
}

TEST(LayoutKitImporter, FolderAndCommandEntriesGoToTheEndOfTheOrder) {
  auto layout = layoutWith(R"("commandFolders":[{"id":"u","name":"Mine"}],"commandOrder":["f:u"])");
  auto def = projectorKit();
  run(*layout, *def, LayoutKitImportDestination::canvasAndLibrary);
  const QStringList& order = *layout->commandOrder;
  ASSERT_EQ(order.size(), 5);
  EXPECT_EQ(order[0], QStringLiteral("f:u"));
  EXPECT_EQ(order[1], QStringLiteral("f:") + layout->commandFolders->last()->id);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(order[i + 2], QStringLiteral("c:") + layout->commands->at(i)->id);
}

TEST(LayoutKitImporter, CanvasOnlyPlacesUnboundControlsAndAddsNothing) {
  auto layout = layoutWith(R"("commandFolders":[{"id":"u","name":"Projector"}])");
  auto def = projectorKit();
  auto out = run(*layout, *def, LayoutKitImportDestination::canvasOnly);
  EXPECT_EQ(out.commandCount, 0);
  EXPECT_EQ(out.folderName, QStringLiteral("Projector"));
  EXPECT_EQ(layout->commandFolders->size(), 1);
  EXPECT_TRUE(layout->commands->isEmpty());
  EXPECT_EQ(out.componentCount, 2);
  EXPECT_EQ(out.groupCount, 1);
  for (const auto& c : layout->pages->first()->components) {
    auto b = std::dynamic_pointer_cast<ButtonComponent>(c);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->overrideCommandId.has_value());
    EXPECT_FALSE(b->commandId.has_value());
  }
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(layout->pages->first()->components[1])->text, QStringLiteral("Off"));
}

TEST(LayoutKitImporter, FolderNamesGetTheNextFreeNumber) {
  auto layout = layoutWith(R"x("commandFolders":[{"id":"a","name":"Projector"},{"id":"b","name":"Projector (2)"}])x");
  auto def = projectorKit();
  EXPECT_EQ(run(*layout, *def, LayoutKitImportDestination::libraryOnly).folderName, QStringLiteral("Projector (3)"));
}

TEST(LayoutKitImporter, ModesChooseOnlyThePlacedSlices) {
  struct Case {
    LayoutKitImportMode mode;
    std::optional<QStringList> custom;
    int components;
  };
  const Case cases[] = {
      {LayoutKitImportMode::minimal, std::nullopt, 2},
      {LayoutKitImportMode::full, std::nullopt, 3},
      {LayoutKitImportMode::custom, QStringList{QStringLiteral("info"), QStringLiteral("other")}, 1},
      {LayoutKitImportMode::custom, QStringList{}, 0},
  };
  auto def = projectorKit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    auto layout = layoutWith();
    auto out = run(*layout, *def, LayoutKitImportDestination::canvasAndLibrary, c.mode, "p", c.custom);
    EXPECT_EQ(out.commandCount, 3);
    EXPECT_EQ(out.componentCount, c.components);
    EXPECT_EQ(layout->pages->first()->components.size(), c.components);
  }
}

TEST(LayoutKitImporter, ControlsAreBoundToTheirImportedCommands) {
  auto layout = layoutWith();
  auto def = projectorKit();
  run(*layout, *def, LayoutKitImportDestination::canvasAndLibrary);
  const auto& comps = layout->pages->first()->components;
  ASSERT_EQ(comps.size(), 2);
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(comps[0])->overrideCommandId, layout->commands->at(0)->id);
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(comps[1])->overrideCommandId, layout->commands->at(1)->id);
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(comps[0])->backgroundColor, kKitThemeBackground);
}

TEST(LayoutKitImporter, PreflightRenamesRepeatedTemplateIds) {
  auto def = readKit(kit(R"([{"id":"a","name":"A","hex":"01"},{"id":"a","name":"A2","hex":"02"}])",
                         R"([{"id":"s","commandIds":["a","a"]}])"));
  LayoutKitPreflightOutcome pre = LayoutKitImporter::preflight(def);
  EXPECT_TRUE(pre.hadAutoRename);
  ASSERT_EQ(pre.definition->commands.size(), 2);
  EXPECT_NE(pre.definition->commands[0].id, pre.definition->commands[1].id);
  auto layout = layoutWith();
  auto out = run(*layout, *pre.definition, LayoutKitImportDestination::canvasAndLibrary);
  EXPECT_EQ(out.commandCount, 2);
  EXPECT_FALSE(LayoutKitImporter::preflight(projectorKit()).hadAutoRename);
}

TEST(LayoutKitImporter, FailuresLeaveTheLayoutAsItWas) {
  const auto nullToggle = readKit(kit(kCommands,
                                      R"([{"id":"pw","cell":"toggle","commandIds":[null,null],)"
                                      R"("stateLabels":["Off","On"],"stateValues":["0","1"]}])"));
  ASSERT_NO_THROW(LayoutKitImporter::preflight(nullToggle));
  struct Case {
    const char* name;
    LayoutKitDefinitionPtr def;
    QString page;
    const char* message;
  };
  const Case cases[] = {
      {"toggle without commands", nullToggle, "p", "Toggle slice \"pw\" needs at least one command."},
      {"missing page", projectorKit(), "gone", "Page \"gone\" does not exist in this layout."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layout = layoutWith(R"("commandFolders":[{"id":"u","name":"Mine"}],"commandOrder":["f:u"])");
    layout->lastModifiedEpochMs = 1000;
    const std::string before = jsonEncodeUtf8(layout->toJson());
    try {
      run(*layout, *c.def, LayoutKitImportDestination::canvasAndLibrary, LayoutKitImportMode::minimal, c.page);
      ADD_FAILURE() << "no error";
    } catch (const LayoutKitValidationException& e) {
      EXPECT_EQ(e.message().toStdString(), c.message);
    }
    EXPECT_EQ(jsonEncodeUtf8(layout->toJson()), before);
    EXPECT_EQ(layout->lastModifiedEpochMs, 1000);
  }
  // A successful import raises the epoch.
  auto layout = layoutWith();
  layout->lastModifiedEpochMs = 1000;
  run(*layout, *projectorKit(), LayoutKitImportDestination::libraryOnly);
  EXPECT_GT(layout->lastModifiedEpochMs, 1000);
}

// Ids go into the messages as they are: one that holds "%1" does not take
// the place of the next placeholder.
TEST(LayoutKitImporter, MessagesKeepIdsThatHoldPlaceholders) {
  // A slice naming a command the kit lacks: only a definition that skipped
  // the preflight gets this far.
  const auto def = readKit(kit(kCommands, R"([{"id":"%1 power","commandIds":["on","%2"]}])"));
  struct Case {
    const char* name;
    LayoutKitImportDestination destination;
    const char* message;
  };
  const Case cases[] = {
      {"with the library", LayoutKitImportDestination::canvasAndLibrary,
       "Slice \"%1 power\" references missing command \"%2\" after remap."},
      {"canvas only", LayoutKitImportDestination::canvasOnly, "Slice \"%1 power\" references missing kit command \"%2\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layout = layoutWith();
    try {
      run(*layout, *def, c.destination, LayoutKitImportMode::full);
      ADD_FAILURE() << "no error";
    } catch (const LayoutKitValidationException& e) {
      EXPECT_EQ(e.message().toStdString(), c.message);
    }
  }
}

TEST(LayoutKitImporter, AFailureAfterAGridSeededASharedVariableLeavesItsValue) {
  auto def = readKit(kit(kCommands, R"([{"id":"pick","cell":"dropdown","commandIds":["on"],"sharedVariableId":"sv",)"
                                    R"("dropdownOptions":["A","B"]},{"id":"pw","cell":"toggle","commandIds":[null,null],)"
                                    R"("stateLabels":["Off","On"],"stateValues":["0","1"]}])"));
  auto layout = layoutWith(R"("variables":[{"id":"sv","name":"sv","type":"string","value":"Q"}])");
  const LayoutVariablePtr sv = layout->variables->first();
  EXPECT_THROW(run(*layout, *def, LayoutKitImportDestination::canvasAndLibrary), LayoutKitValidationException);
  EXPECT_EQ(*sv->value(), Json("Q"));
  EXPECT_EQ(layout->variables->first(), sv);
  EXPECT_TRUE(layout->pages->first()->components.isEmpty());
}

TEST(LayoutKitImporter, ToggleSliceBindsItsStates) {
  auto def = readKit(kit(kCommands, R"([{"id":"pw","cell":"toggle","commandIds":["on",null],)"
                                    R"("stateLabels":["On","Off"],"stateValues":["1","0"],"pressAndHold":true}])"));
  auto layout = layoutWith();
  auto out = run(*layout, *def, LayoutKitImportDestination::canvasAndLibrary);
  EXPECT_EQ(out.componentCount, 1);
  auto t = std::dynamic_pointer_cast<ToggleButtonComponent>(layout->pages->first()->components.first());
  ASSERT_NE(t, nullptr);
  const QList<std::optional<QString>> edges{layout->commands->first()->id, std::nullopt};
  EXPECT_EQ(t->commandIdsOnEdge, edges);
  EXPECT_EQ(t->stateLabels, (QStringList{QStringLiteral("On"), QStringLiteral("Off")}));
  EXPECT_TRUE(t->pressAndHold);
}

TEST(LayoutKitImporter, AutoPlacementWalksRightThenDown) {
  auto page = std::make_shared<OperationPage>(QStringLiteral("p"), QStringLiteral("P"), QList<ComponentPtr>{}, 1920);
  LayoutKitGridSpec grid;
  grid.columns = 3;
  grid.width = 100;
  grid.height = 50;
  grid.hGap = 10;
  grid.vGap = 10;
  LayoutKitOrigin first = LayoutKitImporter::_autoPlaceOrigin(3, {}, grid, *page);
  EXPECT_EQ(first.x, 12);
  EXPECT_EQ(first.y, 12);
  LayoutKitOrigin second = LayoutKitImporter::_autoPlaceOrigin(3, {{12, 12, 332, 62}}, grid, *page);
  EXPECT_EQ(second.x, 364);
  EXPECT_EQ(second.y, 12);

  // No room to the right: back to 12 and down by the grid's height plus 24.
  page->canvasWidth = 700;
  LayoutKitOrigin wrapped = LayoutKitImporter::_autoPlaceOrigin(3, {{12, 12, 332, 62}, {364, 12, 684, 62}}, grid, *page);
  EXPECT_EQ(wrapped.x, 12);
  EXPECT_EQ(wrapped.y, 12 + 50 + 24);

  // Touching edges do not overlap.
  LayoutKitOrigin touching = LayoutKitImporter::_autoPlaceOrigin(3, {{332, 12, 400, 62}}, grid, *page);
  EXPECT_EQ(touching.x, 12);
}

TEST(LayoutKitImporter, TwoSlicesWithoutOriginSitSideBySide) {
  auto layout = layoutWith();
  auto def = projectorKit();
  run(*layout, *def, LayoutKitImportDestination::canvasAndLibrary, LayoutKitImportMode::full);
  const auto& comps = layout->pages->first()->components;
  ASSERT_EQ(comps.size(), 3);
  EXPECT_EQ(comps[0]->x, 12);
  EXPECT_EQ(comps[2]->x, 364);
  EXPECT_EQ(comps[2]->y, 12);
}

TEST(LayoutKitImporter, ExplicitOriginIgnoresObstacles) {
  auto def = readKit(kit(kCommands, R"([{"id":"s","commandIds":["on"],"origin":{"x":5,"y":6}}])"));
  auto layout = layoutWith({}, R"([{"type":"text","id":"t","text":"x","x":0,"y":0,"width":300,"height":300}])");
  run(*layout, *def, LayoutKitImportDestination::canvasAndLibrary);
  const auto& comps = layout->pages->first()->components;
  ASSERT_EQ(comps.size(), 2);
  EXPECT_EQ(comps[1]->x, 5);
  EXPECT_EQ(comps[1]->y, 6);
}

TEST(LayoutKitImporter, ImportSaveReloadClassifiesAsManaged) {
  auto layout = layoutWith();
  auto def = projectorKit();
  run(*layout, *def, LayoutKitImportDestination::canvasAndLibrary);
  auto reloaded = LayoutModel::fromJson(J(jsonEncodeUtf8(layout->toJson())));
  const auto expected = LayoutKitProvenance::expectedFingerprints(*def, kAddress);
  ASSERT_EQ(reloaded->commands->size(), 3);
  for (const auto& c : *reloaded->commands) {
    EXPECT_EQ(LayoutKitProvenance::classify(*c, def->id, expected), LayoutKitCommandRelation::managed)
        << c->layoutKitTemplateId->toStdString();
  }
}

}  // namespace kit_import_test
}  // namespace layout_kit_importer_test
}  // namespace brelo::kx7
