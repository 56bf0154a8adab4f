#include "feature/devices/kx551/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo::kx551 {

const char* kebabMenuText(KebabMenu entry) { return appPresetsFamilyMenuText(entry); }

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX551", static_cast<int>(std::size(kTabTexts)), parent), recordSaver(deviceStoreSaver()) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  m_device->refresh.setValue(0);
  if (args.deviceItem) m_device->item = *args.deviceItem;
  refreshTimer(QLatin1String(kMainTimerTag), m_device, m_context);
  initDevice(*m_device);
}

QCoro::Task<void> MainPageController::runPortNames(FamilyResultStep open) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  device->pauseTimer = true;
  try {
    const std::optional<Json> edited = co_await open();
    if (edited) {
      device->refresh.increment();
      // The editor has sent the names too (not for the demo); this write,
      // the same names again, is the one whose outcome the page reports.
      if (self && self->mounted()) {
        const Json ports = device->ports();
        const QPointer<PageContext> context = m_context;
        co_await device->remoteSetPortNames(ports, context);
      }
    }
  } catch (const std::exception& e) {
    debugLog(QLatin1String(kPortNameError) + QString::fromUtf8(e.what()));
  }
  device->pauseTimer = false;
}

QCoro::Task<void> MainPageController::runPresetNames(FamilyResultStep open) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  device->pauseTimer = true;
  try {
    const std::optional<Json> names = co_await open();
    if (names && names->is_object()) {
      device->modes() = *names;
      device->refresh.increment();
      if (self) Q_EMIT self->redrawRequested();
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("ModeNameChangeModal error: ") + QString::fromUtf8(e.what()));
  }
  device->pauseTimer = false;
}

QCoro::Task<void> MainPageController::onPressedPresetSave(int chooseId, QPointer<PageContext> context, QString ipaddr) {
  co_await sendPreset(chooseId, context, ipaddr, true);
}

QCoro::Task<void> MainPageController::onPressedPresetLoad(int chooseId, QPointer<PageContext> context, QString ipaddr) {
  co_await sendPreset(chooseId, context, ipaddr, false);
}

QCoro::Task<void> MainPageController::sendPreset(int chooseId, QPointer<PageContext> context, QString ipaddr,
                                                 bool save) {
  const DevicePtr device = m_device;
  device->pauseTimer = true;
  const HttpBody body(QStringLiteral("#group%1 exe=%2").arg(chooseId + 1).arg(save ? 1 : 2));
  const QString path = QLatin1String(paths::kVideo);
  const bool ok = co_await postGeneric(body, ipaddr, path);
  if (isMounted(context))
    context->showMessage(QLatin1String(ok ? (save ? kPresetSaved : kPresetLoaded) : kCommunicationError));
  device->pauseTimer = false;
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  if (disposed()) co_return;
  const DevicePtr device = m_device;
  // This page runs its own steps rather than the shared ones: every
  // background event stores the record, and hidden or paused (which follow
  // an inactive one) change nothing.
  switch (state) {
    case AppLifecycleState::detached:
    case AppLifecycleState::inactive:
      debugLog(QLatin1String(kBackgroundLog).arg(appLifecycleStateName(state)));
      device->cancelRefreshTimer();
      storeRecord();
      break;
    case AppLifecycleState::resumed: {
      debugLog(QStringLiteral("resumed"));
      const DeviceItem record = device->item;
      try {
        co_await device->login(record);
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("KX551 login on resume: ") + QString::fromUtf8(e.what()));
      }
      if (!self || disposed()) co_return;
      if (mounted()) refreshTimer(QLatin1String(kMainTimerTag), device, m_context);
      break;
    }
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
      break;
  }
  Q_EMIT lifecycleHandled(state);
}

void MainPageController::storeRecord() {
  DeviceDriver& d = *m_device;
  try {
    d.item.portnamelist = jsonEncode(d.ports());
    d.item.modenamelist = jsonEncode(d.modes());
    d.item.savemodelist = jsonEncode(d.settings());
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX551 background store: ") + QString::fromUtf8(e.what()));
    return;
  }
  if (m_device->isDemo() || !recordSaver) return;
  auto store = [](std::function<QCoro::Task<bool>(DeviceItem)> saver, DeviceItem record) -> QCoro::Task<void> {
    if (!co_await saver(record)) debugLog(QStringLiteral("KX551 background store: save refused"));
  };
  startDetached(store(recordSaver, d.item), QStringLiteral("KX551 store record"));
}

void MainPageController::disposeDriver() {
  // The shared close leaves a demo's timer running; this page's driver ends here.
  m_device->cancelRefreshTimer();
  standardDispose(m_device);
}

}  // namespace brelo::kx551
