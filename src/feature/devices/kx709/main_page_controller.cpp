#include "feature/devices/kx709/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"
#include "common/user_lock.h"
#include "feature/devices/kx709/record_fields.h"

namespace brelo::kx709 {

namespace main_page_controller_detail {

using device_detail::intAt;
using device_detail::textAt;

constexpr int kDefaultPollingSeconds = 5;

Json& scanParamsOf(Device& device) {
  Json& scan = device.settings()[keys::kScanParams];
  if (!scan.is_object()) scan = Json::object();
  return scan;
}

// Appends a discovered unit to the list of its type when that list exists.
void takeIntoList(Device& device, const Json& unit) {
  Json& s = device.settings();
  const std::string type = textAt(unit, keys::kType).toStdString();
  if (s.is_object() && s.contains(type) && s[type].is_array()) s[type].push_back(unit);
}

}  // namespace main_page_controller_detail

using namespace main_page_controller_detail;

MainPageController::MainPageController(QObject* parent) : FamilyDriverController(QStringLiteral("kx709"), 2, parent) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  m_hasRecord = args.deviceItem.has_value();
  if (m_hasRecord) m_device->item = *args.deviceItem;
  DeviceRouteArgs own = args;
  // Only this family's driver can run this page.
  if (!std::dynamic_pointer_cast<Device>(args.device)) own.device = nullptr;
  m_device = std::static_pointer_cast<Device>(standardInitState(own, m_device, std::make_shared<Device>(), m_context));
  auto background = [](DevicePtr d) -> QCoro::Task<void> {
    co_await d->initializeIp();
    co_await d->ensureTcpReplyServer();
  };
  startDetached(background(m_device), QStringLiteral("kx709 initializeIp"));
  m_device->loadSaveModeList(m_device->item.savemodelist);
  if (textAt(m_device->settings(), keys::kLastScreen) == QLatin1String(texts::kScreenGroups)) m_tab = 1;
  Json& scan = scanParamsOf(*m_device);
  if (!scan.contains(keys::kPollingInterval)) scan[keys::kPollingInterval] = kDefaultPollingSeconds;
  if (!scan.contains(keys::kPolling)) scan[keys::kPolling] = 0;
  if (intAt(scan, keys::kPolling, 0) == 0)
    m_device->refresh.increment();
  else
    startPollingTimer();
  // After the timer choice: after a fault shut-down the page polls on the
  // standard period.
  applyResumePolling();
}

std::chrono::milliseconds MainPageController::pollingPeriod() const {
  const int seconds = intAt(scanParamsOf(*m_device), keys::kPollingInterval, kDefaultPollingSeconds);
  return secondLength * std::max(1, seconds);
}

void MainPageController::startPollingTimer() {
  refreshTimer(m_device->item.tag, m_device, m_context, pollingPeriod());
}

void MainPageController::applyResumePolling() {
  Json& scan = scanParamsOf(*m_device);
  if (intAt(scan, keys::kResumePolling, 0) == 1) scan[keys::kPolling] = 1;
}

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= tabCount()) return;
  m_device->settings()[keys::kLastScreen] = index == 1 ? texts::kScreenGroups : texts::kScreenDevices;
  FamilyDriverController::selectTab(index);
}

QList<MenuEntry> MainPageController::menu() const {
  QList<MenuEntry> out = {
      {KebabMenu::manual, QString::fromLatin1(texts::kManual)},
      {KebabMenu::refreshUnitList, QString::fromLatin1(texts::kRefreshGroupIds)},
      {KebabMenu::refreshUnitNames, QString::fromLatin1(texts::kRefreshNames)},
  };
  if (checkUserLock(m_device->item, QLatin1String(locks::kDebugFeatures)))
    out << MenuEntry{KebabMenu::settings, QString::fromLatin1(texts::kSettings)};
  return out;
}

bool MainPageController::editingToggleShown() const {
  return m_tab == 1 && checkUserLock(m_device->item, QLatin1String(locks::kPortGroupsEdit));
}

QString MainPageController::toggleDeviceEditing() {
  m_device->deviceEditing = !m_device->deviceEditing;
  m_device->selectedUnits.clear();
  const QString text = QLatin1String(texts::kDeviceEditing) +
                       QLatin1String(m_device->deviceEditing ? texts::kEnabled : texts::kDisabled);
  m_device->refresh.increment();
  return text;
}

bool MainPageController::addButtonShown() const {
  return !m_device->discoveredUnits.empty() && m_tab == 0 &&
         checkUserLock(m_device->item, QLatin1String(locks::kPortAdd));
}

void MainPageController::addDiscovered(int index) {
  Json& found = m_device->discoveredUnits;
  if (!found.is_array() || index < 0 || index >= static_cast<int>(found.size())) return;
  takeIntoList(*m_device, found[static_cast<size_t>(index)]);
  found.erase(found.begin() + index);
  m_device->refresh.increment();
}

void MainPageController::addAllDiscovered() {
  Json& found = m_device->discoveredUnits;
  if (found.is_array()) {
    for (const char* type : {keys::kTx, keys::kRx})
      for (const Json& u : found)
        if (textAt(u, keys::kType) == QLatin1String(type)) takeIntoList(*m_device, u);
  }
  found = Json::array();
  m_device->refresh.increment();
}

QCoro::Task<void> MainPageController::refreshGroupIds() {
  const DevicePtr device = m_device;
  co_await device->getAllDeviceGroupIds();
  device->refresh.increment();
}

QCoro::Task<void> MainPageController::refreshNames() {
  const DevicePtr device = m_device;
  co_await device->getAllDeviceNames();
  device->refresh.increment();
}

void MainPageController::beginSettings() { m_device->pauseTimer = true; }

QCoro::Task<void> MainPageController::endSettings() {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  device->pauseTimer = false;
  co_await device->updateSaveModeList();
  if (!self || disposed()) co_return;
  if (intAt(scanParamsOf(*device), keys::kPolling, 0) == 1 && isMounted(m_context)) {
    device->refresh.setValue(0);
    co_await device->getAllSettings();
    if (!self || disposed()) co_return;
    device->refresh.increment();
    if (isMounted(m_context)) startPollingTimer();
    co_return;
  }
  device->refresh.increment();
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  if (m_hasRecord) startDetached(standardDidChangeAppLifecycleState(state, m_device, m_context),
                                 QStringLiteral("kx709 standard lifecycle"));
  applyResumePolling();
  Q_EMIT lifecycleHandled(state);
  co_return;
}

void MainPageController::disposeDriver() {
  startDetached(m_device->closeTcpReplyServer(), QStringLiteral("kx709 closeTcpReplyServer"));
  try {
    m_device->item.portnamelist = jsonEncode(m_device->ports());
    m_device->item.modenamelist = jsonEncode(m_device->modes());
    m_device->item.savemodelist = jsonEncode(m_device->settings());
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("dispose: ") + QString::fromUtf8(e.what()));
  }
  // A page opened without a record must not create one in the store.
  if (m_hasRecord) standardDispose(m_device);
  m_device->cancelRefreshTimer();
  debugLog(QStringLiteral("dispose"));
}

}  // namespace brelo::kx709
