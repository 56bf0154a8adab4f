#include <gtest/gtest.h>

#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"

namespace brelo::kx7 {
namespace group_custom_labels_test {

namespace {

// A member's label typed in its own editor, with the layout page storing
// every update and handing the panel the new versions.
class CustomLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    group = std::make_shared<ButtonGroup>(
        "g", "G", std::make_shared<QStringList>(QStringList{"m", "other"}), QString(),
        std::make_shared<IndexMappingList>(
            IndexMappingList{std::make_shared<IndexMapping>("index", "index", 0, IndexOperationType::direct)}),
        std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
    group->labelTemplate = "Out {{index}}";
  }
  void show(ComponentPtr member) {
    component = std::move(member);
    PropertyPanelInputs in;
    in.component = component;
    in.selectedComponents = {component};
    in.selectionCount = 1;
    in.pageComponents = {component};
    in.group = group;
    in.onComponentUpdated = [this](const ComponentPtr& c) { show(c); };
    in.onGroupUpdated = [this](const ButtonGroupPtr& g) {
      writes.push_back(g);
      group = g;
      show(component);
    };
    state.setInputs(in);
  }
  void type(const char* label) {
    if (dynamic_cast<const ButtonComponent*>(component.get())) {
      ButtonPatch p;
      p.text = Patch<QString>::set(QString::fromUtf8(label));
      state.updateButton(p);
    } else {
      DropdownPatch p;
      p.label = Patch<QString>::set(QString::fromUtf8(label));
      state.updateDropdownWithLabel(p);
    }
  }

  PropertyPanelState state;
  ButtonGroupPtr group;
  ComponentPtr component;
  QList<ButtonGroupPtr> writes;
};

TEST_F(CustomLabels, HandTypedLabelsJoinTheListOnceAndTemplateOrBlankLabelsLeaveIt) {
  auto button = std::make_shared<ButtonComponent>("m", "Out 2", 0, 0, 50, 50);
  button->groupIndexValues = GroupIndexValues{{"index", 2}};
  auto dropdown = std::make_shared<DropdownWithLabelComponent>("m", 0, 0, 80, 40, "Out 2", QStringList{"a"});
  dropdown->groupIndexValues = GroupIndexValues{{"index", 2}};
  struct Step {
    const char* typed;
    QStringList listAfter;
    bool written;
  };
  // The template gives this member "Out 2"; "other" was typed earlier and stays.
  const Step steps[] = {{"Out 2", {"other"}, false},          {"Lobby", {"other", "m"}, true},
                        {"Lobby TV", {"other", "m"}, false},   {"  Out 2 ", {"other"}, true},
                        {"", {"other"}, false},                {"Stage", {"other", "m"}, true},
                        {"   ", {"other"}, true}};
  for (const ComponentPtr& member : {ComponentPtr(button), ComponentPtr(dropdown)}) {
    *group->customLabelIds = QStringList{"other"};
    writes.clear();
    show(member);
    for (const Step& s : steps) {
      SCOPED_TRACE(member->type.toStdString() + " typed '" + s.typed + "'");
      const qsizetype before = writes.size();
      type(s.typed);
      EXPECT_EQ(writes.size() - before, s.written ? 1 : 0);
      EXPECT_EQ(*group->customLabelIds, s.listAfter);
      // Only the list changes on the group.
      EXPECT_EQ(group->labelTemplate, "Out {{index}}");
    }
  }
}

TEST_F(CustomLabels, AComponentOutsideTheGroupLeavesItAlone) {
  auto stranger = std::make_shared<ButtonComponent>("x", "Out 0", 0, 0, 50, 50);
  show(stranger);
  type("Anything");
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_TRUE(group->customLabelIds->isEmpty());
}

}  // namespace
}  // namespace group_custom_labels_test
}  // namespace brelo::kx7
