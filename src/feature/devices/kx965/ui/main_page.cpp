#include "feature/devices/kx965/ui/main_page.h"

#include <iterator>

#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/kx965_ui_style.h"
#include "feature/devices/kx965/ui/settings_page.h"
#include "feature/devices/kx965/ui/video_page.h"
#include "feature/devices/kx965/ui/wall_page.h"

namespace brelo::kx965 {

namespace main_page_detail {

// One glyph per tab, above its name.
constexpr FamilyTabSpec kTabs[] = {{style::kWallGlyph, kTabTexts[0]},
                                   {style::kVideoGlyph, kTabTexts[1]},
                                   {style::kAudioGlyph, kTabTexts[2]},
                                   {style::kSettingsGlyph, kTabTexts[3]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));

}  // namespace main_page_detail
using namespace main_page_detail;

AudioPage::AudioPage(DevicePtr device, QWidget* parent) : QWidget(parent) {
  Q_UNUSED(device);
  setObjectName(QStringLiteral("kx965AudioPage"));
}

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx965",
                    .tabs = kTabs,
                    .menuTip = nullptr,
                    .menu = FamilyTopBarActions::Menu::none,
                    .reopenShownTab = false},
                   parent) {}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  switch (static_cast<Tab>(index)) {
    case Tab::wall: return new WallPage(device, this);
    case Tab::video: return new VideoPage(device, this);
    case Tab::audio: return new AudioPage(device, this);
    case Tab::settings: return new SettingsPage(device, m_controller.refreshPeriod, this);
  }
  return nullptr;
}

}  // namespace brelo::kx965
