// The KX-655 preset row and preset names dialog against loopback switches.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "feature/devices/kx655/kx655_fixture.h"
#include "feature/devices/kx655/preset_names.h"

using namespace brelo;
using namespace kx655_test;

namespace preset_names_test {

TEST(Kx655Presets, RowShowsEightAndAPressLoadsAtOnce) {
  MatrixBench bench;
  bench.fake.unit(0).activeMode = 2;
  bench.fake.route(0, 5, 0, 12);
  bench.start();
  const auto buttons = kx655::modeButtons(*bench.device);
  ASSERT_EQ(buttons.size(), 8);
  EXPECT_TRUE(buttons[1].active);
  EXPECT_EQ(buttons[7].name, "Preset8");

  auto pressed = kx655::pressModeButton(bench.device, 4);
  EXPECT_TRUE(bench.device->pauseTimer);
  EXPECT_TRUE(kx655::modeButtons(*bench.device)[4].active);
  EXPECT_TRUE(test::run(std::move(pressed)));
  EXPECT_FALSE(bench.device->pauseTimer);
  EXPECT_EQ(bench.fake.unit(0).activeMode, 5);
  EXPECT_EQ(bench.entry(12)["input"], 0);
}

TEST(Kx655Presets, NamesAreCheckedStoredAndSent) {
  MatrixBench bench;
  bench.start();
  kx655::PresetNamesForm form(bench.device);
  form.open();
  ASSERT_EQ(form.texts.size(), 8);
  EXPECT_TRUE(form.firstEditable());  // the fixture's login is an administrator
  form.texts[1] = "";
  PageContext page;
  QPointer<PageContext> context(&page);
  EXPECT_FALSE(test::run(form.save(context)));
  EXPECT_EQ(form.errors[1], "Please enter a name");
  EXPECT_TRUE(bench.fake.unit(0).writes.empty());

  form.texts[1] = "Panel Talk";
  const size_t saved = bench.saved.size();
  EXPECT_TRUE(test::run(form.save(context)));
  EXPECT_EQ(bench.device->modes()["2"]["name"], "Panel Talk");
  EXPECT_EQ(bench.device->settings()["options"]["modeNames"][1], "Panel Talk");
  EXPECT_EQ(bench.device->settings()["1"][kx655::presetPath(7).toStdString()]["data"]["presets"][1]["name"], "Panel Talk");
  EXPECT_EQ(bench.saved.size(), saved + 1);
  EXPECT_EQ(bench.fake.unit(0).presetNames[1], "Panel Talk");
  EXPECT_EQ(bench.fake.unit(1).presetNames[1], "Panel Talk");

  bench.device->settings()["options"]["privilege"] = "user";
  EXPECT_FALSE(form.firstEditable());
}

}  // namespace preset_names_test
