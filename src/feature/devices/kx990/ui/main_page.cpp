#include "feature/devices/kx990/ui/main_page.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx990/device.h"
#include "feature/devices/kx990/ui/matrix_page.h"
#include "feature/devices/kx990/ui/operation_page.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/page_controls/port_name_change_modal.h"
#include "widgets/page_controls/preset_modal.h"

namespace brelo::kx990 {

namespace kx990_main_detail {

constexpr FamilyTabSpec kTabs[] = {{"\u2699", kTabTexts[0]}, {"\u25A6", kTabTexts[1]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));

}  // namespace kx990_main_detail
using namespace kx990_main_detail;

MainPage::MainPage(QWidget* parent) : MatrixMainPage({"kx990", kTabs}, parent) {
  connect(this, &MatrixMainPage::tabClicked, this, [this](int i) {
    m_controller.selectTab(i);
    syncTabBar(m_controller.lastViewed());
  });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
  connect(&m_controller, &MainPageController::redrawRequested, this, [this] {
    if (TabPage* tab = shownTab()) tab->rebuildSoon();
  });
}

MainPage::~MainPage() {
  if (!m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showDevice(m_controller.device().get());
  showTab(m_controller.lastViewed());
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  const HandlerPtr handler = m_controller.commandHandler();
  if (static_cast<Tab>(index) == Tab::matrix) return new MatrixPage(device, handler, this);
  return new OperationPage(device, handler, this);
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
      QPointer<MatrixMainPage> self(this);
      std::function<QCoro::Task<bool>()> open = [self, device]() -> QCoro::Task<bool> {
        if (!self) co_return false;
        auto* dialog = new PortNameChangeModal(device, self->context(), self.data());
        const std::optional<Json> result = co_await showForResult(self, dialog);
        co_return result.has_value();
      };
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
        const PresetCommand command{QLatin1String(kPresetPath), QLatin1String(kPresetPrefix),
                                    QLatin1String(save ? kPresetSuffixSave : kPresetSuffixLoad)};
        const std::weak_ptr<Device> weak = device;
        PresetAction action = [weak, save](PresetActionArgs a) -> QCoro::Task<void> {
          const DevicePtr d = weak.lock();
          if (!d) co_return;
          if (save) co_await d->saveModeOnPressed(a.context, a.chooseId);
          else co_await d->loadModeOnPressed(a.context, a.chooseId);
        };
        const PresetActionData data{device, {}};
        if (save) return new SaveModeModal(device, command, std::move(action), data, ctx, this);
        return new LoadModeModal(device, command, std::move(action), data, QLatin1String(kLoadPresetTitle), {}, ctx,
                                 this);
      });
      if (save) co_await m_controller.runSavePreset(open);
      else co_await m_controller.runLoadPreset(open);
      break;
    }
    case KebabMenu::filter: {
      auto open = dialogStep([this, device]() -> QDialog* {
        return new FilterDialog(device, QLatin1String(kFilterNameKey), QLatin1String(kFilterNameKey), this);
      });
      co_await m_controller.runFilter(open);
      break;
    }
  }
}

}  // namespace brelo::kx990
