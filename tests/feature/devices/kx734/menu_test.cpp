// The KX-734 kebab menu without widgets: user locks, the switch-id toggle,
// and the save and reboot reports of a demo device.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/menu.h"
#include "support/test_support.h"

namespace brelo::kx734 {
namespace {

QStringList texts(const Device& device) {
  QStringList out;
  for (const MenuEntry& e : menuEntries(device)) out << e.text;
  return out;
}

TEST(Kx734Menu, LocksHideItemsAndTheToggleNamesItsNextState) {
  Device device;
  device.item.ipaddr = QStringLiteral("999.999.999.999");
  device.item.tag = QStringLiteral("Rack A");
  device.init();
  EXPECT_EQ(texts(device), (QStringList{"About", "Product Manual", "Input/Output Setup", "Switch Management", "Filter Ports",
                                        "Save Configuration", "Reboot", "Show Switch IDs"}));
  toggleSwitchIds(device);
  EXPECT_EQ(texts(device).last(), "Hide Switch IDs");
  EXPECT_EQ(device.getPortName(device.ports()["0"]), "S1|P1");
  toggleSwitchIds(device);
  EXPECT_EQ(texts(device).last(), "Show Switch IDs");

  Json locked = Json::object();
  for (const auto& [group, keys] : std::vector<std::pair<const char*, std::vector<const char*>>>{
           {"ports", {"portInfo", "filterPorts"}},
           {"deviceProperties", {"switchManagement", "saveConfig", "showSwitchIds", "reboot", "manual"}}})
    for (const char* key : keys) locked[group][key] = Json{{"enabled", true}};
  device.item.data = jsonEncode(Json{{"installer", {{"userLock", true}, {"lockedFunctions", locked}}}});
  EXPECT_EQ(texts(device), QStringList{"About"});

  EXPECT_EQ(test::run(saveConfigurationMessage(device)), "Save configuration is not available in demo mode");
  const RebootReport report = rebootReport(device);
  EXPECT_TRUE(report.closePage);
  EXPECT_EQ(report.message, "Rebooting Rack A");
}

}  // namespace
}  // namespace brelo::kx734
