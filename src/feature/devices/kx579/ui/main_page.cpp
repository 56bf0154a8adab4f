#include "feature/devices/kx579/ui/main_page.h"

#include "common/json.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx579/ui/video_page.h"

namespace brelo::kx579 {

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx579", .presets = {paths::kCommand, lines::kPreset, "exe=1", "exe=0"}}, parent) {
  setMenu(familyMenu(kStandardFamilyMenu<KebabMenu>, kebabMenuText));
}

// The page has no tabs: its body is the video page.
QWidget* MainPage::makeTab(int index) {
  Q_UNUSED(index);
  return new VideoPage(m_controller.device(), this);
}

void MainPage::redrawTab() {
  if (VideoPage* video = videoPage()) video->requestRebuild();
}

PresetAction MainPage::presetAction(bool save) {
  const std::weak_ptr<Device> weak = m_controller.device();
  return [weak, save](PresetActionArgs a) -> QCoro::Task<void> {
    const DevicePtr d = weak.lock();
    if (!d) co_return;
    if (save) d->onPressedSaveMode(a.chooseId);
    else d->onPressedLoadMode(a.chooseId, a.ipaddr);
  };
}

}  // namespace brelo::kx579
