// What the page's controls are built from: the environment the page makes,
// the command, variable and selection value a button or dropdown resolves,
// and a stream reporting its picture size back to the page.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/components/button_press.h"
#include "feature/devices/kx7/components/dropdown_logic.h"
#include "feature/devices/kx7/components/ui/layout_rtsp_item.h"
#include "feature/devices/kx7/components/ui/runtime_control_builder.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/pages/layout_page_controller.h"

namespace brelo::kx7 {
namespace layout_page_controls_test {

namespace {

Json controlsLayout() {
  return Json::parse(R"({"version":"1.0.0","canvasWidth":800,"canvasHeight":600,
    "metadata":{"showFeedbackBubbles":true},
    "variables":[{"id":"own","name":"Own","type":"string","value":""},
                 {"id":"shared","name":"Shared","type":"string","value":""}],
    "commands":[{"id":"ovr","name":"Override","type":"custom","protocol":"tcp","payloadString":"O"},
                {"id":"grp","name":"Group","type":"custom","protocol":"tcp","payloadString":"G"},
                {"id":"mine","name":"Mine","type":"custom","protocol":"tcp","payloadString":"M"}],
    "macros":[{"id":"dup","name":"First","steps":[]},{"id":"dup","name":"Second","steps":[]}],
    "buttonGroups":[
      {"id":"g","name":"G","componentIds":["a","b","c"],"commandTemplate":"","sharedCommandId":"grp",
       "sharedVariableId":"shared","indexMappings":[]},
      {"id":"gone","name":"Gone","componentIds":["u"],"commandTemplate":"","sharedVariableId":"nowhere",
       "indexMappings":[]},
      {"id":"bg","name":"Buttons","componentIds":["dd"],"commandTemplate":"","childType":"button",
       "sharedCommandId":"grp","sharedVariableId":"shared","indexMappings":[]}],
    "pages":[{"id":"p1","name":"Main","components":[
      {"type":"button","id":"a","text":"A","x":0,"y":0,"width":50,"height":50,"overrideCommandId":"ovr","commandId":"mine"},
      {"type":"button","id":"b","text":"B","x":60,"y":0,"width":50,"height":50,"overrideCommandId":"unknown","commandId":"mine"},
      {"type":"button","id":"c","text":"C","x":120,"y":0,"width":50,"height":50,"commandId":"mine","activeValue":""},
      {"type":"button","id":"free","text":"F","x":0,"y":60,"width":50,"height":50,"commandId":"mine","variableId":"own",
       "macroId":"dup"},
      {"type":"button","id":"u","text":"U","x":60,"y":60,"width":50,"height":50,"variableId":"own"},
      {"type":"dropdown","id":"dd","x":0,"y":120,"width":100,"height":40,"options":["x","y"],"commandId":"mine",
       "variableId":"own"},
      {"type":"rtsp","id":"cam","x":0,"y":200,"width":160,"height":90,"sourceWidth":0},
      {"type":"rtsp","id":"sized","x":200,"y":200,"width":160,"height":90,"sourceWidth":640,"sourceHeight":360}]}]})");
}

class NullHost : public LayoutPageHost {
 public:
  bool isShown() const override { return true; }
  QSizeF screenSize() const override { return {1920, 1080}; }
  void afterFrame(std::function<void()>) override {}
  QCoro::Task<void> waitForFrame() override { co_return; }
  QCoro::Task<bool> askOpenRecovery(QString, QString) override { co_return false; }
  QCoro::Task<std::optional<LayoutRecoveryFocusTarget>> openRecoveryWizard(LayoutRecoveryRequest) override {
    co_return std::nullopt;
  }
  QCoro::Task<bool> confirm(QString, QString, QString) override { co_return false; }
  void showPlacementMessage(const QString&, bool) override {}
};

class LayoutPageControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandExecutor::resetForTests();
    device->item.id = 3;
    device->item.ipaddr = QStringLiteral("127.0.0.1");
    LayoutPageArgs a;
    a.device = device;
    a.pageId = QStringLiteral("p1");
    a.layout = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(controlsLayout()).release());
    a.onMarkLayoutDirty = [this] { ++dirty; };
    a.onPageJump = [this](const QString& id) {
      jumps << id;
      return true;
    };
    page = std::make_unique<LayoutPageController>(a, host);
    page->start();
    env = page->buildEnvironment(false);
  }
  void TearDown() override {
    page.reset();
    CommandExecutor::resetForTests();
  }
  ComponentPtr component(const char* id) const {
    for (const auto& c : page->currentPage()->components)
      if (c->id == QLatin1String(id)) return c;
    return nullptr;
  }
  LayoutButtonInputs button(const char* id) const {
    return layoutButtonInputsFor(*env, std::dynamic_pointer_cast<const ButtonComponent>(component(id)),
                                 page->currentPage()->components);
  }
  static QString idOf(const LayoutCommandPtr& c) { return c ? c->id : QStringLiteral("none"); }

  NullHost host;
  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::unique_ptr<LayoutPageController> page;
  std::shared_ptr<ControlEnvironment> env;
  int dirty = 0;
  QStringList jumps;
};

