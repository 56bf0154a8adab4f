#include "feature/devices/kx222/ui/main_page.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx222/ui/operation_page.h"
#include "feature/devices/kx222/ui/status_page.h"
#include "feature/devices/kx222/ui/widgets/audio_dec_modal.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"

namespace brelo::kx222 {

namespace kx222_main_detail {

// Video settings, notes.
constexpr FamilyTabSpec kTabs[] = {{"\u2699", kTabTexts[0]}, {"\u2630", kTabTexts[1]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
// Side margin of the body: 2 % of the window width.
constexpr double kSideMargin = 0.02;

}  // namespace kx222_main_detail
using namespace kx222_main_detail;

MainPage::MainPage(QWidget* parent) : MatrixMainPage({"kx222", kTabs, true, kSideMargin}, parent) {
  bindController(&m_controller);
}

MainPage::~MainPage() { releaseController(); }

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showController();
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  if (static_cast<Tab>(index) == Tab::status) return new StatusPage(device, QString(), this);
  return new OperationPage(device, OperationPage::Columns::stacked, this);
}

QCoro::Task<void> MainPage::runMenuEntry(int id) {
  const auto entry = static_cast<KebabMenu>(id);
  const DevicePtr device = m_controller.device();
  PageContext* ctx = context();
  switch (entry) {
    case KebabMenu::manual: {
      const QString model = QStringLiteral("222");
      co_await openManual(model);
      break;
    }
    case KebabMenu::audioDec: {
      auto open = dialogStep([this, device]() -> QDialog* { return new AudioDecModal(device, this); });
      co_await m_controller.runDialog(open);
      break;
    }
    case KebabMenu::portInfo: {
      auto open = dialogStep([this, device, ctx]() -> QDialog* { return new PortNameChangeModal(device, ctx, this); });
      co_await m_controller.runDialog(open);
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
        const PresetCommand command{QLatin1String(paths::kPresets), QLatin1String(lines::kPresetPrefix),
                                    QLatin1String(save ? lines::kSave : lines::kRecall)};
        const PresetActionData data{device, {}};
        if (save) return new SaveModeModal(device, command, {}, data, ctx, this);
        return new LoadModeModal(device, command, {}, data, QLatin1String(kLoadTitle), {}, ctx, this);
      });
      co_await m_controller.runDialog(open);
      break;
    }
  }
}

}  // namespace brelo::kx222
