#include "feature/devices/kx222/main_page_controller.h"

#include <iterator>

#include "common/address_markers.h"
#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx222/device.h"

namespace brelo::kx222 {

const char* kebabMenuText(KebabMenu entry) {
  if (entry == KebabMenu::audioDec) return "Audio DEC";
  return standardFamilyMenuText(entry);
}

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX222", static_cast<int>(std::size(kTabTexts)), parent) {}

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kTabTexts))) return;
  if (index != static_cast<int>(Tab::operation)) {
    m_device->choiceChipListInput.clear();
    m_device->choiceChipListOutput.clear();
    m_device->refresh.increment();
  }
  if (!mounted()) return;
  m_tab = index;
  Q_EMIT tabChanged(index);
}

bool MainPageController::canApply() const {
  return !m_device->choiceChipListInput.isEmpty() && !m_device->choiceChipListOutput.isEmpty();
}

QCoro::Task<bool> MainPageController::apply() {
  QPointer<MainPageController> self(this);
  const DevicePtr d = m_device;
  const QString address = d->item.ipaddr;
  d->refresh.setValue(0);
  d->pauseTimer = true;
  debugLog(QStringLiteral("apply pressed, ") + address);
  bool allOk = true;
  const QStringList inputs = d->choiceChipListInput;
  const QStringList outputs = d->choiceChipListOutput;
  for (const QString& input : inputs) {
    Json& p = d->ports();
    const std::string in = input.toStdString();
    for (const QString& output : outputs) {
      const std::string o = output.toStdString();
      Json& entry = p["outputs"][o];
      if (entry.contains("in") && entry["in"] == in) continue;
      p["inputs"][in]["out"].push_back(o);
      entry["in"] = in;
      for (auto& [key, other] : p["inputs"].items()) {
        if (key == in || !other.contains("out") || !other["out"].is_array()) continue;
        Json kept = Json::array();
        for (const Json& x : other["out"])
          if (x != o) kept.push_back(x);
        other["out"] = std::move(kept);
      }
    }
    if (address != QLatin1String(kDemoAddress)) {
      QString body;
      if (outputs.size() == d->outputCount) {
        body = QLatin1String(lines::kAllOutputs) + input;
      } else {
        for (const QString& output : outputs)
          body += QLatin1String(lines::kRoute) + output + QLatin1String(lines::kMatrix) + input;
      }
      debugLog(QStringLiteral("post: ") + body);
      // The outcome is awaited, so a refused route is reported as such.
      bool ok = false;
      if (self && self->mounted()) ok = co_await d->postSetting(body, address);
      allOk = allOk && ok;
      if (outputs.size() != d->outputCount) co_await preciseSleep(std::chrono::milliseconds(kPartialApplyWaitMs));
    }
    if (self && self->mounted()) {
      self->m_context->showMessage(QLatin1String(allOk ? texts::kCommandSent : texts::kCommandFailed));
      Q_EMIT self->redrawRequested();
      d->choiceChipListOutput.clear();
      d->choiceChipListInput.clear();
    }
  }
  d->settings() = d->parseSettings();
  d->pauseTimer = false;
  d->refresh.increment();
  debugLog(QStringLiteral("apply pressed, ") + address);
  co_return allOk;
}

QCoro::Task<void> MainPageController::runDialog(FamilyDialogStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  co_await open();
  device->refresh.increment();
  if (self) Q_EMIT self->redrawRequested();
}

QCoro::Task<void> MainPageController::runPortNames(FamilyResultStep open) {
  // The editor writes the names itself; its answer changes nothing here.
  const FamilyDialogStep show = [open]() -> QCoro::Task<void> { co_await open(); };
  co_await runDialog(show);
}

QCoro::Task<void> MainPageController::runPresetNames(FamilyResultStep open) {
  if (!mounted()) co_return;
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  const std::optional<Json> names = co_await open();
  if (!names || !names->is_object() || !self) co_return;
  device->modes() = *names;
  Q_EMIT self->redrawRequested();
}

}  // namespace brelo::kx222
