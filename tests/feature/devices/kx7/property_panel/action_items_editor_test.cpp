#include "feature/devices/kx7/editor/property_panel/action_items_editor.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "common/model_registry.h"
#include "data/device_data.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"

namespace brelo::kx7 {
namespace action_items_editor_test {

namespace {

LayoutActionItem item(const char* label, LayoutActionItemChanges c = {}) { return LayoutActionItem(label).copyWith(c); }

TEST(ActionItemKinds, TheFirstFieldThatIsSetGivesTheKind) {
  struct Case {
    const char* what;
    LayoutActionItemChanges fields;
    ActionItemKind kind;
  } cases[] = {
      {"nothing", {}, ActionItemKind::variableOnly},
      {"a variable", {.setVariableId = "v"}, ActionItemKind::variableOnly},
      {"a command", {.commandId = "c"}, ActionItemKind::command},
      {"an empty command", {.commandId = ""}, ActionItemKind::variableOnly},
      {"command and macro", {.commandId = "c", .macroId = "m"}, ActionItemKind::macro},
      {"command and page", {.commandId = "c", .targetPageId = "p"}, ActionItemKind::pageJump},
      {"device -1 and command", {.commandId = "c", .openDeviceId = -1}, ActionItemKind::openDevice},
      {"device and macro", {.macroId = "m", .openDeviceId = 4}, ActionItemKind::openDevice},
  };
  for (const auto& c : cases) EXPECT_EQ(kindForItem(item("x", c.fields)), c.kind) << c.what;
}

TEST(ActionItemKinds, SwitchingKeepsOnlyTheFieldsOfTheNewKind) {
  LayoutActionItemChanges all{.commandId = "c", .macroId = "m", .targetPageId = "p", .openDeviceId = 3,
                              .setVariableId = "v", .setVariableValue = JsonValue(Json("1"))};
  LayoutActionItem full = item("Lobby", all);
  full.parameterOverrides = JsonValue(Json{{"level", 3}});
  for (ActionItemKind k : {ActionItemKind::variableOnly, ActionItemKind::command, ActionItemKind::macro,
                           ActionItemKind::pageJump, ActionItemKind::openDevice}) {
    const LayoutActionItem out = itemWithKind(full, k);
    EXPECT_EQ(out.label, "Lobby");
    EXPECT_EQ(out.parameterOverrides.get(), full.parameterOverrides.get());
    EXPECT_EQ(out.commandId.has_value(), k == ActionItemKind::command);
    EXPECT_EQ(out.macroId.has_value(), k == ActionItemKind::macro);
    EXPECT_EQ(out.targetPageId.has_value(), k == ActionItemKind::pageJump);
    EXPECT_EQ(out.openDeviceId.has_value(), k == ActionItemKind::openDevice);
    EXPECT_EQ(out.setVariableId.has_value(), k == ActionItemKind::variableOnly);
    EXPECT_EQ(!out.setVariableValue.isNull(), k == ActionItemKind::variableOnly);
  }
  // Without a device an open-device item stands at -1, which the document leaves out.
  const LayoutActionItem open = itemWithKind(item("x", {.commandId = "c"}), ActionItemKind::openDevice);
  EXPECT_EQ(open.openDeviceId, -1);
  EXPECT_EQ(open.toJson().dump(), R"({"label":"x"})");
}

// A popup menu in the panel state, written back as the layout page does.
class ActionItems : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = std::make_shared<LayoutModel>(
        "1", std::nullopt, 1000, 800,
        makeRecordList<OperationPage>({std::make_shared<OperationPage>("p1", "Main"),
                                       std::make_shared<OperationPage>("p2", "Lobby")}),
        false);
    menu = std::make_shared<PopupMenuComponent>("k1", "Menu", 0, 0, 100, 40);
  }
  void show(ComponentPtr c) {
    PropertyPanelInputs in;
    in.component = c;
    in.selectedComponents = {c};
    in.selectionCount = 1;
    in.pageComponents = {c};
    in.layoutModel = layout;
    in.onComponentUpdated = [this](const ComponentPtr& u) {
      if (auto m = std::dynamic_pointer_cast<PopupMenuComponent>(u)) menu = m;
      show(u);
    };
    state.setInputs(in);
  }
  // An editor as the popup menu card builds it, writing `items`.
  std::unique_ptr<ActionItemsEditor> editor(ActionItemsOptions options = {}) {
    return std::make_unique<ActionItemsEditor>(
        state, menu->items,
        [this](const QList<LayoutActionItem>& list) {
          PopupMenuPatch p;
          p.items = Patch<QList<LayoutActionItem>>::set(list);
          state.updatePopupMenu(p);
        },
        options);
  }
  QString labelField(int i) { return state.fieldText(actionItemLabelKey("k1", i)); }
  QString valueField(int i) { return state.fieldText(actionItemValueKey("k1", i)); }

