// The demo list's control panel opens on a layout a newcomer can try: two
// pages of working controls, read by the strict reader, with nothing for
// the recovery checklist to report.
#include <gtest/gtest.h>

#include "common/app_paths.h"
#include "common/json.h"
#include "data/device_item.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_context.h"

namespace brelo::test {
namespace demo_control_panel_layout_test {

namespace {

TEST(DemoControlPanelLayout, ReadsStrictlyWithoutIssuesAndHoldsTheControlsToTry) {
  const Json list = jsonDecode(Assets::readText(QStringLiteral("source/json/deviceList.json")));
  ASSERT_TRUE(list.is_array());
  std::optional<DeviceItem> panel;
  for (const Json& entry : list) {
    DeviceItem d = DeviceItem::toItem(entry);
    if (d.kxId == QLatin1String("-2")) panel = d;
  }
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isDemo());

  const kx7::LayoutLoadOutcome outcome = kx7::loadLayoutOutcomeFromText(panel->layoutData);
  ASSERT_TRUE(outcome.hadStoredLayout);
  EXPECT_FALSE(outcome.usedLenientRecovery);
  EXPECT_FALSE(outcome.storedTextUnreadable);
  EXPECT_TRUE(outcome.issues.isEmpty());
  kx7::Device device;
  EXPECT_TRUE(kx7::mergeLoadAndIntegrityIssues(outcome.issues, *outcome.model, device).isEmpty());

  const kx7::LayoutModel& layout = *outcome.model;
  ASSERT_GE(layout.pages->size(), 2);
  QMultiHash<QString, QString> typesByPage;
  for (const auto& page : *layout.pages)
    for (const auto& component : page->components) typesByPage.insert(page->id, component->type);
  const QString first = (*layout.pages)[0]->id;
  for (const char* type : {"button", "slider", "dropdown", "pageJumpButton"})
    EXPECT_TRUE(typesByPage.values(first).contains(QString::fromLatin1(type))) << type;
  EXPECT_FALSE((*layout.pages)[1]->components.isEmpty());
}

}  // namespace
}  // namespace demo_control_panel_layout_test
}  // namespace brelo::test
