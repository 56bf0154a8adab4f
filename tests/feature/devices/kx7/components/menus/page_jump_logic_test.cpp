#include <gtest/gtest.h>

#include <QObject>

#include "common/debug_log.h"
#include "feature/devices/kx7/components/button/control_rig.h"
#include "feature/devices/kx7/components/page_jump_logic.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace page_jump_logic_test {

namespace {

Json jumpLayout() {
  return J(R"({"version":"1.0.0","canvasWidth":800,"canvasHeight":600,
    "variables":[{"id":"after","name":"After","type":"string","value":""}],
    "macros":[{"id":"m1","name":"After jump","steps":[{"setVariableId":"after","setVariableValue":"ran"}]}],
    "pages":[
      {"id":"p1","name":"Main","components":[
        {"type":"pageJumpButton","id":"toLights","text":"Lights","x":0,"y":0,"width":120,"height":50,
         "targetPageId":"  p2 ","macroId":"m1"},
        {"type":"pageJumpButton","id":"toGone","text":"Gone","x":0,"y":60,"width":120,"height":50,
         "targetPageId":"deleted","macroId":"m1"},
        {"type":"pageJumpButton","id":"badMacro","text":"Bad","x":0,"y":120,"width":120,"height":50,
         "targetPageId":"p3","macroId":"missing"},
        {"type":"pageJumpButton","id":"noTarget","text":"None","x":0,"y":180,"width":120,"height":50},
        {"type":"pageJumpDropdown","id":"all","label":"Go","x":200,"y":0,"width":160,"height":50},
        {"type":"pageJumpDropdown","id":"some","x":200,"y":60,"width":160,"height":50,"pageIds":["p3","nope","p1","p3"],
         "macroId":"m1"},
        {"type":"pageJumpDropdown","id":"unknown","x":200,"y":120,"width":160,"height":50,"pageIds":["nope"]}]},
      {"id":"p2","name":"Lights","components":[]},
      {"id":"p3","name":"Audio","components":[]}]})");
}

// A rig whose page switch records the pages it showed.
struct JumpRig {
  JumpRig() : rig(jumpLayout()) {
    rig.env->goToOperationPage = [this](const QString& id) {
      asked.append(id);
      if (onJump) onJump();
      return rig.model->getPageById(id) != nullptr && !refuse;
    };
  }
  template <typename T>
  std::shared_ptr<const T> component(const QString& id) const {
    return std::dynamic_pointer_cast<const T>(rig.component(id));
  }
  ControlRig rig;
  QStringList asked;
  bool refuse = false;
  std::function<void()> onJump;
};

TEST(PageJumpLogicTest, ButtonJumpsToTheTrimmedPageThenRunsItsMacro) {
  JumpRig j;
  PageJumpButtonLogic logic(j.component<PageJumpButtonComponent>("toLights"), PageJumpInputs::from(*j.rig.env));
  QList<bool> outcomes;
  QObject::connect(&logic, &PageJumpButtonLogic::outcome, [&](bool ok) { outcomes.append(ok); });
  EXPECT_EQ(brelo::test::run(logic.press()), ControlOutcome::success);
  EXPECT_EQ(j.asked, QStringList{"p2"});
  EXPECT_EQ(*j.rig.value("after"), "ran");
  EXPECT_EQ(outcomes, QList<bool>{true});
}

TEST(PageJumpLogicTest, ButtonFailures) {
  struct Case {
    const char* button;
    bool refuse;
    QStringList asked;
    bool macroRan;
    bool logsMissingPage;
  };
  const Case cases[] = {
      {"toGone", false, {}, false, true},      // a deleted page: no switch, no macro
      {"noTarget", false, {}, false, true},    // no target at all
      {"toLights", true, {"p2"}, false, false},  // the device page refuses
      {"badMacro", false, {"p3"}, false, false},  // switched, but the macro is missing
  };
  for (const Case& c : cases) {
    JumpRig j;
    j.refuse = c.refuse;
    DebugLog::clearRecent();
    PageJumpButtonLogic logic(j.component<PageJumpButtonComponent>(c.button), PageJumpInputs::from(*j.rig.env));
    QList<bool> outcomes;
    QObject::connect(&logic, &PageJumpButtonLogic::outcome, [&](bool ok) { outcomes.append(ok); });
    EXPECT_EQ(brelo::test::run(logic.press()), ControlOutcome::failure) << c.button;
    EXPECT_EQ(outcomes, QList<bool>{false}) << c.button;
    EXPECT_EQ(j.asked, c.asked) << c.button;
    EXPECT_EQ(*j.rig.value("after") == "ran", c.macroRan) << c.button;
    EXPECT_EQ(DebugLog::contains(kPageJumpMissingPageLog), c.logsMissingPage) << c.button;
  }
}