TEST_F(LayoutPageControlsTest, TheEnvironmentCarriesThePageState) {
  EXPECT_EQ(env->layout, page->layout());
  EXPECT_EQ(env->macroEngine, page->macroEngine());
  EXPECT_EQ(env->variableManager, page->variableManager());
  EXPECT_EQ(env->deviceIp, QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(env->showFeedbackBubbles);
  EXPECT_FALSE(env->isEditMode);
  EXPECT_TRUE(env->commands.contains(QStringLiteral("mine")));
  ASSERT_TRUE(env->goToOperationPage);
  env->goToOperationPage(QStringLiteral("p9"));
  EXPECT_EQ(jumps, QStringList{"p9"});
  EXPECT_TRUE(page->buildEnvironment(true)->isEditMode);
}

TEST_F(LayoutPageControlsTest, AGroupedButtonResolvesOverrideThenSharedThenOwnCommand) {
  struct Case {
    const char* id;
    const char* command;
    std::optional<QString> selection;
    bool showSelected;
  };
  const Case cases[] = {
      {"a", "ovr", QStringLiteral("0"), true},
      {"b", "grp", QStringLiteral("1"), true},   // unknown override: the group's
      {"c", "grp", QStringLiteral("2"), true},   // an empty activeValue counts as unset
      {"free", "mine", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const LayoutButtonInputs in = button(c.id);
    EXPECT_EQ(idOf(in.command), QString::fromLatin1(c.command));
    EXPECT_EQ(in.selectionValue, c.selection);
    EXPECT_EQ(in.showSelected, c.showSelected);
  }
  EXPECT_EQ(button("a").variable, page->variableManager()->getVariable(QStringLiteral("shared")));
  EXPECT_EQ(button("free").variable, page->variableManager()->getVariable(QStringLiteral("own")));
  // Two macros with one id: the later one, as in the page's macros map.
  ASSERT_TRUE(button("free").macro);
  EXPECT_EQ(button("free").macro->name, QStringLiteral("Second"));
  EXPECT_EQ(page->macrosMap().value(QStringLiteral("dup"))->name, QStringLiteral("Second"));
}

TEST_F(LayoutPageControlsTest, AnUnknownSharedVariableBindsNothingRatherThanTheOwnOne) {
  const LayoutButtonInputs in = button("u");
  ASSERT_TRUE(in.group);
  EXPECT_EQ(in.variable, nullptr);
}

TEST_F(LayoutPageControlsTest, ADropdownInAButtonGroupKeepsItsOwnCommandButTheSharedVariable) {
  const DropdownInputs in = dropdownInputsFor(*env, component("dd"), page->currentPage()->components);
  ASSERT_TRUE(in.group);
  EXPECT_EQ(in.group->id, QStringLiteral("bg"));
  EXPECT_EQ(idOf(in.command), QStringLiteral("mine"));
  EXPECT_FALSE(in.componentIndexValues);
  EXPECT_EQ(in.variable, page->variableManager()->getVariable(QStringLiteral("shared")));
}

TEST_F(LayoutPageControlsTest, OnlyAStreamWithoutItsSizeReportsItAndThePageRecordsIt) {
  std::unique_ptr<RuntimeControlItem> sized(
      RuntimeControlBuilder::build(env, component("sized"), page->currentPage()->components));
  auto* sizedStream = dynamic_cast<LayoutRTSP*>(sized.get());
  ASSERT_TRUE(sizedStream);
  EXPECT_FALSE(sizedStream->inputs().onVideoSize);

  std::unique_ptr<RuntimeControlItem> item(
      RuntimeControlBuilder::build(env, component("cam"), page->currentPage()->components));
  auto* stream = dynamic_cast<LayoutRTSP*>(item.get());
  ASSERT_TRUE(stream);
  ASSERT_TRUE(stream->inputs().onVideoSize);
  stream->inputs().onVideoSize(1280, 720);
  auto recorded = std::dynamic_pointer_cast<RTSPComponent>(component("cam"));
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->sourceWidth, std::optional<double>(1280));
  EXPECT_EQ(recorded->sourceHeight, std::optional<double>(720));
  EXPECT_EQ(dirty, 1);
}

}  // namespace
}  // namespace layout_page_controls_test
}  // namespace brelo::kx7
