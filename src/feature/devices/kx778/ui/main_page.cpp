#include "feature/devices/kx778/ui/main_page.h"

#include <iterator>

#include "feature/devices/kx778/device.h"
#include "feature/devices/kx778/page_logic.h"
#include "feature/devices/kx778/ui/routing_page.h"
#include "feature/devices/kx778/ui/settings_panels.h"
#include "widgets/page_controls/names_presets_menu.h"
#include "widgets/icon_names.h"

namespace brelo::kx778 {

namespace kx778_main_detail {

// One glyph per tab, above its name.
constexpr FamilyTabSpec kTabs[] = {{kIconSwapHoriz, kTabTexts[0]},
                                   {kIconSettingsInputHdmi, kTabTexts[1]},
                                   {kIconMusicVideo, kTabTexts[2]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
constexpr const char* kPresetSuffixLoad = "exe=2";
constexpr const char* kPresetSuffixSave = "exe=1";
constexpr const char* kPresetPrefix = "#preset scene";
constexpr FamilyMenuItem<NamesPresetsEntry> kMenu[] = {{NamesPresetsEntry::portNames, FamilyMenuAction::portNames},
                                                       {NamesPresetsEntry::presetNames, FamilyMenuAction::presetNames},
                                                       {NamesPresetsEntry::loadPreset, FamilyMenuAction::loadPreset},
                                                       {NamesPresetsEntry::savePreset, FamilyMenuAction::savePreset}};

}  // namespace kx778_main_detail
using namespace kx778_main_detail;

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx778",
                    .tabs = kTabs,
                    .menuTip = NamesPresetsTexts::kMenuTip,
                    .menuEntryHeight = 0,
                    .reopenShownTab = false,
                    .presets = {presets::kPath, kPresetPrefix, kPresetSuffixSave, kPresetSuffixLoad}},
                   parent) {
  setMenu(familyMenu(kMenu, namesPresetsText));
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  switch (static_cast<Tab>(index)) {
    case Tab::routing: return new RoutingPage(device, this);
    case Tab::ioSettings: return new IOSettingsPage(device, this);
    case Tab::audio: return new AudioPage(device, this);
  }
  return nullptr;
}

PresetAction MainPage::presetAction(bool save) {
  if (save) {
    return [](PresetActionArgs a) -> QCoro::Task<void> { co_await onPressedPresetSave(a.context, a.ipaddr, a.chooseId); };
  }
  return [](PresetActionArgs a) -> QCoro::Task<void> { co_await onPressedPresetLoad(a.context, a.ipaddr, a.chooseId); };
}

}  // namespace brelo::kx778