TEST(PageJumpLogicTest, MacroStillRunsWhenTheJumpTakesTheControlAway) {
  JumpRig j;
  auto* logic =
      new PageJumpButtonLogic(j.component<PageJumpButtonComponent>("toLights"), PageJumpInputs::from(*j.rig.env));
  bool framed = false;
  QObject::connect(logic, &PageJumpButtonLogic::outcome, [&](bool) { framed = true; });
  j.onJump = [logic] { delete logic; };  // the page it stood on is rebuilt
  EXPECT_EQ(brelo::test::run(logic->press()), ControlOutcome::success);
  EXPECT_EQ(*j.rig.value("after"), "ran");
  EXPECT_FALSE(framed);
}

TEST(PageJumpLogicTest, DropdownOffersPagesInLayoutOrder) {
  JumpRig j;
  struct Case {
    const char* dropdown;
    QStringList ids;
    QString placeholder;
  };
  const Case cases[] = {
      {"all", {"p1", "p2", "p3"}, PageJumpDropdownLogic::kHint},
      {"some", {"p1", "p3"}, PageJumpDropdownLogic::kHint},
      {"unknown", {}, PageJumpDropdownLogic::kNoPages},
  };
  for (const Case& c : cases) {
    const PageJumpDropdownLogic logic(j.component<PageJumpDropdownComponent>(c.dropdown),
                                      PageJumpInputs::from(*j.rig.env));
    QStringList ids;
    for (const auto& e : logic.entries()) ids.append(e.pageId);
    EXPECT_EQ(ids, c.ids) << c.dropdown;
    EXPECT_EQ(logic.placeholderText(), c.placeholder) << c.dropdown;
    EXPECT_EQ(logic.acceptsChoices(), !c.ids.isEmpty()) << c.dropdown;
    EXPECT_FALSE(logic.shownPageId().has_value()) << c.dropdown;
  }
  EXPECT_EQ(PageJumpDropdownLogic::kHint, QString::fromUtf8("Go to page\u2026"));
}

TEST(PageJumpLogicTest, DropdownChoiceJumpsRemembersThePageAndRunsTheMacro) {
  JumpRig j;
  PageJumpDropdownLogic logic(j.component<PageJumpDropdownComponent>("some"), PageJumpInputs::from(*j.rig.env));
  QList<bool> outcomes;
  QObject::connect(&logic, &PageJumpDropdownLogic::outcome, [&](bool ok) { outcomes.append(ok); });
  EXPECT_EQ(brelo::test::run(logic.selectPage("p3")), ControlOutcome::success);
  EXPECT_EQ(logic.shownPageId(), "p3");
  EXPECT_EQ(*j.rig.value("after"), "ran");
  // A page the control does not offer is refused without a switch; an empty choice does nothing.
  EXPECT_EQ(brelo::test::run(logic.selectPage("p2")), ControlOutcome::failure);
  EXPECT_EQ(brelo::test::run(logic.selectPage("")), ControlOutcome::none);
  EXPECT_EQ(j.asked, QStringList{"p3"});
  EXPECT_EQ(logic.shownPageId(), "p3");
  EXPECT_EQ(outcomes, (QList<bool>{true, false}));
}

TEST(PageJumpLogicTest, DropdownMenuListsPageNamesAndIgnoresTapsWithoutPages) {
  JumpRig j;
  int opened = 0;
  QStringList shown;
  MenuOpener opener = [&](MenuRequest request) -> QCoro::Task<std::optional<int>> {
    ++opened;
    shown = request.entries;
    co_return 1;
  };
  PageJumpDropdownLogic none(j.component<PageJumpDropdownComponent>("unknown"), PageJumpInputs::from(*j.rig.env));
  EXPECT_EQ(brelo::test::run(none.open(opener)), ControlOutcome::none);
  EXPECT_EQ(opened, 0);
  PageJumpDropdownLogic all(j.component<PageJumpDropdownComponent>("all"), PageJumpInputs::from(*j.rig.env));
  EXPECT_EQ(brelo::test::run(all.open(opener)), ControlOutcome::success);
  EXPECT_EQ(shown, (QStringList{"Main", "Lights", "Audio"}));
  EXPECT_EQ(j.asked, QStringList{"p2"});
  j.rig.env->isEditMode = true;
  PageJumpDropdownLogic editing(j.component<PageJumpDropdownComponent>("all"), PageJumpInputs::from(*j.rig.env));
  EXPECT_EQ(brelo::test::run(editing.open(opener)), ControlOutcome::none);
  PageJumpButtonLogic button(j.component<PageJumpButtonComponent>("toLights"), PageJumpInputs::from(*j.rig.env));
  EXPECT_EQ(brelo::test::run(button.press()), ControlOutcome::none);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(j.asked, QStringList{"p2"});
}

}  // namespace
}  // namespace page_jump_logic_test
}  // namespace brelo::kx7::control_test
