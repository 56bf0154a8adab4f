#include "feature/devices/kx655/main_page_controller.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_item.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/stream_cache.h"

namespace brelo::kx655 {

namespace main_page_detail {

bool oneSwitch(const Device& device) {
  const Json& options = device.settings().contains(keys::kOptions) ? device.settings()[keys::kOptions] : Json();
  const Json& list = options.is_object() && options.contains(keys::kSwitches) ? options[keys::kSwitches] : Json();
  return !list.is_array() || list.size() < 2;
}

}  // namespace main_page_detail
using namespace main_page_detail;

QList<MenuEntry> menuEntries(const Device& device) {
  const bool admin = device.isAdmin();
  const bool single = oneSwitch(device);
  QList<MenuEntry> out{{KebabMenu::about, QStringLiteral("About")}, {KebabMenu::manual, QStringLiteral("Product Manual")}};
  if (admin) out << MenuEntry{KebabMenu::portInfo, QStringLiteral("Input/Output Setup")};
  if (admin && single) out << MenuEntry{KebabMenu::editModeAlias, QStringLiteral("Edit Preset Names")};
  if (admin && single) out << MenuEntry{KebabMenu::manageUsers, QStringLiteral("Manage Users")};
  out << MenuEntry{KebabMenu::streamSettings, QStringLiteral("Stream Settings")};
  out << MenuEntry{KebabMenu::filterPorts, QStringLiteral("Filter Ports")};
  if (admin) out << MenuEntry{KebabMenu::switchManagement, QStringLiteral("Switch Management")};
  if (admin) out << MenuEntry{KebabMenu::reboot, QStringLiteral("Reboot")};
  return out;
}

namespace main_page_detail {
QCoro::Task<void> logoutOf(DevicePtr d) { co_await d->logout(); }
}  // namespace main_page_detail

MainPageController::MainPageController(QObject* parent) : MainPageController(std::make_shared<Device>(), parent) {}

MainPageController::MainPageController(DevicePtr fresh, QObject* parent)
    : multi_switch::MultiSwitchPageController(fresh, QStringLiteral("KX655"), parent), m_device(std::move(fresh)) {}

bool MainPageController::adopt(const std::shared_ptr<DeviceDriver>& routed) { return adoptAs(routed, m_device); }

void MainPageController::initDriver() {
  m_device->init();
  m_device->refresh.setValue(0);
}

void MainPageController::afterStart() {
  if (m_device->streamCache) {
    debugLog(QStringLiteral("KX655: Starting initial stream health checks"));
    m_device->streamCache->startHealthChecks();
  } else {
    debugLog(QStringLiteral("KX655: no stream cache at start"));
  }
}

int MainPageController::tabCount() const { return oneSwitch(*m_device) ? 4 : 3; }

void MainPageController::clearSelection() { m_device->selectedOutputs() = Json::array(); }

QList<MenuEntry> MainPageController::menu() const { return menuEntries(*m_device); }

RebootOutcome MainPageController::reboot(std::optional<bool> answer) {
  if (!answer.value_or(false)) return RebootOutcome::cancelled;
  return m_device->reboot() ? RebootOutcome::rebooting : RebootOutcome::failed;
}

QCoro::Task<void> MainPageController::logoutDriver() { return logoutOf(m_device); }

void MainPageController::beforeBackground() {
  debugLog(QStringLiteral("KX655: Stopping streams to save resources"));
  if (m_device->streamCache) m_device->streamCache->stopAllStreams();
}

void MainPageController::afterResume() {
  if (m_device->streamCache) {
    debugLog(QStringLiteral("KX655: Restarting streams after app resume"));
    m_device->streamCache->restartAllStreams();
    m_device->streamCache->startHealthChecks();
  }
  debugLog(QStringLiteral("KX655: App resumed - streams will be recreated as needed"));
}

void MainPageController::afterFirstFrame() {
  // The pending indicator stops once the first frame is up; the first poll
  // still comes with the first tick.
  if (mounted()) m_device->refresh.increment();
}

void MainPageController::writeState() { m_device->writeStateToRecord(); }

bool MainPageController::isDemoRecord() const { return m_device->isDemo(); }

multi_switch::RecordSaver MainPageController::saver() const { return m_device->recordSaver; }

}  // namespace brelo::kx655
