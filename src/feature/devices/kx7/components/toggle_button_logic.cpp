#include "feature/devices/kx7/components/toggle_button_logic.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/json.h"

namespace brelo::kx7 {

std::optional<Argb> toggleStateColor(const QList<std::optional<qint64>>& colors, int index) {
  if (index < 0 || index >= colors.size() || !colors.at(index)) return std::nullopt;
  return Argb(quint64(*colors.at(index)) & 0xFFFFFFFFu);
}

ToggleButtonLogic::ToggleButtonLogic(std::shared_ptr<const ToggleButtonComponent> component,
                                     QList<LayoutCommandPtr> edgeCommands, ToggleInputs inputs, QueueCommandFn queue,
                                     QObject* parent)
    : ToggleStateLogic(std::move(inputs), component->customValueMappings, QString::fromLatin1(kToggleButtonLogPrefix),
                       std::move(queue), parent),
      m_component(std::move(component)),
      m_edgeCommands(std::move(edgeCommands)) {}

ToggleButtonLogic::~ToggleButtonLogic() {
  const bool holding = m_holding;
  markDisposed();
  if (holding) fireHoldStop(false);
}

int ToggleButtonLogic::activeIndex() const { return toggleActiveIndex(currentValue(), m_component->stateValues); }

bool ToggleButtonLogic::usePressAndHold() const {
  return m_component->pressAndHold && stateCount() == 2 && !inputs().isEditMode;
}

int ToggleButtonLogic::shownIndex() const {
  const int labels = int(m_component->stateLabels.size());
  if (labels == 0) return 0;
  return std::clamp(activeIndex(), 0, labels - 1);
}

QString ToggleButtonLogic::shownLabel() const {
  const int k = shownIndex();
  return k < m_component->stateLabels.size() ? m_component->stateLabels.at(k) : QString();
}

std::optional<Argb> ToggleButtonLogic::shownBackground() const {
  if (auto c = toggleStateColor(m_component->stateBackgroundArgb, shownIndex())) return c;
  return m_component->backgroundColor;
}

std::optional<Argb> ToggleButtonLogic::shownForeground() const {
  if (auto c = toggleStateColor(m_component->stateForegroundArgb, shownIndex())) return c;
  return m_component->foregroundColor;
}

LayoutCommandPtr ToggleButtonLogic::edgeCommand(int index) const {
  return index >= 0 && index < m_edgeCommands.size() ? m_edgeCommands.at(index) : nullptr;
}

void ToggleButtonLogic::onTap() {
  if (inputs().isEditMode || usePressAndHold()) return;
  const int n = stateCount();
  if (n <= 1) return;
  const int i = activeIndex();
  const int next = (i + 1) % n;
  // The command of a state goes out on the edge that leaves it, the wrap
  // from the last state to the first included.
  applyEdge(edgeCommand(i), m_component->stateValues.at(next));
}

void ToggleButtonLogic::applyEdge(const LayoutCommandPtr& command, const QString& nextValue) {
  if (!command) {
    setStateValue(nextValue);
    return;
  }
  LayoutCommandPtr resolved = resolve(command);
  if (!resolved || !resolved->hasExecutionTarget(inputs().deviceIp)) {
    Q_EMIT feedback(false);
    return;
  }
  // The state moves on only once its edge command has gone out.
  send(std::move(resolved), [this, nextValue](bool ok) {
    if (!isMounted()) return;
    if (ok) setStateValue(nextValue);
    Q_EMIT feedback(ok);
  });
}

void ToggleButtonLogic::onHoldDown() {
  if (!usePressAndHold() || m_holding) return;
  m_holding = true;
  setStateValue(m_component->stateValues.at(1));
  queueCommand(edgeCommand(0), true);
}

void ToggleButtonLogic::onHoldUp() {
  if (usePressAndHold() && m_holding) fireHoldStop(true);
}

void ToggleButtonLogic::fireHoldStop(bool showFeedback) {
  m_holding = false;
  if (!m_component->stateValues.isEmpty()) setStateValue(m_component->stateValues.at(0));
  queueCommand(m_edgeCommands.size() >= 2 ? m_edgeCommands.at(1) : nullptr, showFeedback);
}

void ToggleButtonLogic::queueCommand(const LayoutCommandPtr& command, bool showFeedback) {
  if (!command) return;
  LayoutCommandPtr resolved = resolve(command);
  if (!resolved || !resolved->hasExecutionTarget(inputs().deviceIp)) {
    if (showFeedback && isMounted()) Q_EMIT feedback(false);
    return;
  }
  send(std::move(resolved), [this, showFeedback](bool ok) {
    if (showFeedback && isMounted()) Q_EMIT feedback(ok);
  });
}

}  // namespace brelo::kx7
