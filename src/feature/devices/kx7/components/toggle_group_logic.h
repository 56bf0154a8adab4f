#pragma once
// The toggle group: a row of segments of which one is selected. Tapping
// another segment sends its select command and, once that has gone out,
// selects it; the selected segment sends nothing.
#include <memory>

#include <QList>

#include "feature/devices/kx7/components/toggle_state.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {

inline constexpr const char* kToggleGroupLogPrefix = "LayoutToggleGroup: ";

class ToggleGroupLogic : public ToggleStateLogic {
  Q_OBJECT
 public:
  // `selectCommands`: one entry per `selectCommandIds` entry, null where the
  // id is empty or names no command of the layout.
  ToggleGroupLogic(std::shared_ptr<const ToggleGroupComponent> component, QList<LayoutCommandPtr> selectCommands,
                   ToggleInputs inputs, QueueCommandFn queue = {}, QObject* parent = nullptr);
  ~ToggleGroupLogic() override;

  const ToggleGroupComponent& component() const { return *m_component; }
  // The number of segments: one per label.
  int n() const { return int(m_component->labels.size()); }
  int activeIndex() const;
  // The segment drawn selected: the active index within the labels.
  int selectedIndex() const;

  void onSegmentTapped(int index);
  void applySelect(const LayoutCommandPtr& command, const QString& value);

 private:
  std::shared_ptr<const ToggleGroupComponent> m_component;
  QList<LayoutCommandPtr> m_selectCommands;
};

}  // namespace brelo::kx7
