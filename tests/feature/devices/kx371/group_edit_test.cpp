// The mixer group editor's copy, name checks, ids, port dialog and save.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx371/group_edit_controller.h"
#include "feature/devices/kx371/groups.h"
#include "kx371_fixture.h"

namespace brelo::kx371 {
namespace group_edit_test {

namespace {

using namespace kx371_test;

TEST(Kx371GroupEdit, IdsAreTheSmallestFreeOnesAndSavingReplacesTheMap) {
  auto device = mixerFor(QStringLiteral("999.999.999.999"), "574");
  device->settings()["groups"]["5"] = Json{{"id", "5"}, {"name", "Stage"}, {"inputs", Json{1}}, {"outputs", Json{2}}};
  GroupEditController editor(device);
  ASSERT_EQ(editor.cards().size(), 2);
  EXPECT_EQ(editor.cards()[0].name, "All");
  editor.addGroup();
  editor.addGroup();
  EXPECT_EQ(editor.cards()[2].group["id"], 1);
  EXPECT_EQ(editor.cards()[3].name, "New Group 2");
  editor.deleteGroup(2);
  editor.addGroup();
  EXPECT_EQ(editor.cards().last().group["id"], 1);
  EXPECT_EQ(editor.cards().last().name, "New Group 1");
  editor.addGroup();
  EXPECT_EQ(editor.cards().last().group["id"], 3);  // 5 is taken by "Stage"
  editor.nameEdited(3, QStringLiteral("  Bar 2 "));
  editor.portsChanged(3, {3, 1}, {8});
  EXPECT_TRUE(editor.hasChanges());
  // Nothing reaches the settings document before the save.
  EXPECT_EQ(device->settings()["groups"].size(), 2u);
  const SaveOutcome saved = editor.save();
  EXPECT_EQ(saved.kind, SaveOutcome::Kind::saved);
  EXPECT_FALSE(editor.hasChanges());
  const Json& groups = device->settings()["groups"];
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups["1"]["name"], "Bar 2");
  EXPECT_EQ(groups["1"]["inputs"], (Json{1, 3}));
  EXPECT_EQ(groups["5"]["id"], "5");
  // Reset brings back the saved state.
  editor.portsChanged(1, {}, {});
  editor.reset();
  EXPECT_EQ(portList(editor.cards()[1].group, "inputs"), (QList<int>{1, 3}));
  // An unchanged port set changes nothing.
  editor.portsChanged(1, {1, 3}, {8});
  EXPECT_FALSE(editor.hasChanges());
}

TEST(Kx371GroupEdit, NameChecksMarkEveryOffendingCardAndStoreNothing) {
  auto device = mixerFor(QStringLiteral("999.999.999.999"), "574");
  GroupEditController editor(device);
  for (int i = 0; i < 4; ++i) editor.addGroup();
  const Json before = device->settings()["groups"];
  editor.nameEdited(1, QStringLiteral("Front"));
  editor.nameEdited(2, QStringLiteral(" front "));
  editor.nameEdited(3, QStringLiteral("FRONT"));
  editor.nameEdited(4, QStringLiteral("Bühne"));
  editor.nameEdited(0, QStringLiteral("  "));
  const SaveOutcome outcome = editor.save();
  EXPECT_EQ(outcome.kind, SaveOutcome::Kind::invalid);
  EXPECT_EQ(outcome.text, "Please correct the invalid inputs marked in red before saving.");
  EXPECT_EQ(editor.errorText(0), "Name cannot be empty");
  EXPECT_EQ(editor.errorText(1), "Name must be unique");
  EXPECT_EQ(editor.errorText(2), "Name must be unique");
  EXPECT_EQ(editor.errorText(3), "Name must be unique");
  EXPECT_EQ(editor.errorText(4), "Invalid characters in name");
  EXPECT_EQ(device->settings()["groups"], before);
  EXPECT_TRUE(editor.hasChanges());
  // Typing clears that card's mark only.
  editor.nameEdited(2, QStringLiteral("Back"));
  EXPECT_EQ(editor.errorText(2), "");
  EXPECT_EQ(editor.errorText(1), "Name must be unique");
  // A badly formed repeated name shows the format error; a name of letters, digits, _ - and spaces passes.
  editor.nameEdited(0, QStringLiteral("Main_1 - A"));
  editor.nameEdited(3, QStringLiteral("Back."));
  editor.nameEdited(4, QStringLiteral("back."));
  editor.save();
  EXPECT_EQ(editor.errorText(0), "");
  EXPECT_EQ(editor.errorText(4), "Invalid characters in name");
}

TEST(Kx371GroupEdit, CardLinesAndThePortDialog) {
  auto device = mixerFor(QStringLiteral("999.999.999.999"), "371");
  device->ports()["inputs"]["3"]["name"] = "";
  GroupEditController editor(device);
  EXPECT_EQ(editor.portNames({}, "inputs"), "None");
  EXPECT_EQ(editor.portNames({1, 3, 20}, "inputs"), "Input1, Input 3, ID 20?");
  const Json group{{"id", 2}, {"name", "Side"}, {"inputs", Json{2, 20, "x"}}, {"outputs", Json::array()}};
  GroupPortsSelection selection(*device, group);
  EXPECT_EQ(selection.available("inputs").size(), 16);
  EXPECT_EQ(selection.available("inputs")[2].title, "Input 3");
  EXPECT_EQ(selection.selected("inputs"), (QSet<int>{2, 20}));
  selection.selectAll("inputs");
  EXPECT_EQ(selection.selected("inputs").size(), 16);
  EXPECT_FALSE(selection.selected("inputs").contains(20));
  selection.selectNone("outputs");
  selection.setTicked("outputs", 4, true);
  EXPECT_EQ(selection.selected("outputs"), (QSet<int>{4}));
}

TEST(Kx371GroupEdit, AnEmptyGridAddsTheAllGroupWithIdZero) {
  auto device = mixerFor(QStringLiteral("999.999.999.999"), "574");
  device->settings().erase("groups");
  GroupEditController editor(device);
  EXPECT_TRUE(editor.cards().isEmpty());
  EXPECT_TRUE(device->settings()["groups"].is_object());
  editor.addGroup();
  EXPECT_EQ(editor.cards()[0].group["id"], 0);
  EXPECT_EQ(editor.cards()[0].group["inputs"], (Json{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(editor.save().kind, SaveOutcome::Kind::saved);
  EXPECT_EQ(device->settings()["groups"]["0"]["name"], "All");
}

}  // namespace
}  // namespace group_edit_test
}  // namespace brelo::kx371
