#include "feature/devices/kx7/components/toggle_state.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx7/components/button_press.h"
#include "feature/devices/kx7/components/queued_command.h"
#include "feature/devices/kx7/macros/macro_default_services.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

namespace {

QString tsValueText(const JsonPtr& value) {
  if (!value || value->is_null()) return QString();
  return valueText(*value).trimmed();
}

QCoro::Task<void> tsSend(QPointer<ToggleStateLogic> self, QueueCommandFn queue, LayoutCommandPtr command,
                         std::optional<QString> deviceIp, QString logPrefix, std::function<void(bool)> done) {
  const bool ok = co_await queueControlCommand(queue, command, deviceIp, logPrefix);
  if (!self) co_return;
  done(ok);
}

}  // namespace

int toggleActiveIndex(const JsonPtr& value, const QStringList& stateValues) {
  const QString current = tsValueText(value);
  for (qsizetype i = 0; i < stateValues.size(); ++i)
    if (stateValues.at(i).trimmed() == current) return int(i);
  return 0;
}

ToggleStateLogic::ToggleStateLogic(ToggleInputs inputs, JsonValue customValueMappings, QString logPrefix,
                                   QueueCommandFn queue, QObject* parent)
    : QObject(parent),
      m_inputs(std::move(inputs)),
      m_customValueMappings(std::move(customValueMappings)),
      m_logPrefix(std::move(logPrefix)),
      m_queue(queue ? std::move(queue) : defaultQueueCommand()) {}

ToggleStateLogic::~ToggleStateLogic() = default;

JsonPtr ToggleStateLogic::currentValue() const {
  return m_inputs.variable ? m_inputs.variable->value() : m_localValue;
}

void ToggleStateLogic::setStateValue(const QString& value) {
  if (m_inputs.variable) {
    m_inputs.variable->setValue(Json(value));
    return;
  }
  m_localValue = std::make_shared<Json>(value);
  Q_EMIT stateChanged();
}

bool ToggleStateLogic::isMounted() const { return !m_disposed && (!m_mounted || m_mounted()); }

void ToggleStateLogic::markDisposed() {
  m_disposed = true;
  m_mounted = nullptr;
  blockSignals(true);
}

LayoutCommandPtr ToggleStateLogic::resolve(const LayoutCommandPtr& command) const {
  return resolveLayoutCommandForCustomMappings(command, &*m_customValueMappings, m_inputs.variableManager.get());
}

void ToggleStateLogic::send(LayoutCommandPtr resolved, std::function<void(bool ok)> done) {
  startDetached(tsSend(QPointer<ToggleStateLogic>(this), m_queue, std::move(resolved), m_inputs.deviceIp,
                       m_logPrefix, std::move(done)),
                m_logPrefix + QStringLiteral("send"));
}

}  // namespace brelo::kx7
