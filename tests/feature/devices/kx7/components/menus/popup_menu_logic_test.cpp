#include <gtest/gtest.h>

#include <QObject>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/components/button/control_rig.h"
#include "feature/devices/kx7/components/popup_menu_logic.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace popup_menu_logic_test {

namespace {

Json popupLayout() {
  return J(R"({"version":"1.0.0","canvasWidth":800,"canvasHeight":600,
    "variables":[{"id":"mode","name":"Mode","type":"number","value":0}],
    "commands":[{"id":"ch","name":"Channel","type":"custom","protocol":"tcp","payload":"","payloadString":"CH{{ch}}",
                 "target":"127.0.0.9","port":23}],
    "macros":[{"id":"m1","name":"Scene","steps":[{"setVariableId":"mode","setVariableValue":9}]}],
    "pages":[{"id":"p1","name":"Main","components":[
      {"type":"popupMenu","id":"empty","label":"Actions","x":0,"y":0,"width":160,"height":44,"items":[]},
      {"type":"popupMenu","id":"one","label":"Ignored","x":0,"y":50,"width":160,"height":44,
       "items":[{"label":"Channel 3","commandId":"ch","parameterOverrides":{"target":"127.0.0.5","ch":3}}]},
      {"type":"popupMenu","id":"two","label":"","x":0,"y":100,"width":160,"height":44,
       "items":[{"label":"Lights page","targetPageId":"p2"},{"label":"Scene","macroId":"m1","setVariableId":"mode","setVariableValue":"5"}]},
      {"type":"popupMenu","id":"rooms","label":"Rooms","x":0,"y":150,"width":160,"height":44,
       "items":[{"label":"Nothing to do"},{"label":"Scene","macroId":"m1"}]}]},
      {"id":"p2","name":"Lights","components":[]}]})");
}

struct PopupRig {
  PopupRig() : rig(popupLayout()) {
    rig.env->goToOperationPage = [this](const QString& id) {
      jumps.append(id);
      return true;
    };
  }
  PopupMenuInputs inputs(const QString& id) const {
    return PopupMenuInputs::from(*rig.env, std::dynamic_pointer_cast<const PopupMenuComponent>(rig.component(id)));
  }
  ControlRig rig;
  QStringList jumps;
};

// An opener that records what it was asked and answers `pick`.
struct FakeMenu {
  std::optional<int> pick;
  QList<MenuRequest> requests;
  MenuOpener opener() {
    return [this](MenuRequest request) -> QCoro::Task<std::optional<int>> {
      requests.append(request);
      co_return pick;
    };
  }
};

TEST(PopupMenuLogicTest, TileTextAndArrowFollowTheItems) {
  PopupRig p;
  struct Case {
    const char* id;
    QString text;
    bool arrow;
  };
  const Case cases[] = {
      {"empty", PopupMenuLogic::kNoActions, false},
      {"one", "Channel 3", false},  // one item: its label, whatever "label" says
      {"two", PopupMenuLogic::kMenu, true},
      {"rooms", "Rooms", true},
  };
  for (const Case& c : cases) {
    const PopupMenuLogic logic(p.inputs(c.id));
    EXPECT_EQ(logic.tileText(), c.text) << c.id;
    EXPECT_EQ(logic.showsArrow(), c.arrow) << c.id;
  }
}

TEST(PopupMenuLogicTest, SingleItemRunsAtOnceWithItsOverrides) {
  PopupRig p;
  PopupMenuLogic logic(p.inputs("one"));
  FakeMenu menu;
  QList<bool> outcomes;
  QObject::connect(&logic, &PopupMenuLogic::outcome, [&](bool ok) { outcomes.append(ok); });
  EXPECT_EQ(brelo::test::run(logic.tap(menu.opener())), ControlOutcome::success);
  EXPECT_TRUE(menu.requests.isEmpty());
  ASSERT_EQ(p.rig.queued.size(), 1);
  EXPECT_EQ(p.rig.queued.first().command->target, "127.0.0.5");
  EXPECT_EQ(p.rig.queued.first().command->payloadString, "CH3");
  EXPECT_EQ(outcomes, QList<bool>{true});
}

