#include "feature/devices/kx332/main_page_controller.h"

#include <iterator>

#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/port_map_controls.h"
#include "feature/devices/kx332/device.h"

namespace brelo::kx332 {

const char* kebabMenuText(KebabMenu entry) { return standardFamilyMenuText(entry); }

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX332", static_cast<int>(std::size(kTabTexts)), parent) {}

void MainPageController::selectTab(int index) {
  if (index == static_cast<int>(Tab::status)) {
    m_device->choiceChipListInput.clear();
    m_device->choiceChipListOutput.clear();
    m_device->refresh.increment();
  }
  FamilyPageController::selectTab(index);
}

bool MainPageController::canApply() const {
  return !m_device->choiceChipListInput.isEmpty() && !m_device->choiceChipListOutput.isEmpty();
}

QCoro::Task<bool> MainPageController::apply() {
  QPointer<MainPageController> self(this);
  const DevicePtr d = m_device;
  debugLog(QStringLiteral("apply pressed, ") + d->item.ipaddr);
  d->pauseTimer = true;
  d->refresh.setValue(0);
  const QString input = d->choiceChipListInput.value(0);
  // Positions of the chosen outputs, in the order they were chosen.
  QStringList outputs;
  for (const QString& key : d->choiceChipListOutput) {
    const Json& p = d->ports();
    const std::string k = key.toStdString();
    outputs << (p["outputs"].contains(k) && p["outputs"][k].contains("position")
                    ? jsonValueText(p["outputs"][k]["position"])
                    : key);
  }
  const bool ok = co_await d->route(outputs, input);
  closeAllSnackbars();
  if (self && self->mounted()) {
    if (ok) {
      self->m_context->showMessage(QLatin1String(texts::kCommandSent));
      cleanupChips(d->ports(), d->choiceChipListInput, d->choiceChipListOutput);
      d->parseSettings(d->ports());
      d->choiceChipListInput.clear();
      d->choiceChipListOutput.clear();
    } else {
      self->m_context->showMessage(QLatin1String(texts::kCommandFailed));
    }
  }
  d->refresh.increment();
  d->pauseTimer = false;
  co_return ok;
}

QCoro::Task<void> MainPageController::runPortNames(FamilyResultStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr d = m_device;
  const std::optional<Json> edited = co_await open();
  if (!edited || !self || !self->mounted()) co_return;
  // The editor has sent the names; the page sends them once more under the
  // poll's pause, and this run's outcome is the message the user reads.
  d->pauseTimer = true;
  co_await d->remoteSetPortNames(d->ports(), m_context);
  d->refresh.increment();
  d->pauseTimer = false;
}

QCoro::Task<void> MainPageController::runPresetNames(FamilyResultStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr d = m_device;
  const std::optional<Json> names = co_await open();
  if (!names || !names->is_object() || !self) co_return;
  d->modes() = *names;
  Q_EMIT self->redrawRequested();
}

QCoro::Task<void> MainPageController::runSavePreset(FamilyDialogStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr d = m_device;
  co_await open();
  d->refresh.increment();
  if (self) Q_EMIT self->redrawRequested();
}

QCoro::Task<void> MainPageController::runLoadPreset(FamilyDialogStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr d = m_device;
  d->pauseTimer = true;
  co_await open();
  d->refresh.increment();
  if (self) Q_EMIT self->redrawRequested();
  d->pauseTimer = false;
}

}  // namespace brelo::kx332
