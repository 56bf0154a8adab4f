#include "feature/devices/kx7/components/toggle_group_logic.h"

#include <algorithm>

namespace brelo::kx7 {

ToggleGroupLogic::ToggleGroupLogic(std::shared_ptr<const ToggleGroupComponent> component,
                                   QList<LayoutCommandPtr> selectCommands, ToggleInputs inputs, QueueCommandFn queue,
                                   QObject* parent)
    : ToggleStateLogic(std::move(inputs), component->customValueMappings, QString::fromLatin1(kToggleGroupLogPrefix),
                       std::move(queue), parent),
      m_component(std::move(component)),
      m_selectCommands(std::move(selectCommands)) {}

ToggleGroupLogic::~ToggleGroupLogic() { markDisposed(); }

int ToggleGroupLogic::activeIndex() const { return toggleActiveIndex(currentValue(), m_component->stateValues); }

int ToggleGroupLogic::selectedIndex() const {
  if (n() == 0) return 0;
  return std::clamp(activeIndex(), 0, n() - 1);
}

void ToggleGroupLogic::onSegmentTapped(int index) {
  if (inputs().isEditMode) return;
  if (index < 0 || index >= n()) return;
  if (index == activeIndex()) return;
  // A segment without a value of its own has nothing to select.
  if (index >= m_component->stateValues.size()) return;
  const LayoutCommandPtr command = index < m_selectCommands.size() ? m_selectCommands.at(index) : nullptr;
  applySelect(command, m_component->stateValues.at(index));
}

void ToggleGroupLogic::applySelect(const LayoutCommandPtr& command, const QString& value) {
  if (!command) {
    setStateValue(value);
    return;
  }
  LayoutCommandPtr resolved = resolve(command);
  if (!resolved || !resolved->hasExecutionTarget(inputs().deviceIp)) {
    Q_EMIT feedback(false);
    return;
  }
  // Selected only once its command has gone out; a page closed meanwhile
  // writes nothing.
  send(std::move(resolved), [this, value](bool ok) {
    if (!isMounted()) return;
    if (ok) setStateValue(value);
    Q_EMIT feedback(ok);
  });
}

}  // namespace brelo::kx7
