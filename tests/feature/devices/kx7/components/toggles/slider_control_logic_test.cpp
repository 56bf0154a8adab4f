#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/devices/kx7/components/slider_control_logic.h"
#include "feature/devices/kx7/components/toggles/toggle_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace slider_control_logic_test {

namespace {

using namespace std::chrono_literals;

Json sldLayout() {
  return J(R"({"version":"1.0.0","canvasWidth":400,"canvasHeight":300,
    "variables":[{"id":"num","name":"Level","type":"number","value":0},
                 {"id":"txt","name":"Level text","type":"string","value":""},
                 {"id":"ran","name":"Ran","type":"string","value":""}],
    "commands":[{"id":"vol","name":"Volume","type":"custom","protocol":"tcp","payload":"VOL {{selectedValue}}{{unit}}",
                 "payloadString":"VOL {{selectedValue}}{{unit}}","target":"127.0.0.1","port":5000},
                {"id":"blind","name":"Blind","type":"custom","protocol":"tcp","payload":"V{{selectedValue}}",
                 "payloadString":"V{{selectedValue}}","target":"","port":5000}],
    "macros":[{"id":"m1","name":"Level","steps":[{"setVariableId":"ran","setVariableValue":"yes"}]}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":400,"canvasHeight":300,"components":[]}]})");
}

class SliderControlLogicTest : public ::testing::Test {
 protected:
  ControlRig rig{sldLayout()};
  std::shared_ptr<SliderComponent> slider = std::make_shared<SliderComponent>("s", 0, 0, 240, 60);

  SliderControlLogicTest() {
    slider->commandId = "vol";
    slider->customValueMappings = J(R"({"unit":"dB","selectedValue":"shadowed"})");
  }
  std::unique_ptr<SliderControlLogic> make(const char* variableId, std::optional<std::chrono::milliseconds> debounce = {},
                                           bool editMode = false) {
    SliderInputs in;
    in.component = slider;
    in.variable = variableId ? rig.env->variable(QString::fromLatin1(variableId)) : nullptr;
    in.command = rig.env->command(slider->commandId);
    in.macroEngine = rig.env->macroEngine;
    in.deviceIp = rig.env->deviceIp;
    in.variableManager = rig.env->variableManager;
    in.isEditMode = editMode;
    return std::make_unique<SliderControlLogic>(in, rig.env->queueCommand, debounce);
  }
};

TEST_F(SliderControlLogicTest, ReleaseWritesTheVariableAndSendsTheFormattedValue) {
  auto s = make("num");
  QSignalSpy frames(s.get(), &SliderControlLogic::feedback);
  s->onSliderChanged(41.6);  // the default sends at release only
  EXPECT_TRUE(rig.queued.isEmpty());
  ASSERT_TRUE(rig.value("num")->is_number_float());
  EXPECT_DOUBLE_EQ(rig.value("num")->get<double>(), 42.0);  // a real, snapped to the step
  s->onSliderChangeEnd(41.6);
  ASSERT_EQ(payloadsOf(rig), QStringList{"VOL 42dB"});  // selectedValue wins over the mapping
  EXPECT_EQ(rig.queued.first().command->port, 5000);
  ASSERT_EQ(frames.size(), 1);
  EXPECT_TRUE(frames.first().first().toBool());

  auto t = make("txt");
  t->onSliderChangeEnd(41.6);
  EXPECT_EQ(*rig.value("txt"), "42");  // a text variable gets the command text
}

TEST_F(SliderControlLogicTest, CurrentValueComesFromTheVariableOrTheLocalValue) {
  slider->valueSuffix = " %";
  auto bound = make("txt");
  rig.env->variableManager->setVariableValue("txt", Json("not a number"));
  EXPECT_DOUBLE_EQ(bound->currentDomain(), 0.0);  // the default domain
  rig.env->variableManager->setVariableValue("txt", Json("73"));
  EXPECT_DOUBLE_EQ(bound->currentDomain(), 73.0);
  EXPECT_EQ(bound->displayText(), "73 %");

  auto local = make(nullptr);
  QSignalSpy changed(local.get(), &SliderControlLogic::changed);
  local->onSliderChanged(12.2);
  EXPECT_EQ(changed.size(), 1);
  EXPECT_DOUBLE_EQ(local->currentDomain(), 12.0);
}

TEST_F(SliderControlLogicTest, TrackFractionsLandOnDivisions) {
  slider->min = 0;
  slider->max = 1;
  slider->step = 0.3;  // three divisions: 0, 0.3, 0.6, 0.9
  auto s = make(nullptr);
  EXPECT_DOUBLE_EQ(s->trackAtFraction(0.5), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(s->trackAtFraction(1.7), 1.0);
  EXPECT_DOUBLE_EQ(s->trackAtFraction(-1), 0.0);
  s->onSliderChangeEnd(s->trackAtFraction(1.0));
  EXPECT_EQ(payloadsOf(rig), QStringList{"VOL 0.9dB"});  // the top snaps to the last whole step
}

TEST_F(SliderControlLogicTest, LiveModeSendsAfterARestAndOnceMoreAtADifferentRelease) {
  slider->commandOnDragEnd = false;
  auto s = make("num", 30ms);
  for (double t : {10.0, 20.0, 30.0, 40.0}) s->onSliderChanged(t);  // faster than the debounce
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_TRUE(s->hasPendingLiveCommand());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.queued.size() == 1; }));
  EXPECT_EQ(payloadsOf(rig), QStringList{"VOL 40dB"});
  EXPECT_FALSE(s->hasPendingLiveCommand());
  s->onSliderChangeEnd(40.0);  // the rest already sent this value
  EXPECT_EQ(rig.queued.size(), 1);
  s->onSliderChanged(55.0);
  s->onSliderChangeEnd(60.0);  // released before the rest: sent at once, the pending one dropped
  EXPECT_EQ(payloadsOf(rig), (QStringList{"VOL 40dB", "VOL 60dB"}));
  EXPECT_FALSE(s->hasPendingLiveCommand());
}

