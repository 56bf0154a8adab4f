#include "feature/devices/kx551/ui/main_page.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx551/ui/audio_page.h"
#include "feature/devices/kx551/ui/cec_page.h"
#include "feature/devices/kx551/ui/video_page.h"
#include "widgets/page_controls/preset_modal.h"

namespace brelo::kx551 {

namespace kx551_main_detail {

// Video settings, music video, power settings.
constexpr FamilyTabSpec kTabs[] = {{"\u2699", kTabTexts[0]}, {"\u266B", kTabTexts[1]}, {"\u26A1", kTabTexts[2]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));

}  // namespace kx551_main_detail
using namespace kx551_main_detail;

MainPage::MainPage(QWidget* parent) : MatrixMainPage({"kx551", kTabs}, parent) {
  connect(this, &MatrixMainPage::tabClicked, this, [this](int i) { m_controller.selectTab(i); });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
  connect(&m_controller, &MainPageController::redrawRequested, this, [this] {
    if (TabPage* tab = shownTab()) tab->requestRebuild();
  });
}

MainPage::~MainPage() {
  if (!m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showDevice(m_controller.device().get());
  showTab(m_controller.selectedTab());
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
      QPointer<MainPageController> controller(&m_controller);
      auto open = dialogStep([this, device, ctx, save, controller]() -> QDialog* {
        PresetAction action = [controller, save](PresetActionArgs a) -> QCoro::Task<void> {
          if (!controller) co_return;
          if (save) co_await controller->onPressedPresetSave(a.chooseId, a.context, a.ipaddr);
          else co_await controller->onPressedPresetLoad(a.chooseId, a.context, a.ipaddr);
        };
        const PresetCommand command{QLatin1String(paths::kVideo), QStringLiteral("#group"),
                                    QLatin1String(save ? "exe=1" : "exe=2")};
        const PresetActionData data{device, {}};
        if (save) return new SaveModeModal(device, command, std::move(action), data, ctx, this);
        return new LoadModeModal(device, command, std::move(action), data, {}, {}, ctx, this);
      });
      co_await open();
      break;
    }
  }
}

}  // namespace brelo::kx551
