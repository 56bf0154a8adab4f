#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/custom_value_mapping_helpers.h"
#include "feature/devices/kx7/editor/property_panel/group_custom_value_mappings.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/button_group.h"

namespace brelo::kx7 {
namespace group_custom_value_mappings_test {

namespace {

// A layout with one page: the group's members a and b, a free button c.
// Command "shared" is the group's; `alsoUsedBy` binds another user to it.
std::shared_ptr<LayoutModel> layoutWith(const char* extraComponent, const char* extraGroup) {
  Json doc = Json::parse(R"({"version":"1.0.0","canvasWidth":400,"canvasHeight":300,
    "commands":[{"id":"shared","name":"S","type":"custom","protocol":"tcp","payload":"LVL {{level}}",
                 "payloadString":"LVL {{level}}"}],
    "pages":[{"id":"p","name":"P","canvasWidth":400,"canvasHeight":300,"components":[
      {"type":"button","id":"a","text":"A","x":0,"y":0,"width":50,"height":50,"commandId":"shared"},
      {"type":"button","id":"b","text":"B","x":60,"y":0,"width":50,"height":50}]}]})");
  if (*extraComponent) doc["pages"][0]["components"].push_back(Json::parse(extraComponent));
  if (*extraGroup) doc["buttonGroups"] = Json::array({Json::parse(extraGroup)});
  return std::shared_ptr<LayoutModel>(LayoutModel::fromJson(doc).release());
}

class GroupMappings : public ::testing::Test {
 protected:
  void show(std::shared_ptr<LayoutModel> layout, GroupChildType type = GroupChildType::button) {
    group = std::make_shared<ButtonGroup>("g", "G", std::make_shared<QStringList>(QStringList{"a", "b"}),
                                          "SET {{level}}", std::make_shared<IndexMappingList>(),
                                          std::make_shared<IndexMappingList>(), Protocol::tcp, QString("shared"));
    group->childType = type;
    group->labelTemplate = "L {{level}}";
    group->target = "{{level}}.local";
    group->customValueMappings = std::make_shared<Json>(Json{{"level", "5"}});
    in.group = group;
    in.layoutModel = layout;
    in.pageComponents = layout->pages->first()->components;
    in.onGroupUpdated = [this](const ButtonGroupPtr& g) {
      writes.push_back(g);
      group = g;
      in.group = g;
      state.setInputs(in);
    };
    state.setInputs(in);
    form().ensureFields();
  }
  GroupCustomValueMappingsForm form() { return GroupCustomValueMappingsForm(state); }
  std::optional<QString> rename(const char* from, const char* to) {
    state.controller(GroupCustomValueMappingsForm::nameKey("g", from))->edit(QString::fromUtf8(to));
    return form().commitRename(from);
  }
  QString sharedPayload() const { return *in.layoutModel->commands->first()->payloadString; }

  PropertyPanelState state;
  PropertyPanelInputs in;
  ButtonGroupPtr group;
  QList<ButtonGroupPtr> writes;
};

TEST_F(GroupMappings, AddSetAndRemoveWriteTheGroupsMap) {
  show(layoutWith("", ""));
  form().add();
  EXPECT_EQ(group->customValueMappings->dump(), R"({"level":"5","value1":""})");
  EXPECT_EQ(form().ensureFields(), QStringList({"level", "value1"}));
  form().setValue("value1", "x");
  EXPECT_EQ((*group->customValueMappings)["value1"], "x");
  form().remove("level");
  EXPECT_EQ(group->customValueMappings->dump(), R"({"value1":"x"})");
  EXPECT_FALSE(state.controller(GroupCustomValueMappingsForm::valueKey("g", "level")));
}

TEST_F(GroupMappings, RemovingARowWithATypedNameAppliesTheRenameFirst) {
  show(layoutWith("", ""));
  form().add();
  form().ensureFields();
  state.controller(GroupCustomValueMappingsForm::nameKey("g", "level"))->edit("gain");
  EXPECT_FALSE(form().remove("level"));
  EXPECT_EQ(group->customValueMappings->dump(), R"({"value1":""})");
  // The rename's rewrites stay: templates and the group's own command.
  EXPECT_EQ(group->commandTemplate, "SET {{gain}}");
  EXPECT_EQ(sharedPayload(), "LVL {{gain}}");
  EXPECT_FALSE(state.controller(GroupCustomValueMappingsForm::nameKey("g", "gain")));
  EXPECT_FALSE(state.controller(GroupCustomValueMappingsForm::nameKey("g", "level")));
}

TEST_F(GroupMappings, ARenameRewritesTheGroupsTemplatesAndItsOwnCommand) {
  show(layoutWith("", ""));
  EXPECT_FALSE(rename("level", " gain "));
  EXPECT_EQ(group->customValueMappings->dump(), R"({"gain":"5"})");
  EXPECT_EQ(group->commandTemplate, "SET {{gain}}");
  EXPECT_EQ(group->labelTemplate, "L {{gain}}");
  EXPECT_EQ(group->target, QString("{{gain}}.local"));
  EXPECT_EQ(sharedPayload(), "LVL {{gain}}");
  EXPECT_EQ(state.fieldText(GroupCustomValueMappingsForm::valueKey("g", "gain")), "5");
}

TEST_F(GroupMappings, ACommandUsedOutsideTheGroupIsLeftWithANotice) {
  const char* outsider = R"({"type":"button","id":"c","text":"C","x":0,"y":80,"width":50,"height":50,"commandId":"shared"})";
  const char* otherGroup = R"({"id":"h","name":"H","componentIds":[],"commandTemplate":"","indexMappings":[],
                               "protocol":"tcp","sharedCommandId":"shared"})";
  for (auto [component, second] : {std::pair{outsider, ""}, std::pair{"", otherGroup}}) {
    SCOPED_TRACE(component);
    show(layoutWith(component, second));
    const auto message = rename("level", "gain");
    EXPECT_EQ(message, QString::fromUtf8(custom_value_mapping_helpers::kSharedCommandsLeft));
    EXPECT_EQ(sharedPayload(), "LVL {{level}}");
    EXPECT_EQ(group->commandTemplate, "SET {{gain}}");  // the group's own templates all the same
  }
}

TEST_F(GroupMappings, SelectedValueIsRefusedOnlyForDropdownGroups) {
  show(layoutWith("", ""), GroupChildType::dropdown);
  EXPECT_EQ(rename("level", "selectedValue"),
            QString::fromUtf8(custom_value_mapping_helpers::kNameReserved));
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(state.fieldText(GroupCustomValueMappingsForm::nameKey("g", "level")), "level");
  show(layoutWith("", ""), GroupChildType::toggleButton);
  EXPECT_FALSE(rename("level", "selectedValue"));
  EXPECT_TRUE(group->customValueMappings->contains("selectedValue"));
}

}  // namespace
}  // namespace group_custom_value_mappings_test
}  // namespace brelo::kx7