TEST(PopupMenuLogicTest, SeveralItemsOpenAMenuAndRunTheChosenOne) {
  PopupRig p;
  PopupMenuLogic logic(p.inputs("two"));
  FakeMenu menu;
  menu.pick = 1;
  EXPECT_EQ(brelo::test::run(logic.tap(menu.opener())), ControlOutcome::success);
  ASSERT_EQ(menu.requests.size(), 1);
  EXPECT_EQ(menu.requests.first().style, MenuStyle::actionMenu);
  EXPECT_EQ(menu.requests.first().entries, (QStringList{"Lights page", "Scene"}));
  EXPECT_TRUE(p.jumps.isEmpty());
  EXPECT_EQ(*p.rig.value("mode"), 9);  // set to "5" first, then the macro wrote 9

  menu.pick = 0;
  EXPECT_EQ(brelo::test::run(logic.tap(menu.opener())), ControlOutcome::success);
  EXPECT_EQ(p.jumps, QStringList{"p2"});
}

TEST(PopupMenuLogicTest, DismissedMenuReportsNothingAndAFailingItemFramesGrey) {
  PopupRig p;
  PopupMenuLogic logic(p.inputs("rooms"));
  QList<bool> outcomes;
  QObject::connect(&logic, &PopupMenuLogic::outcome, [&](bool ok) { outcomes.append(ok); });
  FakeMenu menu;
  for (std::optional<int> dismissed : {std::optional<int>(), std::optional<int>(7), std::optional<int>(-1)}) {
    menu.pick = dismissed;
    EXPECT_EQ(brelo::test::run(logic.tap(menu.opener())), ControlOutcome::none);
  }
  EXPECT_TRUE(outcomes.isEmpty());
  menu.pick = 0;  // an item with nothing to do
  EXPECT_EQ(brelo::test::run(logic.tap(menu.opener())), ControlOutcome::failure);
  EXPECT_EQ(outcomes, QList<bool>{false});
}

TEST(PopupMenuLogicTest, TapsWhileATapIsHandledAreIgnored) {
  PopupRig p;
  PopupMenuLogic logic(p.inputs("two"));
  QObject gate;
  int opened = 0;
  MenuOpener opener = [&](MenuRequest) -> QCoro::Task<std::optional<int>> {
    ++opened;
    co_await preciseWaitForSignal(&gate, &QObject::objectNameChanged, std::chrono::seconds(5));
    co_return 0;
  };
  auto first = logic.tap(opener);
  EXPECT_TRUE(LayoutActionMenu::isHandling(&logic));
  EXPECT_EQ(brelo::test::run(logic.tap(opener)), ControlOutcome::none);
  // Another control is not held up.
  PopupMenuLogic other(p.inputs("one"));
  EXPECT_EQ(brelo::test::run(other.tap(opener)), ControlOutcome::success);
  gate.setObjectName("pick");
  EXPECT_EQ(brelo::test::run(std::move(first)), ControlOutcome::success);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(LayoutActionMenu::isHandling(&logic));
  // Free again once the tap ended.
  gate.setObjectName("");
  auto third = logic.tap(opener);
  gate.setObjectName("again");
  EXPECT_EQ(brelo::test::run(std::move(third)), ControlOutcome::success);
  EXPECT_EQ(opened, 2);
}

TEST(PopupMenuLogicTest, EditModeAndEmptyItemsDoNothing) {
  PopupRig p;
  FakeMenu menu;
  menu.pick = 0;
  PopupMenuLogic empty(p.inputs("empty"));
  EXPECT_EQ(brelo::test::run(empty.tap(menu.opener())), ControlOutcome::none);
  p.rig.env->isEditMode = true;
  PopupMenuLogic editing(p.inputs("one"));
  EXPECT_EQ(brelo::test::run(editing.tap(menu.opener())), ControlOutcome::none);
  EXPECT_TRUE(menu.requests.isEmpty());
  EXPECT_TRUE(p.rig.queued.isEmpty());
}

}  // namespace
}  // namespace popup_menu_logic_test
}  // namespace brelo::kx7::control_test
