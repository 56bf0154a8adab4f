// The KX-965 Wall, Video and Settings tabs without a window: the status map
// they change and the command lines the loopback processor receives.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/kx965_fake.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/page_logic.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx965;

namespace page_logic_test {

namespace kx965_pages_test {

constexpr const char* kAddress = "127.0.96.11";
constexpr const char* kCookie = "sx_login_name=YQ; sx_login_pwd=Yg";

DevicePtr device965() {
  auto device = std::make_shared<Device>();
  device->item.ipaddr = kAddress;
  device->item.tag = QStringLiteral("Wall");
  device->cookie = QLatin1String(kCookie);
  return device;
}

QString entry(const DevicePtr& d, const char* page, const char* key) { return textEntry(*d, page, QLatin1String(key)); }

struct Kx965PagesTest : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  test::Kx965Fake fake{kAddress};
  DevicePtr device = device965();
};

}  // namespace kx965_pages_test
using namespace kx965_pages_test;

TEST_F(Kx965PagesTest, MirrorSendsTheModeWithTheCookieAndKeepsTheDevicesEntry) {
  device->settings()[pages::kMirror].erase("m1");
  EXPECT_EQ(startMirror(*device), 0);
  device->settings()[pages::kMirror]["m1"] = "3";
  EXPECT_EQ(startMirror(*device), 3);
  chooseMirror(device, 2);
  ASSERT_TRUE(fake.waitForCommands(1));
  EXPECT_EQ(fake.commands[0].endpoint, "mirror_set");
  EXPECT_EQ(fake.commands[0].line, "#mirror mode=2");
  EXPECT_EQ(fake.commands[0].cookie, kCookie);
  EXPECT_EQ(entry(device, pages::kMirror, "m1"), "3");
}

TEST_F(Kx965PagesTest, EdgeFieldsStoreAndSendButAnEmptyTextDoesNothing) {
  const int before = device->refresh.value();
  EXPECT_FALSE(submitEdge(device, EdgeAxis::horizontal, QString()));
  EXPECT_EQ(device->refresh.value(), before);
  EXPECT_EQ(entry(device, pages::kMirror, "x1"), "22");
  EXPECT_TRUE(submitEdge(device, EdgeAxis::horizontal, QStringLiteral("30")));
  ASSERT_TRUE(fake.waitForCommands(1));
  EXPECT_TRUE(submitEdge(device, EdgeAxis::vertical, QStringLiteral("7")));
  ASSERT_TRUE(fake.waitForCommands(2));
  EXPECT_EQ(fake.commandLines(), (QStringList{"#edge x=30", "#edge y=7"}));
  EXPECT_EQ(fake.commands[1].endpoint, "edge_set");
  EXPECT_EQ(entry(device, pages::kMirror, "x1"), "30");
  EXPECT_EQ(entry(device, pages::kMirror, "y1"), "7");
}

TEST_F(Kx965PagesTest, AToggleFlipsItsEntryAndAMissingOneBecomesRotated) {
  device->settings()[pages::kRotate] = Json{{"r1", "1"}};
  EXPECT_TRUE(outputRotated(*device, 1));
  EXPECT_FALSE(outputRotated(*device, 3));
  toggleRotate(device, 3, false);
  ASSERT_TRUE(fake.waitForCommands(1));
  toggleRotate(device, 1, true);
  ASSERT_TRUE(fake.waitForCommands(2));
  EXPECT_EQ(fake.commandLines(), (QStringList{"#rotate out3 data=1", "#rotate out1 data=0"}));
  EXPECT_EQ(fake.commands[0].endpoint, "rotate.set");
  EXPECT_EQ(entry(device, pages::kRotate, "r3"), "1");
  EXPECT_EQ(entry(device, pages::kRotate, "r1"), "0");
}

// Both arrangements apply the preset drop-down (the wide one used to only
// pause the poll).
TEST_F(Kx965PagesTest, RotatePresetsSetEveryOutputAndSendOutputZero) {
  applyRotatePreset(device, RotatePreset::rotateAll);
  for (int n = 1; n <= kOutputCount; ++n) EXPECT_TRUE(outputRotated(*device, n)) << n;
  ASSERT_TRUE(fake.waitForCommands(1));
  applyRotatePreset(device, RotatePreset::upright);
  for (int n = 1; n <= kOutputCount; ++n) EXPECT_FALSE(outputRotated(*device, n)) << n;
  ASSERT_TRUE(fake.waitForCommands(2));
  const int before = device->refresh.value();
  applyRotatePreset(device, RotatePreset::none);
  EXPECT_EQ(device->refresh.value(), before + 1);
  // "---" sends nothing: a later line is the next to arrive.
  toggleRotate(device, 9, true);
  ASSERT_TRUE(fake.waitForCommands(3));
  EXPECT_EQ(fake.commandLines(), (QStringList{"#rotate out0 data=1", "#rotate out0 data=0", "#rotate out9 data=1"}));
}

