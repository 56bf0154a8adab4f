#include "feature/devices/kx371/main_page_controller.h"

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"
#include "common/user_lock.h"
#include "feature/devices/kx371/groups.h"

namespace brelo::kx371 {

namespace main_page_detail {

bool flagOn(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

// A full read of the mixer; the failure's text, empty when it went through.
QCoro::Task<QString> readAllSettingsError(std::shared_ptr<Device> device) {
  QString error;
  try {
    co_await device->getAllSettings(*device);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  co_return error;
}

const Json& innerSettings(const Json& settings) {
  static const Json empty = Json::object();
  if (!settings.is_object()) return empty;
  const auto it = settings.find(keys::kSettings);
  return it != settings.end() && it->is_object() ? *it : empty;
}

}  // namespace main_page_detail
using namespace main_page_detail;

bool showModifiersOn(const Json& settings) { return flagOn(settings, keys::kShowModifiers); }
bool autoRefreshOn(const Json& settings) { return flagOn(innerSettings(settings), keys::kAutoRefresh); }

MainPageController::MainPageController(QObject* parent) : FamilyDriverController(QStringLiteral("KX371"), 0, parent) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  // The page always works with its own driver object.
  DeviceRouteArgs routeArgs = args;
  routeArgs.device = m_device;
  standardInitState(routeArgs, m_device, std::make_shared<Device>(), m_context);
  m_device->initSettings();
  m_device->cancelRefreshTimer();
  if (m_device->item.ipaddr == QLatin1String(net::kDemoAddress)) {
    m_device->refresh.increment();
    QMetaObject::invokeMethod(this, [this] { Q_EMIT firstReadDone(true); }, Qt::QueuedConnection);
  } else {
    startDetached(firstRead(), QStringLiteral("KX371 first read"));
  }
  const Json& inner = innerSettings(m_device->settings());
  const auto stored = inner.find(keys::kLastViewed);
  m_lastViewed = stored != inner.end() && stored->is_number_integer() ? stored->get<int>() : 0;
}

QCoro::Task<void> MainPageController::firstRead() {
  QPointer<MainPageController> self(this);
  const std::shared_ptr<Device> device = m_device;
  const QString error = co_await readAllSettingsError(device);
  device->ports() = device->parsePorts(device->settings());
  device->refresh.increment();
  if (!error.isEmpty()) debugLog(QStringLiteral("Initial data pull failed: ") + error);
  if (!self || disposed()) co_return;
  if (error.isEmpty() && autoRefreshOn(device->settings()))
    refreshTimer(device->item.tag, device, m_context, refreshPeriod);
  Q_EMIT firstReadDone(error.isEmpty());
}

std::vector<Json> MainPageController::groups() const { return sortedGroups(m_device->settings()); }

int MainPageController::currentIndex() {
  const int count = static_cast<int>(groups().size());
  if (m_lastViewed < 0 || m_lastViewed >= count + 1) m_lastViewed = 0;
  return m_lastViewed;
}

void MainPageController::setCurrentIndex(int index) {
  m_lastViewed = index;
  currentIndex();
  Q_EMIT viewChanged();
}

QString MainPageController::viewKey() {
  const std::vector<Json> list = groups();
  if (list.empty()) return QStringLiteral("routing_no_groups");
  const int i = currentIndex();
  if (i == 0) return QStringLiteral("routing_all");
  const Json& group = list[static_cast<size_t>(i - 1)];
  if (group.is_object() && group.contains(keys::kId) && !group[keys::kId].is_null())
    return QStringLiteral("group_") + jsonValueText(group[keys::kId]);
  return QStringLiteral("group_invalid_%1").arg(i - 1);
}

QList<MenuEntry> MainPageController::menu() const {
  const Json& s = m_device->settings();
  const QList<MenuEntry> all{
      {KebabMenu::manual, "manual", QString::fromUtf8(menu_texts::kManual), std::nullopt},
      {KebabMenu::portInfo, "portInfo", QString::fromUtf8(menu_texts::kPortInfo), std::nullopt},
      {KebabMenu::inputVolModal, "inputVolModal", QString::fromUtf8(menu_texts::kInputVol), std::nullopt},
      {KebabMenu::cmdSetModal, "cmdSetModal", QString::fromUtf8(menu_texts::kCmdSet), std::nullopt},
      {KebabMenu::showInputMatrixModifiers, "showInputMatrixModifiers", QString::fromUtf8(menu_texts::kShowModifiers),
       showModifiersOn(s)},
      {KebabMenu::filter, "filter", QString::fromUtf8(menu_texts::kFilter), std::nullopt},
      {KebabMenu::groupEdit, "groupEdit", QString::fromUtf8(menu_texts::kGroupEdit), std::nullopt},
      {KebabMenu::autoRefresh, "autoRefresh", QString::fromUtf8(menu_texts::kAutoRefresh), autoRefreshOn(s)},
      {KebabMenu::refreshManual, "refreshManual", QString::fromUtf8(menu_texts::kRefreshNow), std::nullopt},
  };
  QList<MenuEntry> out;
  for (const MenuEntry& e : all)
    if (checkUserLock(m_device->item, QString::fromLatin1(e.key))) out << e;
  return out;
}

void MainPageController::toggleShowModifiers() {
  Json& s = m_device->settings();
  const bool on = showModifiersOn(s);
  s[keys::kShowModifiers] = !on;
  m_device->refresh.increment();
}

void MainPageController::toggleAutoRefresh() {
  Json& s = m_device->settings();
  if (!s[keys::kSettings].is_object()) s[keys::kSettings] = Json::object();
  const bool on = !autoRefreshOn(s);
  s[keys::kSettings][keys::kAutoRefresh] = on;
  m_device->cancelRefreshTimer();
  if (on) refreshTimer(m_device->item.tag, m_device, m_context, refreshPeriod);
  m_device->refresh.increment();
}

QCoro::Task<void> MainPageController::refreshNow() {
  const std::shared_ptr<Device> device = m_device;
  device->pauseTimer = true;
  device->refresh.setValue(0);
  const QString error = co_await readAllSettingsError(device);
  if (!error.isEmpty()) debugLog(QStringLiteral("Manual refresh error: ") + error);
  device->ports() = device->parsePorts(device->settings());
  device->refresh.increment();
  device->pauseTimer = false;
}

QCoro::Task<void> MainPageController::runPaused(std::function<QCoro::Task<void>()> open, const char* errorPrefix) {
  const std::shared_ptr<Device> device = m_device;
  device->pauseTimer = true;
  QString error;
  try {
    if (open) co_await open();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) debugLog(QLatin1String(errorPrefix) + error);
  device->refresh.increment();
  device->pauseTimer = false;
}

QCoro::Task<void> MainPageController::runPortNames(FamilyResultStep open) {
  QPointer<MainPageController> self(this);
  const std::shared_ptr<Device> device = m_device;
  const QPointer<PageContext> context = m_context;
  device->pauseTimer = true;
  QString error;
  try {
    std::optional<Json> result;
    if (open) result = co_await open();
    if (result) {
      device->refresh.increment();
      if (isMounted(context)) {
        const Json ports = device->ports();
        co_await device->remoteSetPortNames(ports, context);
      }
      device->refresh.increment();
    }
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) debugLog(QStringLiteral("PortNameChangeModal error: ") + error);
  device->pauseTimer = false;
}

void MainPageController::storeLastViewed() {
  Json& s = m_device->settings();
  if (!s[keys::kSettings].is_object()) s[keys::kSettings] = Json::object();
  s[keys::kSettings][keys::kLastViewed] = m_lastViewed;
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  if (disposed()) co_return;
  storeLastViewed();
  const DriverPtr driver = m_device;
  const QPointer<PageContext> context = m_context;
  co_await standardDidChangeAppLifecycleState(state, driver, context);
}

void MainPageController::disposeDriver() {
  storeLastViewed();
  m_device->dispose();
  standardDispose(m_device);
}

}  // namespace brelo::kx371
