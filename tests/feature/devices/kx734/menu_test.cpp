// The KX-734 kebab menu without widgets: user locks, the switch-id toggle,
// and the save and reboot reports of a demo device.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/main_page_controller.h"
#include "support/test_support.h"

namespace brelo::kx734 {
namespace menu_test {

namespace {

QStringList texts(const Device& device) {
  QStringList out;
  for (const MenuEntry& e : multiSwitchMenuEntries(device.item, device.settings())) out << e.text;
  return out;
}

TEST(Kx734Menu, LocksHideItemsAndTheToggleNamesItsNextState) {
  auto shared = std::make_shared<Device>();
  Device& device = *shared;
  const multi_switch::WritesPtr writes = writesOf(shared);
  device.item.ipaddr = QStringLiteral("999.999.999.999");
  device.item.tag = QStringLiteral("Rack A");
  device.init();
  EXPECT_EQ(texts(device), (QStringList{"About", "Product Manual", "Input/Output Setup", "Switch Management", "Filter Ports",
                                        "Save Configuration", "Reboot", "Show Switch IDs"}));
  multi_switch::toggleSwitchIds(*writes);
  EXPECT_EQ(texts(device).last(), "Hide Switch IDs");
  EXPECT_EQ(device.getPortName(device.ports()["0"]), "S1|P1");
  multi_switch::toggleSwitchIds(*writes);
  EXPECT_EQ(texts(device).last(), "Show Switch IDs");

  Json locked = Json::object();
  for (const auto& [group, keys] : std::vector<std::pair<const char*, std::vector<const char*>>>{
           {"ports", {"portInfo", "filterPorts"}},
           {"deviceProperties", {"switchManagement", "saveConfig", "showSwitchIds", "reboot", "manual"}}})
    for (const char* key : keys) locked[group][key] = Json{{"enabled", true}};
  device.item.data = jsonEncode(Json{{"installer", {{"userLock", true}, {"lockedFunctions", locked}}}});
  EXPECT_EQ(texts(device), QStringList{"About"});

  EXPECT_EQ(test::run(multi_switch::saveConfigurationMessage(writes)), "Save configuration is not available in demo mode");
  const RebootReport report = multi_switch::rebootReport(*writes);
  EXPECT_TRUE(report.closePage);
  EXPECT_EQ(report.message, "Rebooting Rack A");
}

}  // namespace
}  // namespace menu_test
}  // namespace brelo::kx734
