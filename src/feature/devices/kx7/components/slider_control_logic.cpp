#include "feature/devices/kx7/components/slider_control_logic.h"

#include <algorithm>
#include <cmath>

#include <QPointer>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/command_errors.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/commands/dropdown_command_helpers.h"
#include "feature/devices/kx7/components/queued_command.h"
#include "feature/devices/kx7/macros/macro_default_services.h"
#include "feature/devices/kx7/models/slider_value_mapping.h"

namespace brelo::kx7 {

namespace {

using Svm = SliderValueMapping;

QCoro::Task<void> sclRunMacro(QPointer<SliderControlLogic> self, MacroEnginePtr engine, QString macroId) {
  bool ok = false;
  try {
    ok = co_await engine->executeMacro(macroId);
  } catch (...) {
    debugLog(QString::fromLatin1(kSliderMacroError) + kx7::failureText(std::current_exception()));
  }
  // Green only for a macro that ran through; a missing, disabled or
  // failing one frames grey.
  if (self && self->isMounted()) Q_EMIT self->feedback(ok);
}

QCoro::Task<void> sclSend(QPointer<SliderControlLogic> self, QueueCommandFn queue, LayoutCommandPtr command,
                          std::optional<QString> deviceIp) {
  const QString failureLog = QString::fromLatin1(kSliderCommandError);
  const bool ok = co_await queueControlCommand(queue, command, deviceIp, failureLog);
  if (self && self->isMounted()) Q_EMIT self->feedback(ok);
}

}  // namespace

SliderControlLogic::SliderControlLogic(SliderInputs inputs, QueueCommandFn queue,
                                       std::optional<std::chrono::milliseconds> debounce, QObject* parent)
    : QObject(parent),
      m_inputs(std::move(inputs)),
      m_queue(queue ? std::move(queue) : defaultQueueCommand()),
      m_debounce(debounce ? *debounce : m_inputs.component->liveCommandDebounce()) {}

SliderControlLogic::~SliderControlLogic() { cancelTimer(); }

double SliderControlLogic::currentDomain() const {
  const SliderComponent& c = component();
  std::optional<double> parsed;
  if (m_inputs.variable) {
    const JsonPtr& raw = m_inputs.variable->value();
    parsed = Svm::parseDomainValue(c, raw.get());
  } else if (m_localValue) {
    const Json raw(*m_localValue);
    parsed = Svm::parseDomainValue(c, &raw);
  }
  return parsed ? *parsed : Svm::defaultDomain(c);
}

double SliderControlLogic::currentTrack() const { return Svm::domainToTrack(component(), currentDomain()); }

QString SliderControlLogic::displayText() const { return Svm::formatDomainForDisplay(component(), currentDomain()); }

double SliderControlLogic::trackAtFraction(double fraction) const {
  const SliderComponent& c = component();
  const double lo = Svm::trackMin(c);
  const double hi = Svm::trackMax(c);
  double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  if (const auto divisions = Svm::trackDivisions(c); divisions && *divisions > 0)
    f = std::round(f * *divisions) / *divisions;
  return lo + (hi - lo) * f;
}

double SliderControlLogic::fractionOfTrack(double track) const {
  const SliderComponent& c = component();
  const double lo = Svm::trackMin(c);
  const double hi = Svm::trackMax(c);
  if (!(hi > lo)) return 0.0;
  return std::clamp((track - lo) / (hi - lo), 0.0, 1.0);
}

void SliderControlLogic::setDomain(double x) {
  const SliderComponent& c = component();
  const double s = Svm::snapDomain(c, x);
  if (!m_inputs.variable) {
    m_localValue = s;
    Q_EMIT changed();
    return;
  }
  if (m_inputs.variable->type == VariableType::number)
    m_inputs.variable->setValue(Json(s));
  else
    m_inputs.variable->setValue(Json(Svm::formatDomainForCommand(c, s)));
}

void SliderControlLogic::onSliderChanged(double t) {
  if (m_inputs.isEditMode) return;
  const double x = Svm::trackToDomain(component(), t);
  setDomain(x);
  if (!component().commandOnDragEnd) scheduleLiveCommand(x);
}

void SliderControlLogic::onSliderChangeEnd(double t) {
  if (m_inputs.isEditMode) return;
  const double x = Svm::trackToDomain(component(), t);
  setDomain(x);
  if (component().commandOnDragEnd)
    executeCommand(x);
  else
    flushLiveCommand(x);
}

void SliderControlLogic::cancelTimer() {
  if (!m_timer) return;
  m_timer->stop();
  m_timer->deleteLater();
  m_timer = nullptr;
}

void SliderControlLogic::scheduleLiveCommand(double x) {
  m_pending = x;
  cancelTimer();
  m_timer = PreciseTimer::singleShot(this);
  connect(m_timer, &QTimer::timeout, this, [this] {
    cancelTimer();
    const std::optional<double> value = m_pending;
    m_pending.reset();
    if (value && isMounted()) executeCommand(*value);
  });
  m_timer->start(m_debounce);
}

void SliderControlLogic::flushLiveCommand(double x) {
  cancelTimer();
  m_pending.reset();
  if (m_lastSent && *m_lastSent == x) return;
  executeCommand(x);
}

void SliderControlLogic::executeCommand(double x) {
  m_lastSent = x;
  const SliderComponent& c = component();
  const QString text = Svm::formatDomainForCommand(c, x);
  if (c.macroId && !c.macroId->isEmpty() && m_inputs.macroEngine) {
    // The macro reads the value from the bound variable, already written.
    startDetached(sclRunMacro(QPointer<SliderControlLogic>(this), m_inputs.macroEngine, *c.macroId),
                  QStringLiteral("LayoutSlider macro"));
    return;
  }
  if (c.commandId && !c.commandId->isEmpty() && m_inputs.command) {
    LayoutCommandPtr resolved = resolveLayoutCommandForSelectedValue(m_inputs.command, text,
                                                                     m_inputs.variableManager.get(),
                                                                     &*c.customValueMappings);
    if (!resolved || !resolved->hasExecutionTarget(m_inputs.deviceIp)) {
      if (isMounted()) Q_EMIT feedback(false);
      return;
    }
    startDetached(sclSend(QPointer<SliderControlLogic>(this), m_queue, std::move(resolved), m_inputs.deviceIp),
                  QStringLiteral("LayoutSlider command"));
  }
  // Neither: the variable holds the value; nothing is sent, nothing framed.
}

}  // namespace brelo::kx7
