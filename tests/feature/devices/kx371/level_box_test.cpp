// The number-box rules of every mixer level control, as tables, and one
// control's slider and box sends against a loopback mixer.
#include <gtest/gtest.h>

#include "common/debug_log.h"

#include <QSignalSpy>

#include "common/json.h"
#include "fakes/hmmx_mixer_fake.h"
#include "feature/devices/kx371/level_box.h"
#include "kx371_fixture.h"
#include "support/test_support.h"

namespace brelo::kx371 {
namespace level_box_test {

namespace {

using test::HmmxMixerFake;
using test::waitUntil;
using namespace kx371_test;

BoxEffect nothing() { return {}; }
BoxEffect show(int v, bool drop = false) { return BoxEffect{QString::number(v), std::nullopt, false, drop}; }
BoxEffect committed(int v) { return BoxEffect{QString::number(v), v, true, true}; }
BoxEffect stored(int v, bool drop = false, bool showIt = true) {
  std::optional<QString> text;
  if (showIt) text = QString::number(v);
  return BoxEffect{text, v, false, drop};
}

// previousValue 3, stored level -7, level at the last draw -9.
TEST(Kx371LevelBox, TextChangeRules) {
  struct Case {
    BoxKind kind;
    const char* text;
    BoxEffect effect;
  };
  const Case cases[] = {
      {BoxKind::groupOutput, "", nothing()},
      {BoxKind::groupOutput, "-", nothing()},
      {BoxKind::groupOutput, "-4", nothing()},
      {BoxKind::groupOutput, "abc", show(3)},
      {BoxKind::groupOutput, "13", show(3, true)},
      {BoxKind::inputVolume, "-101", show(3, true)},
      {BoxKind::stripOutput, "1.5", show(3)},
      {BoxKind::stripOutput, "13", show(3, true)},
      {BoxKind::dialogLandscape, "13", show(-7, true)},
      {BoxKind::dialogLandscape, "x", show(-7)},
      {BoxKind::dialogLandscape, "-", nothing()},
      {BoxKind::dialogPortrait, "5", stored(5, false, false)},
      {BoxKind::dialogPortrait, "50", stored(12)},
      {BoxKind::dialogPortrait, "-", nothing()},
      {BoxKind::dialogPortrait, "+3", stored(3)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(boxTextChanged(c.kind, QLatin1String(c.text), 3, -7), c.effect) << static_cast<int>(c.kind) << " " << c.text;
}

TEST(Kx371LevelBox, EnterAndTapOutsideRules) {
  struct Case {
    BoxKind kind;
    bool enter;
    const char* text;
    BoxEffect effect;
  };
  const Case cases[] = {
      {BoxKind::groupOutput, true, "-", nothing()},
      {BoxKind::groupOutput, true, "", nothing()},
      {BoxKind::groupOutput, true, "+5", committed(5)},
      {BoxKind::groupOutput, true, "20", show(-9)},
      {BoxKind::inputVolume, true, "20", show(-7)},
      {BoxKind::stripOutput, true, "-120", show(-7)},
      {BoxKind::stripOutput, true, "-12", committed(-12)},
      {BoxKind::dialogLandscape, true, "40", stored(12, true)},
      {BoxKind::dialogPortrait, true, "-400", stored(-100)},
      {BoxKind::dialogPortrait, true, "z", nothing()},
      {BoxKind::groupOutput, false, "4", show(-9, true)},
      {BoxKind::inputVolume, false, "4", show(-7, true)},
      {BoxKind::stripOutput, false, "4", committed(4)},
      {BoxKind::dialogLandscape, false, "4", show(-7)},
      {BoxKind::dialogPortrait, false, "4", show(-7)},
  };
  for (const Case& c : cases) {
    const BoxEffect got = c.enter ? boxEnter(c.kind, QLatin1String(c.text), -9, -7)
                                  : boxTapOutside(c.kind, QLatin1String(c.text), -9, -7);
    EXPECT_EQ(got, c.effect) << static_cast<int>(c.kind) << (c.enter ? " enter " : " outside ") << c.text;
  }
}

TEST(Kx371LevelBox, AReleasedSliderSendsItsLevelTwiceInTheTcpFormWhateverTheCommandSet) {
  HmmxMixerFake fake({QStringLiteral("127.0.110.20")}, 8);
  ASSERT_TRUE(fake.listenAll());
  auto device = mixerFor(fake.address(0), "574");
  device->settings()["settings"]["cmdSet"] = "rs232";
  PageContext context;
  LevelControl control(device, BoxKind::groupOutput, LevelTarget{QStringLiteral("outputs"), QStringLiteral("3"), 2, false},
                       &context);
  control.debounce = std::chrono::milliseconds(100);
  const int before = device->refresh.value();
  DebugLog::clearRecent();
  control.sliderMoved(-10.0);
  control.sliderMoved(-20.0);
  control.sliderReleased(-20.0);
  EXPECT_EQ(device->ports()["outputs"]["3"]["vol"][2], -20);
  EXPECT_EQ(control.text(), "-20");
  EXPECT_EQ(device->refresh.value(), before + 1);
  ASSERT_TRUE(fake.waitForCommands(0, 2));
  EXPECT_EQ(fake.mixer().commands, (QStringList{"<HLevCtrl no=\"102\">-20</HLevCtrl>", "<HLevCtrl no=\"102\">-20</HLevCtrl>"}));
  EXPECT_EQ(fake.mixer().levels.value(102), -20);
  // The port kind, its position and the command.
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("outputs 2 vol: <HLevCtrl no=\"102\">-20</HLevCtrl>")));
  // A malformed entry falls back to the level last committed, not the slider's.
  control.setFocused(true);
  control.editText(QStringLiteral("x"));
  EXPECT_EQ(control.text(), "0");
}

TEST(Kx371LevelBox, AnInputLevelCommittedInTheBoxIsSentOnceAndAFailedSendIsShown) {
  HmmxMixerFake fake({QStringLiteral("127.0.110.21")}, 8);
  ASSERT_TRUE(fake.listenAll());
  auto device = mixerFor(fake.address(0), "574");
  PageContext context;
  QSignalSpy messages(&context, &PageContext::messageRequested);
  LevelControl control(device, BoxKind::inputVolume, LevelTarget{QStringLiteral("inputs"), QStringLiteral("2"), 1, false},
                       &context);
  QSignalSpy finished(&control, &LevelControl::sendFinished);
  control.setFocused(true);
  control.editText(QStringLiteral("+7"));
  control.enter();
  EXPECT_FALSE(control.focused());
  EXPECT_EQ(control.text(), "7");
  EXPECT_EQ(control.previousValue(), 7);
  ASSERT_TRUE(fake.waitForCommands(0, 1));
  EXPECT_EQ(fake.mixer().commands.first(), "<HLevCtrl no=\"1\">7</HLevCtrl>");
  EXPECT_EQ(messages.count(), 0);
  // Nobody listens on the second address: the send fails and says so.
  device->item.ipaddr = QStringLiteral("127.0.110.22");
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_TRUE(finished.first().first().toBool());
  control.sliderReleased(-3.0);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
  EXPECT_FALSE(finished.last().first().toBool());
  ASSERT_TRUE(waitUntil([&] { return messages.count() >= 1; }));
  EXPECT_EQ(messages.first().first().toString(), "Set volume failed");
  // The stored level keeps the new value.
  EXPECT_EQ(device->ports()["inputs"]["2"]["vol"][1], -3);
}

}  // namespace
}  // namespace level_box_test
}  // namespace brelo::kx371
