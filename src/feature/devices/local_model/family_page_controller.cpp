#include "feature/devices/local_model/family_page_controller.h"

#include "common/async/start_detached.h"
#include "common/json.h"
#include "data/device_data.h"

namespace brelo {

FamilyPageController::FamilyPageController(QString logTag, int tabs, QObject* parent)
    : QObject(parent), m_logTag(std::move(logTag)), m_tabs(tabs) {}

FamilyPageController::~FamilyPageController() { QObject::disconnect(m_lifecycle); }

void FamilyPageController::selectTab(int index) {
  if (index < 0 || index >= tabCount()) return;
  m_tab = index;
  Q_EMIT tabChanged(index);
}

QCoro::Task<void> FamilyPageController::runPortNames(FamilyResultStep open) { co_await open(); }

QCoro::Task<void> FamilyPageController::runPresetNames(FamilyResultStep open) { co_await open(); }

QCoro::Task<void> FamilyPageController::runSavePreset(FamilyDialogStep open) { co_await open(); }

QCoro::Task<void> FamilyPageController::runLoadPreset(FamilyDialogStep open) { co_await open(); }

QCoro::Task<bool> FamilyPageController::apply() { co_return false; }

void FamilyPageController::followLifecycle(QPointer<PageContext> context) {
  m_context = std::move(context);
  QPointer<FamilyPageController> self(this);
  const QString tag = m_logTag + QStringLiteral(" lifecycle");
  m_lifecycle = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this,
                        [self, tag](AppLifecycleState state) {
                          if (self) startDetached(self->handleLifecycle(state), tag);
                        });
}

QCoro::Task<void> FamilyPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<FamilyPageController> self(this);
  if (m_disposed) co_return;
  const DriverPtr device = driver();
  const QPointer<PageContext> ctx = m_context;
  co_await standardDidChangeAppLifecycleState(state, device, ctx);
  if (self) Q_EMIT self->lifecycleHandled(state);
}

void FamilyPageController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  QObject::disconnect(m_lifecycle);
  disposeDriver();
}

void FamilyPageController::disposeDriver() { standardDispose(driver()); }

void FamilyPageController::saveRecord(FamilyRecordSaver saver, DeviceItem record, const QString& logTag) {
  if (!saver) return;
  auto store = [](FamilyRecordSaver save, DeviceItem item) -> QCoro::Task<void> {
    co_await save(item);
  };
  startDetached(store(std::move(saver), std::move(record)), logTag);
}

FamilyRecordSaver FamilyPageController::deviceStoreSaver() {
  return [](DeviceItem record) -> QCoro::Task<bool> { co_return co_await DeviceData::updateDevice(record.id, record); };
}

}  // namespace brelo
