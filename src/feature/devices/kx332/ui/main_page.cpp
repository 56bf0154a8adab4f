#include "feature/devices/kx332/ui/main_page.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx332/device.h"
#include "widgets/page_controls/chip_routing_page.h"
#include "widgets/page_controls/routing_status_list.h"
#include "widgets/icon_names.h"

namespace brelo::kx332 {

namespace kx332_main_detail {

// Video settings, notes.
constexpr FamilyTabSpec kTabs[] = {{kIconVideoSettings, kTabTexts[0]}, {kIconNotes, kTabTexts[1]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
// Side margin of the body: 2 % of the window width.
constexpr double kSideMargin = 0.02;

}  // namespace kx332_main_detail
using namespace kx332_main_detail;

MainPage::MainPage(QWidget* parent) : FamilyPageOf({"kx332", kTabs, true, kSideMargin}, parent) {
  setMenu(familyMenu(kStandardFamilyMenu<KebabMenu>, kebabMenuText));
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  if (static_cast<Tab>(index) == Tab::status) return new RoutingStatusList(device, QLatin1String(kNoData), this);
  return new ChipRoutingPage(device, ChipRoutingPage::Columns::sideBySideWhenWide, this);
}

// The driver's actions send nothing of the (empty) command: presets live here.
PresetAction MainPage::presetAction(bool save) {
  const std::weak_ptr<Device> weak = m_controller.device();
  return [weak, save](PresetActionArgs a) -> QCoro::Task<void> {
    const DevicePtr d = weak.lock();
    if (!d) co_return;
    if (save) co_await d->saveModeOnPressed(a.chooseId, a.context);
    else co_await d->loadModeOnPressed(a.chooseId, a.context);
  };
}

}  // namespace brelo::kx332
