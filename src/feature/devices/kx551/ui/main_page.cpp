#include "feature/devices/kx551/ui/main_page.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx551/ui/audio_page.h"
#include "feature/devices/kx551/ui/cec_page.h"
#include "feature/devices/kx551/ui/video_page.h"
#include "widgets/icon_names.h"

namespace brelo::kx551 {

namespace kx551_main_detail {

// Video settings, music video, power settings.
constexpr FamilyTabSpec kTabs[] = {{kIconVideoSettings, kTabTexts[0]}, {kIconMusicVideo, kTabTexts[1]}, {kIconPowerSettingsNew, kTabTexts[2]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));

}  // namespace kx551_main_detail
using namespace kx551_main_detail;

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx551", .tabs = kTabs, .presets = {paths::kVideo, "#group", "exe=1", "exe=2"}}, parent) {
  setMenu(familyMenu(kStandardFamilyMenu<KebabMenu>, kebabMenuText));
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  switch (static_cast<Tab>(index)) {
    case Tab::audio: return new AudioPage(device, this);
    case Tab::cec: return new CECPage(device, this);
    case Tab::video: break;
  }
  return new VideoPage(device, this);
}

void MainPage::redrawTab() {
  if (TabPage* tab = shownTab()) tab->requestRebuild();
}

PresetAction MainPage::presetAction(bool save) {
  QPointer<MainPageController> controller(&m_controller);
  return [controller, save](PresetActionArgs a) -> QCoro::Task<void> {
    if (!controller) co_return;
    if (save) co_await controller->onPressedPresetSave(a.chooseId, a.context, a.ipaddr);
    else co_await controller->onPressedPresetLoad(a.chooseId, a.context, a.ipaddr);
  };
}

}  // namespace brelo::kx551
