#include "feature/devices/kx579/ui/main_page.h"

#include "common/json.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx579/ui/video_page.h"
#include "widgets/page_controls/preset_modal.h"

namespace brelo::kx579 {

MainPage::MainPage(QWidget* parent) : MatrixMainPage({"kx579"}, parent) {
  connect(&m_controller, &MainPageController::redrawRequested, this, [this] {
    if (VideoPage* video = videoPage()) video->requestRebuild();
  });
}

MainPage::~MainPage() {
  if (!m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
  showDevice(device.get());
  setBody(new VideoPage(device, this));
}

VideoPage* MainPage::videoPage() const { return qobject_cast<VideoPage*>(shownTab()); }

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
          if (save) d->onPressedSaveMode(a.chooseId);
          else d->onPressedLoadMode(a.chooseId, a.ipaddr);
        };
        const PresetCommand command{QLatin1String(paths::kCommand), QLatin1String(lines::kPreset),
                                    QLatin1String(save ? "exe=1" : "exe=0")};
        const PresetActionData data{device, {}};
        if (save) return new SaveModeModal(device, command, std::move(action), data, ctx, this);
        return new LoadModeModal(device, command, std::move(action), data, {}, {}, ctx, this);
      });
      co_await open();
      break;
    }
  }
}

}  // namespace brelo::kx579
