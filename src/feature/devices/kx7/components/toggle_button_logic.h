#pragma once
// The cyclic toggle button: a tap sends the edge command of the state it
// leaves and, once that has gone out, moves to the next state; a
// press-and-hold toggle of two states sends one command on press and
// another on release, changing its state at once.
#include <memory>
#include <optional>

#include <QList>

#include "feature/devices/kx7/components/toggle_state.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

inline constexpr const char* kToggleButtonLogPrefix = "LayoutToggleButton: ";

class ToggleButtonLogic : public ToggleStateLogic {
  Q_OBJECT
 public:
  // `edgeCommands`: one entry per `commandIdsOnEdge` entry, null where the
  // id is empty or names no command.
  ToggleButtonLogic(std::shared_ptr<const ToggleButtonComponent> component, QList<LayoutCommandPtr> edgeCommands,
                    ToggleInputs inputs, QueueCommandFn queue = {}, QObject* parent = nullptr);
  // Still holding: the stop command goes out and the state returns to the
  // first one, without a frame.
  ~ToggleButtonLogic() override;

  const ToggleButtonComponent& component() const { return *m_component; }
  int stateCount() const { return int(m_component->stateValues.size()); }
  int activeIndex() const;
  bool usePressAndHold() const;
  bool isHolding() const { return m_holding; }

  // The state drawn: the active index within the labels.
  int shownIndex() const;
  QString shownLabel() const;
  // The state's own colours, else the component's; none leaves the choice
  // to the drawing (theme primary, contrast foreground).
  std::optional<Argb> shownBackground() const;
  std::optional<Argb> shownForeground() const;

  void onTap();
  void applyEdge(const LayoutCommandPtr& command, const QString& nextValue);
  void onHoldDown();
  void onHoldUp();
  void fireHoldStop(bool showFeedback);
  void queueCommand(const LayoutCommandPtr& command, bool showFeedback);

 private:
  LayoutCommandPtr edgeCommand(int index) const;

  std::shared_ptr<const ToggleButtonComponent> m_component;
  QList<LayoutCommandPtr> m_edgeCommands;
  bool m_holding = false;
};

// An ARGB list entry of a state colour list: none when it is missing or unset.
std::optional<Argb> toggleStateColor(const QList<std::optional<qint64>>& colors, int index);

}  // namespace brelo::kx7
