// The scene hub page without a window: the start step, what it shows, chips,
// presets, the channel and the busy flag.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/main_page_controller.h"
#include "support/test_support.h"

namespace brelo::kx204 {
namespace page_logic_test {

namespace {

using namespace kx204_test;
using P = Vi794ScenePersistence;

std::shared_ptr<Device> demoDevice() {
  auto d = std::make_shared<Device>();
  DeviceItem item = hubRecord(QStringLiteral("999.999.999.999"));
  P::setSources(item, {tx("a"), tx("b", QStringLiteral("10.0.0.8"), QStringLiteral("020000000008")),
                       stream("cam", QStringLiteral("rtsp://10.0.0.5:554/chn0/main"))});
  test::run(d->login(item));
  return d;
}

TEST(Kx204PageLogic, AFreshRecordStartsOnTheFullScreenPreset) {
  MainPageController page;
  page.start(demoDevice(), std::nullopt);
  EXPECT_EQ(page.selectedPresetId(), QStringLiteral("builtin_1x1"));
  EXPECT_EQ(page.presetEntries().size(), 3);
  EXPECT_EQ(page.presetEntries()[1].text, QStringLiteral("2×2"));
  ASSERT_EQ(page.panes().size(), 1);
  EXPECT_TRUE(page.panes()[0].label.isEmpty());
  EXPECT_FALSE(page.warning(false));
  EXPECT_EQ(page.pendingCount(), 0);
  EXPECT_EQ(page.title(), QStringLiteral("KX-VI794TR"));
  EXPECT_EQ(page.macInfo(), QStringLiteral("MAC aa-bb-cc-dd-ee-ff-00-00"));

  // A chip with no pane selected fills the first pane and selects it.
  test::run(page.tapChip(QStringLiteral("b")));
  EXPECT_EQ(page.selectedPane(), 1);
  EXPECT_EQ(page.panes()[0].label, QStringLiteral("b"));
  EXPECT_TRUE(page.panes()[0].changed);
  EXPECT_EQ(page.pendingCount(), 1);
  const QList<ChipView> chips = page.chips();
  ASSERT_EQ(chips.size(), 3);
  EXPECT_TRUE(chips[1].selected);
  EXPECT_EQ(chips[2].subtitle, QStringLiteral("10.0.0.5/chn0/main"));

  std::optional<PageMessage> m = test::run(page.apply(false));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text, QStringLiteral("Applied full · 1 window"));
  EXPECT_EQ(m->kind, MessageKind::success);
  EXPECT_EQ(page.pendingCount(), 0);
  EXPECT_FALSE(page.panes()[0].changed);

  m = test::run(page.selectPreset(QStringLiteral("builtin_2x2")));
  EXPECT_EQ(page.selectedPresetId(), QStringLiteral("builtin_2x2"));
  EXPECT_EQ(page.panes().size(), 4);
  m = test::run(page.discard());
  EXPECT_EQ(m->text, QStringLiteral("Changes discarded"));
  EXPECT_FALSE(page.selectedPresetId());
  EXPECT_EQ(page.panes().size(), 1);
}

TEST(Kx204PageLogic, WithoutADeviceOrRecordAPlaceholderRefusesToApply) {
  MainPageController page;
  page.start(nullptr, std::nullopt);
  ASSERT_TRUE(page.device());
  EXPECT_EQ(page.device()->item.ipaddr, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(page.warning(true), QStringLiteral("Set decoder channel (⋮) before Apply."));
  EXPECT_EQ(page.warning(false), QStringLiteral("Set decoder channel (⋮ menu) before Apply."));
  EXPECT_TRUE(page.libraryEmpty());
  EXPECT_EQ(page.emptyLibraryText(false), QStringLiteral("Use ⋮ → Add / edit sources to build the library."));
  const std::optional<PageMessage> m = test::run(page.apply(false));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text, QStringLiteral("Decoder IP or channel not set"));
  EXPECT_EQ(m->kind, MessageKind::failure);
  EXPECT_FALSE(page.busy());
}

TEST(Kx204PageLogic, ChannelVisibilityAndLockedEditing) {
  MainPageController page;
  page.start(demoDevice(), std::nullopt);
  test::run(page.setChannel(QStringLiteral("0211223344556677")));
  EXPECT_EQ(page.macInfo(), QStringLiteral("MAC 02-11-22-33-44-55-66-77"));
  EXPECT_EQ(vi794ChannelLabel(QStringLiteral("02-11-22-33-44-55-66-77x")), QStringLiteral("02-11-22-33…5-66-77x"));
  test::run(page.setChannel(QStringLiteral("  ")));
  EXPECT_TRUE(page.warning(false));

  test::run(page.applyVisibility({{QStringLiteral("a"), false}, {QStringLiteral("cam"), false}}));
  ASSERT_EQ(page.chips().size(), 1);
  EXPECT_EQ(page.chips()[0].id, QStringLiteral("b"));

  // An installer lock on source editing.
  DeviceItem& item = page.device()->item;
  Json data = P::parseData(item);
  data["installer"] = Json{{"userLock", true}, {"lockedFunctions", Json{{"setup", Json{{"editSources", Json{{"enabled", true}}}}}}}};
  P::writeData(item, data);
  EXPECT_FALSE(page.allows("editSources"));
  EXPECT_TRUE(page.allows("clearDisplay"));
}

TEST(Kx204PageLogic, ShortStreamTexts) {
  EXPECT_EQ(vi794ShortRtsp(QString()), QString());
  EXPECT_EQ(vi794ShortRtsp(QStringLiteral("rtsp://10.0.0.5:554/chn0/main")), QStringLiteral("10.0.0.5/chn0/main"));
  EXPECT_EQ(vi794ShortRtsp(QStringLiteral("rtsp://u:p@10.0.0.5/")), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(vi794ShortRtsp(QStringLiteral("rtsp://h/") + QString(25, QLatin1Char('p'))), QStringLiteral("h/") + QString(21, QLatin1Char('p')) + QStringLiteral("…"));
  EXPECT_EQ(vi794ShortRtsp(QString(41, QLatin1Char('x'))), QString(38, QLatin1Char('x')) + QStringLiteral("…"));
  EXPECT_EQ(vi794ShortRtsp(QString(40, QLatin1Char('x'))), QString(40, QLatin1Char('x')));
}

}  // namespace
}  // namespace page_logic_test
}  // namespace brelo::kx204
