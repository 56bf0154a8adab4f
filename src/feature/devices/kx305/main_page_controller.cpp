#include "feature/devices/kx305/main_page_controller.h"

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/refresh_system.h"

namespace brelo::kx305 {

bool settingsSwitchOn(const Json& settings, const char* key) {
  if (!settings.is_object()) return false;
  const auto inner = settings.find(keys::kSettings);
  if (inner == settings.end() || !inner->is_object()) return false;
  const auto value = inner->find(key);
  return value != inner->end() && value->is_boolean() && value->get<bool>();
}

void toggleSettingsSwitch(Json& settings, const char* key) {
  if (!settings.is_object()) settings = Json::object();
  Json& inner = settings[keys::kSettings];
  if (!inner.is_object()) inner = Json::object();
  const bool on = settingsSwitchOn(settings, key);
  inner[key] = !on;
}

QList<MenuEntry> menuEntries(const Device& device) {
  const Json& s = device.settings();
  return {
      {KebabMenu::manual, QString::fromUtf8(texts::kMenuManual), std::nullopt},
      {KebabMenu::showPreviews, QString::fromUtf8(texts::kMenuShowPreviews), settingsSwitchOn(s, keys::kShowPreviews)},
      {KebabMenu::syncController, QString::fromUtf8(texts::kMenuSyncController), std::nullopt},
      {KebabMenu::unitNames, QString::fromUtf8(texts::kMenuUnitNames), std::nullopt},
      {KebabMenu::syncNames, QString::fromUtf8(texts::kMenuSyncNames), std::nullopt},
      {KebabMenu::filter, QString::fromUtf8(texts::kMenuFilter), std::nullopt},
      {KebabMenu::audioRoutingToggle, QString::fromUtf8(texts::kMenuAudioRouting),
       settingsSwitchOn(s, texts::kAudioRoutingKey)},
  };
}

MainPageController::MainPageController(QObject* parent) : FamilyDriverController(QStringLiteral("KX305"), 0, parent) {}

void MainPageController::startMainTimer() {
  m_device->cancelRefreshTimer();
  refreshTimer(QLatin1String(kTimerMain), m_device, m_context, refreshPeriod);
}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  FamilyDriverController::start(args, std::move(context));
  connect(m_device.get(), &Device::linkChanged, this, &MainPageController::linkChanged);
  startMainTimer();
  m_device->initSettings();
  if (m_device->item.ipaddr == QLatin1String(net::kDemoAddress)) {
    m_device->refresh.increment();
    QMetaObject::invokeMethod(this, [this] { Q_EMIT firstReadDone(true); }, Qt::QueuedConnection);
  } else {
    startDetached(firstRead(), QStringLiteral("KX305 first read"));
  }
}

QCoro::Task<void> MainPageController::firstRead() {
  QPointer<MainPageController> self(this);
  const std::shared_ptr<Device> device = m_device;
  QString error;
  try {
    co_await device->getAllSettings(*device);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  } catch (...) {
    error = QStringLiteral("unknown error");
  }
  if (!error.isEmpty()) {
    debugLog(QLatin1String(texts::kInitialPullFailed) + error);
  } else {
    device->ports() = device->parsePorts(device->settings());
    device->refresh.increment();
  }
  if (self) Q_EMIT self->firstReadDone(error.isEmpty());
}

QCoro::Task<void> MainPageController::toggleSwitch(KebabMenu entry) {
  const char* key = entry == KebabMenu::showPreviews        ? keys::kShowPreviews
                    : entry == KebabMenu::audioRoutingToggle ? texts::kAudioRoutingKey
                                                             : nullptr;
  if (!key) co_return;
  const std::shared_ptr<Device> device = m_device;
  toggleSettingsSwitch(device->settings(), key);
  device->refresh.increment();
  co_await persistSessionUi(*device);
}

QCoro::Task<bool> MainPageController::syncController(std::optional<bool> answer) {
  if (!answer.value_or(false)) co_return false;
  const std::shared_ptr<Device> device = m_device;
  co_await forceRefreshFromController(*device);
  co_return true;
}

QCoro::Task<bool> MainPageController::syncNames(std::optional<bool> answer) {
  if (!answer.value_or(false)) co_return false;
  const std::shared_ptr<Device> device = m_device;
  co_await device->syncUnitNames();
  co_return true;
}

QCoro::Task<void> MainPageController::runFilterDialog(std::function<QCoro::Task<void>()> openDialog) {
  const std::shared_ptr<Device> device = m_device;
  auto& system = KX305RefreshSystem::instance();
  system.beginDialogPause(*device);
  try {
    if (openDialog) co_await openDialog();
  } catch (...) {
    system.releaseDialogPause(*device);
    throw;
  }
  system.releaseDialogPause(*device);
  device->refresh.increment();
  co_await persistSessionUi(*device);
}

QCoro::Task<void> MainPageController::runUnitNamesPage(std::function<QCoro::Task<void>()> openPage) {
  const std::shared_ptr<Device> device = m_device;
  if (openPage) co_await openPage();
  device->refresh.increment();
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  const std::shared_ptr<Device> device = m_device;
  // Runs up to its first wait at once; the page's own timer follows it.
  QCoro::Task<void> standard = standardDidChangeAppLifecycleState(state, device, m_context);
  if (!disposed()) startMainTimer();
  co_await std::move(standard);
  if (!self || disposed()) co_return;
  // After its re-login the standard handler starts a timer at the default
  // period; the page keeps polling at its own.
  if (state == AppLifecycleState::resumed && isMounted(m_context)) startMainTimer();
  Q_EMIT lifecycleHandled(state);
}

void MainPageController::disposeDriver() {
  m_device->cancelRefreshTimer();
  m_device->releaseSession();
}

}  // namespace brelo::kx305
