#include "feature/devices/kx990/main_page_controller.h"

#include <iterator>

#include "common/command_handler.h"
#include "common/json.h"
#include "common/port_map_controls.h"
#include "feature/devices/kx990/device.h"

namespace brelo::kx990 {

const char* kebabMenuText(KebabMenu entry) {
  if (entry == KebabMenu::filter) return "Filter";
  return standardFamilyMenuText(entry);
}

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX990", static_cast<int>(std::size(kTabTexts)), parent), m_own(m_device) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  // The page's own driver is sized first: it serves when the route brings none.
  m_own->init(args.deviceItem.value_or(DeviceItem()));
  DeviceRouteArgs routed = args;
  if (routed.device && !std::dynamic_pointer_cast<Device>(routed.device)) routed.device = nullptr;
  const DriverPtr driver = standardInitState(routed, m_own, m_own, m_context);
  if (auto d = std::dynamic_pointer_cast<Device>(driver)) m_device = d;
  if (const std::optional<ModelSize> size = modelSize(m_device->item.kxId)) {
    m_device->inputCount = size->inputs;
    m_device->outputCount = size->outputs;
    m_device->totalPorts = size->totalPorts;
    m_device->presetCount = kPresetCount;
  }
  // A driver fresh from the login still has the four-port default map: give
  // it every port of its model, so the tabs do not start on four of them.
  const Json& p = m_device->ports();
  const auto sizeOf = [&p](const char* kind) {
    return p.is_object() && p.contains(kind) && p[kind].is_object() ? static_cast<int>(p[kind].size()) : 0;
  };
  if (sizeOf(keys::kOutputs) < m_device->outputCount || sizeOf(keys::kInputs) < m_device->inputCount) {
    m_device->parsePorts(m_device->settings());
    addOrUpdateShowProperty(m_device->ports());
  }
  const Json& s = m_device->settings();
  if (s.is_object() && s.contains(keys::kSettings) && s[keys::kSettings].is_object()) {
    const Json& page = s[keys::kSettings];
    if (page.contains(keys::kLastViewed) && page[keys::kLastViewed].is_number_integer()) {
      const int tab = page[keys::kLastViewed].get<int>();
      if (tab >= 0 && tab < static_cast<int>(std::size(kTabTexts))) m_tab = tab;
    }
  }
  m_handler = std::make_shared<CommandHandler>(m_device->commands());
}

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kTabTexts))) return;
  if (index != 0) m_device->refresh.increment();
  if (!mounted()) return;
  m_tab = index;
  Json& s = m_device->settings();
  if (!s.contains(keys::kSettings) || !s[keys::kSettings].is_object()) s[keys::kSettings] = Json::object();
  s[keys::kSettings][keys::kLastViewed] = index;
  Q_EMIT tabChanged(index);
}

QCoro::Task<void> MainPageController::runPortNames(FamilyResultStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  device->pauseTimer = true;
  const std::optional<Json> answer = co_await open();
  const bool answered = answer.has_value();
  if (answered && self && self->mounted()) {
    delayRefresh(device, kActionDelayMs);
    device->refresh.setValue(0);
    device->parseSettings();
    Q_EMIT self->redrawRequested();
  }
  device->refresh.increment();
  device->pauseTimer = false;
}

QCoro::Task<void> MainPageController::runPresetNames(FamilyResultStep open) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  // Polling goes on while this dialog is open.
  device->pauseTimer = true;
  if (!mounted()) co_return;
  device->pauseTimer = false;
  const std::optional<Json> names = co_await open();
  if (!names || !self || !names->is_object()) co_return;
  device->modes() = *names;
  Q_EMIT self->redrawRequested();
}

QCoro::Task<void> MainPageController::runSavePreset(FamilyDialogStep open) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  device->pauseTimer = true;
  if (mounted()) co_await open();
  device->refresh.increment();
  if (self) Q_EMIT self->redrawRequested();
  device->pauseTimer = false;
}

QCoro::Task<void> MainPageController::runLoadPreset(FamilyDialogStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  device->pauseTimer = true;
  device->refresh.setValue(0);
  co_await open();
  device->refresh.increment();
  if (self) Q_EMIT self->redrawRequested();
  device->pauseTimer = false;
  device->refresh.increment();
}

QCoro::Task<void> MainPageController::runFilter(FamilyDialogStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  device->pauseTimer = true;
  co_await open();
  device->refresh.increment();
  if (self) Q_EMIT self->redrawRequested();
  device->pauseTimer = false;
}

}  // namespace brelo::kx990