  std::shared_ptr<LayoutModel> layout;
  std::shared_ptr<PopupMenuComponent> menu;
  PropertyPanelState state;
};

TEST_F(ActionItems, AddedItemsAreNumberedAndGetTheirFields) {
  show(menu);
  auto e = editor();
  e->addItem();
  e->addItem();
  ASSERT_EQ(menu->items.size(), 2);
  EXPECT_EQ(menu->items[0].label, "Menu item 1");
  EXPECT_EQ(menu->items[1].label, "Menu item 2");
  EXPECT_EQ(labelField(1), "Menu item 2");
  EXPECT_EQ(valueField(1), "");
  EXPECT_EQ(e->resolvedKind(1), ActionItemKind::variableOnly);
}

TEST_F(ActionItems, AChosenKindHoldsWhileItsFieldsSayOtherwiseAndAcrossSelections) {
  menu->items = {item("A", {.targetPageId = "p1"}), item("B", {.targetPageId = "p2"})};
  show(menu);
  auto e = editor();
  e->chooseKind(0, ActionItemKind::macro);
  EXPECT_FALSE(menu->items[0].targetPageId);
  EXPECT_EQ(kindForItem(menu->items[0]), ActionItemKind::variableOnly);
  EXPECT_EQ(editor()->resolvedKind(0), ActionItemKind::macro);  // a later build of the same panel
  // Another component and back: the choice is still there.
  show(std::make_shared<ButtonComponent>("b", "B", 0, 0, 10, 10));
  show(menu);
  EXPECT_EQ(editor()->resolvedKind(0), ActionItemKind::macro);
  // An item whose kind was never chosen follows its fields.
  e = editor();
  e->chooseTargetPage(1, std::nullopt);
  EXPECT_EQ(e->resolvedKind(1), ActionItemKind::variableOnly);
}

TEST_F(ActionItems, ADeviceItemStaysOneWithoutADevice) {
  menu->items = {item("A", {.commandId = "c"})};
  show(menu);
  auto e = editor();
  e->chooseKind(0, ActionItemKind::openDevice);
  EXPECT_FALSE(menu->items[0].commandId);
  EXPECT_EQ(menu->items[0].openDeviceId, -1);
  e->chooseDevice(0, 12);
  EXPECT_EQ(menu->items[0].openDeviceId, 12);
  e->chooseDevice(0, std::nullopt);
  EXPECT_EQ(menu->items[0].openDeviceId, -1);
  EXPECT_EQ(e->resolvedKind(0), ActionItemKind::openDevice);
  EXPECT_FALSE(menu->toJson()["items"][0].contains("openDeviceId"));
  // A choice without a value is no change of type.
  e->chooseKind(0, std::nullopt);
  EXPECT_EQ(menu->items[0].openDeviceId, -1);
}

TEST_F(ActionItems, PickingASourceKeyRelabelsOnlyDefaultOrKeyLabels) {
  menu->items = {LayoutActionItem("Menu item 2"), LayoutActionItem("Lobby"), LayoutActionItem("")};
  show(menu);
  ActionItemsOptions o;
  o.variableValueChoices = {"hdmi1", "hdmi2"};
  auto e = editor(o);
  e->pickValue(0, "hdmi2");
  EXPECT_EQ(menu->items[0].label, "hdmi2");
  EXPECT_EQ(labelField(0), "hdmi2");
  EXPECT_EQ(valueField(0), "hdmi2");
  e->pickValue(0, "hdmi1");
  EXPECT_EQ(menu->items[0].label, "hdmi1");
  EXPECT_EQ(menu->items[0].setVariableValue.get(), Json("hdmi1"));
  e->pickValue(1, "hdmi2");
  EXPECT_EQ(menu->items[1].label, "Lobby");
  e->pickValue(2, "hdmi1");
  EXPECT_EQ(menu->items[2].label, "hdmi1");
  e->pickValue(1, std::nullopt);  // "(pick a source key)" changes nothing
  EXPECT_EQ(menu->items[1].setVariableValue.get(), Json("hdmi2"));
}

TEST_F(ActionItems, AValueOutsideTheChoicesIsWarnedAboutAndNotChosen) {
  menu->items = {LayoutActionItem("a"), LayoutActionItem("b")};
  show(menu);
  ActionItemsOptions o;
  o.variableValueChoices = {"hdmi1", "hdmi2"};
  auto e = editor(o);
  e->typeValue(0, "hdmi9");
  EXPECT_EQ(e->shownValueChoice(0), std::nullopt);
  EXPECT_EQ(e->valueWarning(0), "Current value \"hdmi9\" is not in the URL map.");
  EXPECT_EQ(e->valueWarning(1), std::nullopt);  // no value, no warning
  e->typeValue(0, "hdmi1");
  EXPECT_EQ(e->shownValueChoice(0), "hdmi1");
  EXPECT_EQ(e->valueWarning(0), std::nullopt);
}

TEST_F(ActionItems, APreferredVariableFillsOnlyItemsWithoutOne) {
  menu->items = {LayoutActionItem("a"), item("b", {.commandId = "c"}), item("own", {.setVariableId = "mine"})};
  show(menu);
  ActionItemsOptions o;
  o.preferredVariableId = "  src  ";
  auto e = editor(o);
  EXPECT_EQ(e->shownVariableId(0), "src");  // shown, not yet written
  EXPECT_FALSE(menu->items[0].setVariableId);
  e->typeValue(0, "1");
  EXPECT_EQ(menu->items[0].setVariableId, "src");
  e->chooseKind(1, ActionItemKind::variableOnly);
  EXPECT_EQ(menu->items[1].setVariableId, "src");
  e->addItem();
  EXPECT_EQ(menu->items[3].setVariableId, "src");
  e->typeValue(2, "x");
  EXPECT_EQ(menu->items[2].setVariableId, "mine");
  // Blanks only: no preferred variable at all.
  o.preferredVariableId = "   ";
  e = editor(o);
  e->addItem();
  EXPECT_FALSE(menu->items[4].setVariableId);
}

TEST_F(ActionItems, RemovingAnItemMovesFieldsAndChosenKindsUp) {
  menu->items = {item("one", {.setVariableValue = JsonValue(Json("1"))}), item("two", {.setVariableValue = JsonValue(Json(2))}),
                 item("three", {.targetPageId = "p1"})};
  show(menu);
  auto e = editor();
  e->chooseKind(0, ActionItemKind::command);  // goes with the removed item
  e->chooseKind(1, ActionItemKind::macro);    // no macro yet: kept only by the choice
  e->removeItem(0);
  ASSERT_EQ(menu->items.size(), 2);
  EXPECT_EQ(labelField(0), "two");
  EXPECT_EQ(labelField(1), "three");
  EXPECT_EQ(valueField(0), "");  // switched to a macro, its value went
  EXPECT_EQ(valueField(1), "");
  EXPECT_FALSE(state.controller(actionItemLabelKey("k1", 2)));
  EXPECT_EQ(e->resolvedKind(0), ActionItemKind::macro);
  EXPECT_EQ(e->resolvedKind(1), ActionItemKind::pageJump);
  EXPECT_EQ(state.actionItemKindOverrides().size(), 1u);
}

TEST_F(ActionItems, RebuildsKeepTypedFieldsAndDropThoseOfGonePositions) {
  menu->items = {LayoutActionItem("a"), LayoutActionItem("b")};
  show(menu);
  state.ensureController(actionItemLabelKey("k1", 0))->edit("typed");
  state.ensureController("action_k1_label_x", "stale");
  state.ensureController("action_k1_other", "kept");
  state.actionItemKindOverrides()["k1_5"] = int(ActionItemKind::macro);
  state.actionItemKindOverrides()["k1_x"] = int(ActionItemKind::macro);
  state.actionItemKindOverrides()["k10_5"] = int(ActionItemKind::macro);
  auto e = editor();
  EXPECT_EQ(labelField(0), "typed");
  EXPECT_FALSE(state.controller("action_k1_label_x"));
  EXPECT_EQ(state.fieldText("action_k1_other"), "kept");
  const auto& o = state.actionItemKindOverrides();
  EXPECT_FALSE(o.count("k1_5") || o.count("k1_x"));
  EXPECT_TRUE(o.count("k10_5"));  // another component's
}

TEST_F(ActionItems, FieldRefreshTakesTheStoredTexts) {
  menu->items = {item("a", {.setVariableValue = JsonValue(Json(1.5))})};
  show(std::make_shared<ButtonComponent>("b", "B", 0, 0, 10, 10));
  show(menu);
  EXPECT_EQ(labelField(0), "a");
  EXPECT_EQ(valueField(0), "1.5");
}

TEST_F(ActionItems, ChoiceListsMarkWhatNamesNothing) {
  const auto pages = operationPageChoices(layout.get(), QString("gone"));
  ASSERT_EQ(pages.size(), 4);
  EXPECT_EQ(pages[0], (ActionChoice{"(missing page)", std::nullopt}));
  EXPECT_EQ(pages[1], (ActionChoice{"(missing) gone", "gone", true}));
  EXPECT_EQ(pages[2], (ActionChoice{"Main", "p1"}));
  EXPECT_EQ(operationPageChoices(layout.get(), QString("p2")).size(), 3);
  EXPECT_EQ(operationPageChoices(nullptr, std::nullopt).size(), 1);

  const ModelRegistry models({ModelRow{{"-10"}, {}, DispatchDriver::afterLogin, UserLockSupport::none, true},
                              ModelRow{{"-1"}, {}, DispatchDriver::afterLogin, UserLockSupport::none, false}});
  ModelRegistry::install(&models);
  auto& devices = DeviceData::allDevices();
  const auto saved = devices;
  DeviceItem tv, sw;
  tv.id = 4, tv.kxId = "-10", tv.tag = "", tv.displayName = "Lobby TV";
  sw.id = 5, sw.kxId = "-1", sw.tag = "Switch";
  devices = {sw, tv};
  const auto remotes = remoteDeviceChoices(9);
  ModelRegistry::install(nullptr);
  devices = saved;
  ASSERT_EQ(remotes.size(), 3);
  EXPECT_EQ(remotes[0], (ActionChoice{"(select remote)", std::nullopt}));
  EXPECT_EQ(remotes[1], (ActionChoice{"Lobby TV (-10)", "4"}));
  EXPECT_EQ(remotes[2], (ActionChoice{"Missing device (9)", "9", true}));
}

}  // namespace
}  // namespace action_items_editor_test
}  // namespace brelo::kx7