TEST_F(SliderControlLogicTest, PendingLiveValueIsDroppedWhenTheControlGoes) {
  slider->commandOnDragEnd = false;
  auto gone = make("num", 30ms);
  gone->onSliderChanged(10.0);
  gone.reset();
  // A second slider scheduled later with the same debounce: once it has
  // sent, the first one's rest would have passed too.
  auto later = make("txt", 30ms);
  later->onSliderChanged(20.0);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !rig.queued.isEmpty(); }));
  EXPECT_EQ(payloadsOf(rig), QStringList{"VOL 20dB"});
}

TEST_F(SliderControlLogicTest, MacroRunsInsteadOfTheCommandAndFramesByItsOutcome) {
  for (const char* macroId : {"m1", "missing"}) {
    SCOPED_TRACE(macroId);
    slider->macroId = QString::fromLatin1(macroId);
    auto s = make("num");
    QSignalSpy frames(s.get(), &SliderControlLogic::feedback);
    s->onSliderChangeEnd(30.0);
    ASSERT_TRUE(brelo::test::waitUntil([&] { return !frames.isEmpty(); }));
    const bool ran = QString::fromLatin1(macroId) == "m1";
    EXPECT_EQ(frames.first().first().toBool(), ran);  // a missing macro frames grey
    EXPECT_TRUE(rig.queued.isEmpty());
    EXPECT_DOUBLE_EQ(rig.value("num")->get<double>(), 30.0);
  }
  EXPECT_EQ(*rig.value("ran"), "yes");
}

TEST_F(SliderControlLogicTest, NothingSendableFramesGreyOrNothing) {
  {
    slider->commandId = "blind";  // no target
    auto s = make("num");
    QSignalSpy frames(s.get(), &SliderControlLogic::feedback);
    s->onSliderChangeEnd(5.0);
    EXPECT_TRUE(rig.queued.isEmpty());
    ASSERT_EQ(frames.size(), 1);
    EXPECT_FALSE(frames.first().first().toBool());
  }
  {
    slider->commandId = "vol";
    rig.reply = [](const LayoutCommand&) { return QStringLiteral("FAIL"); };
    auto s = make("num");
    QSignalSpy frames(s.get(), &SliderControlLogic::feedback);
    s->onSliderChangeEnd(6.0);
    EXPECT_EQ(rig.queued.size(), 1);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_FALSE(frames.first().first().toBool());
    EXPECT_DOUBLE_EQ(rig.value("num")->get<double>(), 6.0);  // the write stays
  }
  {
    slider->commandId.reset();  // neither macro nor command: writes, no frame
    auto s = make("num");
    QSignalSpy frames(s.get(), &SliderControlLogic::feedback);
    s->onSliderChangeEnd(7.0);
    EXPECT_DOUBLE_EQ(rig.value("num")->get<double>(), 7.0);
    EXPECT_TRUE(frames.isEmpty());
  }
  {
    auto s = make("num", std::nullopt, true);  // edit mode: inert
    s->onSliderChanged(9.0);
    s->onSliderChangeEnd(9.0);
    EXPECT_DOUBLE_EQ(rig.value("num")->get<double>(), 7.0);
  }
}

TEST_F(SliderControlLogicTest, DebounceDefaultsToTheComponentsClampedInterval) {
  slider->liveCommandDebounceMs = 20;
  EXPECT_EQ(make(nullptr)->debounce(), 100ms);
  slider->liveCommandDebounceMs = 60000;
  EXPECT_EQ(make(nullptr)->debounce(), 5000ms);
}

}  // namespace
}  // namespace slider_control_logic_test
}  // namespace brelo::kx7::control_test