TEST_F(Kx965PagesTest, WallGridPlacesThisUnitsPositionsByCascade) {
  struct Case {
    const char *cols, *rows, *cascade;
    int cellCount;
    QList<int> positions;  // per cell, 0 for another unit's
  };
  const QList<Case> cases = {
      {"1", "1", "0", 4, {1, 2, 3, 4}},
      {"3", "3", "1", 16, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"2", "2", "0", 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // A broken count still gives one cell.
      {"x", "-3", "0", 1, {1}},
  };
  for (const Case& c : cases) {
    Json& s = device->settings()[pages::kSplicing];
    s["s_x1"] = c.cols;
    s["s_y1"] = c.rows;
    s["s_g1"] = c.cascade;
    const WallGrid grid = wallGrid(*device);
    ASSERT_EQ(grid.cells.size(), c.cellCount) << c.cols << "x" << c.rows;
    for (int i = 0; i < c.cellCount; ++i) EXPECT_EQ(grid.cells[i].position, c.positions[i]) << i;
  }
  device->settings()[pages::kSplicing] = Json{{"s_x1", "1"}, {"s_y1", "1"}, {"s_g1", "0"}, {"m1", "4"}};
  const WallGrid grid = wallGrid(*device);
  EXPECT_EQ(grid.cells[0].label, "Out5");
  EXPECT_EQ(grid.cells[1].label, "Out1");  // "m2" missing reads as output 0
  EXPECT_EQ(dragTileText(grid.cells[0].output), "Out 5");
}

TEST_F(Kx965PagesTest, SpliceChangesWriteAllGroupsAndSendTheWholeLineFromOne) {
  Json& s = device->settings()[pages::kSplicing];
  s["s_x1"] = "1";
  s["s_y1"] = "1";
  s["s_g1"] = "0";
  EXPECT_TRUE(test::run(setSplice(device, SpliceField::rows, 3)));
  EXPECT_TRUE(test::run(setSplice(device, SpliceField::cascade, 0)));
  EXPECT_TRUE(test::run(setSplice(device, SpliceField::cols, 9)));
  for (int g = 1; g <= 4; ++g) {
    EXPECT_EQ(textEntry(*device, pages::kSplicing, QStringLiteral("s_y%1").arg(g)), "3");
    EXPECT_EQ(textEntry(*device, pages::kSplicing, QStringLiteral("s_x%1").arg(g)), "9");
  }
  EXPECT_EQ(fake.commandLines(), (QStringList{"#splice h=2 v=4 c=1", "#splice h=2 v=4 c=1", "#splice h=10 v=4 c=1"}));
  for (const auto& c : fake.commands) {
    EXPECT_EQ(c.endpoint, "splicing_set");
    EXPECT_TRUE(c.cookie.isEmpty());
  }
}

TEST_F(Kx965PagesTest, ADropSwapsThePositionsUpdatesThePortsAndSendsTheMapTwice) {
  Json& s = device->settings()[pages::kSplicing];
  s["m5"] = "2";
  s["m2"] = "1";
  test::run(dropOutput(device, 5, 2, 2));
  EXPECT_EQ(entry(device, pages::kSplicing, "m2"), "2");
  EXPECT_EQ(entry(device, pages::kSplicing, "m5"), "1");
  EXPECT_EQ(device->ports()["outputs"]["2"]["position"], "2");
  EXPECT_EQ(device->ports()["outputs"]["5"]["position"], "1");
  // A drop on its own cell changes nothing but still sends twice.
  test::run(dropOutput(device, 4, 3, 4));
  EXPECT_EQ(entry(device, pages::kSplicing, "m4"), "3");
  EXPECT_EQ(fake.commandLines(), (QStringList{"#map out3 data=2", "#map out3 data=2", "#map out4 data=4", "#map out4 data=4"}));
}

TEST_F(Kx965PagesTest, PickingAnInputSendsItCountedFromOne) {
  EXPECT_TRUE(test::run(setWallInput(device, 1)));
  EXPECT_EQ(wallInput(*device), 1);
  EXPECT_EQ(fake.commandLines(), QStringList{"#splice input=2"});
}

TEST_F(Kx965PagesTest, FormatAndEdidChangesGoToFormatSet) {
  setFormat(device, 6, 6);
  ASSERT_TRUE(fake.waitForCommands(1));
  setFormat(device, 1, 0);
  ASSERT_TRUE(fake.waitForCommands(2));
  setEdid(device, 4, 1);
  ASSERT_TRUE(fake.waitForCommands(3));
  EXPECT_EQ(fake.commandLines(), (QStringList{"#video_d out6 format=6", "#video_d out1 format=0", "#edid_d in4 data=1"}));
  for (const auto& c : fake.commands) {
    EXPECT_EQ(c.endpoint, "format_set");
    EXPECT_EQ(c.cookie, kCookie);
  }
  EXPECT_EQ(outputFormat(*device, 6), 6);
  EXPECT_EQ(edidMode(*device, 4), 1);
  device->settings()[pages::kFormat]["f2"] = "7";
  EXPECT_EQ(outputFormat(*device, 2), std::nullopt);
}

}  // namespace page_logic_test
