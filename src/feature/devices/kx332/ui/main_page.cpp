#include "feature/devices/kx332/ui/main_page.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx332/device.h"
#include "widgets/page_controls/chip_routing_page.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/page_controls/routing_status_list.h"

namespace brelo::kx332 {

namespace kx332_main_detail {

// Video settings, notes.
constexpr FamilyTabSpec kTabs[] = {{"\u2699", kTabTexts[0]}, {"\u2630", kTabTexts[1]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
// Side margin of the body: 2 % of the window width.
constexpr double kSideMargin = 0.02;

}  // namespace kx332_main_detail
using namespace kx332_main_detail;

MainPage::MainPage(QWidget* parent) : MatrixMainPage({"kx332", kTabs, true, kSideMargin}, parent) {
  bindController(&m_controller);
}

MainPage::~MainPage() { releaseController(); }

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showController();
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  if (static_cast<Tab>(index) == Tab::status) return new RoutingStatusList(device, QLatin1String(kNoData), this);
  return new ChipRoutingPage(device, ChipRoutingPage::Columns::sideBySideWhenWide, this);
}

QCoro::Task<void> MainPage::runMenuEntry(int id) {
  const auto entry = static_cast<KebabMenu>(id);
  const DevicePtr device = m_controller.device();
  PageContext* ctx = context();
  switch (entry) {
    case KebabMenu::manual: {
      const QString model = device->item.kxId;
      co_await openManual(model);
      break;
    }
    case KebabMenu::portInfo: {
      auto open = portNamesStep(device);
      co_await m_controller.runPortNames(open);
      break;
    }
    case KebabMenu::modeNameSetup: {
      auto open = presetNamesStep(device);
      co_await m_controller.runPresetNames(open);
      break;
    }
    case KebabMenu::saveMode:
    case KebabMenu::loadMode: {
      const bool save = entry == KebabMenu::saveMode;
      auto open = dialogStep([this, device, ctx, save]() -> QDialog* {
        const std::weak_ptr<Device> weak = device;
        PresetAction action = [weak, save](PresetActionArgs a) -> QCoro::Task<void> {
          const DevicePtr d = weak.lock();
          if (!d) co_return;
          if (save) co_await d->saveModeOnPressed(a.chooseId, a.context);
          else co_await d->loadModeOnPressed(a.chooseId, a.context);
        };
        // The driver's actions send nothing of the command: presets live here.
        const PresetCommand command{QString(), QString(), QString()};
        const PresetActionData data{device, {}};
        if (save) return new SaveModeModal(device, command, std::move(action), data, ctx, this);
        return new LoadModeModal(device, command, std::move(action), data, {}, {}, ctx, this);
      });
      if (save) co_await m_controller.runSavePreset(open);
      else co_await m_controller.runLoadPreset(open);
      break;
    }
  }
}

}  // namespace brelo::kx332
