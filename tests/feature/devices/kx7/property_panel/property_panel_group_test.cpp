#include <gtest/gtest.h>

#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {
namespace property_panel_group_test {

namespace {

class PanelGroup : public ::testing::Test {
 protected:
  void show(QList<ComponentPtr> members) {
    QStringList ids;
    for (const auto& m : members) ids.push_back(m->id);
    group = std::make_shared<ButtonGroup>("g", "Inputs", std::make_shared<QStringList>(ids), QString(),
                                          std::make_shared<IndexMappingList>(), std::make_shared<IndexMappingList>(),
                                          Protocol::tcp, std::nullopt);
    PropertyPanelInputs in;
    in.group = group;
    in.pageComponents = members;
    in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    in.onComponentsUpdated = [this](const QList<ComponentPtr>& list) { batches.push_back(list); };
    in.onGroupUpdated = [this](const ButtonGroupPtr& g) { groups.push_back(g); };
    state.setInputs(in);
    state.ensureGroupControllers();
  }
  void type(const char* key, const char* text) { state.controller(key)->edit(QString::fromUtf8(text)); }

  PropertyPanelState state;
  ButtonGroupPtr group;
  QList<QList<ComponentPtr>> batches;
  QList<ButtonGroupPtr> groups;
};

TEST_F(PanelGroup, FieldsAreSeededFromTheMemberBoundsAndName) {
  show({std::make_shared<ButtonComponent>("a", "A", 10, 20, 100, 50),
        std::make_shared<ButtonComponent>("b", "B", 150, 5, 40, 30)});
  EXPECT_EQ(state.fieldText("group_x"), "10");
  EXPECT_EQ(state.fieldText("group_width"), "180");
  EXPECT_EQ(state.fieldText("group_height"), "65");
  EXPECT_EQ(state.fieldText("group_name"), "Inputs");
}

TEST_F(PanelGroup, ScalingKeepsTheLeftEdgeAndScalesDistances) {
  show({std::make_shared<ButtonComponent>("a", "A", 0, 0, 50, 50), std::make_shared<ButtonComponent>("b", "B", 50, 0, 50, 50)});
  type("group_width", "200");
  state.commitGroupSizeFromControllers();
  ASSERT_EQ(batches.size(), 1);
  EXPECT_DOUBLE_EQ(batches[0][0]->x, 0);
  EXPECT_DOUBLE_EQ(batches[0][0]->width, 100);
  EXPECT_DOUBLE_EQ(batches[0][1]->x, 100);
  EXPECT_DOUBLE_EQ(batches[0][1]->height, 50);
}

TEST_F(PanelGroup, MovingAGroupMovesEveryMemberType) {
  auto text = std::make_shared<TextComponent>("t", "T", 10, 10, 40, 20);
  auto image = std::make_shared<ImageComponent>("i", 60, 10, 40, 40, QString(), false);
  auto radio = std::make_shared<RadioGroupComponent>("r", 10, 60, 40, 40, QStringList{"a"}, QString());
  auto dropdown = std::make_shared<DropdownComponent>("d", 60, 60, 40, 40, QStringList{"x"});
  dropdown->displayLabels = QStringList{"X"};
  show({text, image, radio, dropdown});
  type("group_y", "110");
  state.commitGroupPositionFromControllers();
  ASSERT_EQ(batches.size(), 1);
  ASSERT_EQ(batches[0].size(), 4);
  const double expectedY[] = {110, 110, 160, 160};
  const double expectedX[] = {10, 60, 10, 60};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(batches[0][i]->type.toStdString());
    EXPECT_DOUBLE_EQ(batches[0][i]->y, expectedY[i]);
    EXPECT_DOUBLE_EQ(batches[0][i]->x, expectedX[i]);
  }
  EXPECT_EQ(std::dynamic_pointer_cast<DropdownComponent>(batches[0][3])->displayLabels, QStringList{"X"});
}

TEST_F(PanelGroup, UnchangedOrUnusableTextMovesNothing) {
  show({std::make_shared<ButtonComponent>("a", "A", 10, 20, 100, 50)});
  for (const char* text : {"10", "abc", "NaN", "Infinity"}) {
    type("group_x", text);
    state.commitGroupPositionFromControllers();
  }
  for (const char* text : {"0", "-40", "Infinity"}) {
    type("group_width", text);
    state.commitGroupSizeFromControllers();
  }
  EXPECT_TRUE(batches.isEmpty());
}

TEST_F(PanelGroup, EnterKeepsTheNameAsTypedAndSaveTrimsIt) {
  show({std::make_shared<ButtonComponent>("a", "A", 0, 0, 10, 10)});
  type("group_name", "  Sources ");
  state.updateGroupName(state.fieldText("group_name"));
  EXPECT_TRUE(state.saveGroupEdits());
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0]->name, "  Sources ");
  EXPECT_EQ(groups[1]->name, "Sources");
  EXPECT_EQ(group->name, "Inputs");  // the shown group is never changed in place
}

TEST(PanelDialogTexts, NameTheGroupTheCountAndTheComponent) {
  EXPECT_EQ(deleteGroupDialogMessage("Inputs", 3),
            "Are you sure you want to delete the group \"Inputs\"?\n\nThis will permanently remove all 3 buttons from "
            "the canvas.\n\nCommands associated with these buttons will be preserved and can be reused later.");
  EXPECT_EQ(ungroupDialogMessage("Row", 1),
            "Are you sure you want to ungroup \"Row\"?\n\nThis will remove the group association but keep all 1 "
            "buttons on the canvas.");
  ButtonComponent unnamed("b", std::nullopt, 0, 0, 1, 1);
  TextComponent text("t", "T", 0, 0, 1, 1);
  EXPECT_TRUE(deleteComponentDialogMessage(unnamed).startsWith("Are you sure you want to delete this Button?"));
  EXPECT_TRUE(deleteComponentDialogMessage(text).startsWith("Are you sure you want to delete this text?"));
}

}  // namespace
}  // namespace property_panel_group_test
}  // namespace brelo::kx7
