#pragma once
// The group card's settings beside its geometry and mappings: the row or
// grid size, the members' common fill colour, the shared command, macro and
// variable with the command's transport details. Each change leaves as a
// changed copy of the group (or of its members); the group as the card was
// built is what a change starts from.
#include <optional>
#include <set>

#include <QList>
#include <QString>

#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class PropertyPanelState;

namespace group_settings {

QString cellsKey(const QString& groupId);
QString rowsKey(const QString& groupId);
QString columnsKey(const QString& groupId);

// Unset fills show this blue in the swatch and open the picker on it.
inline constexpr Argb kDefaultFill = 0xFF2196F3;

// Buttons and dropdowns with label carry a fill the group can set.
bool isStyleGroup(const ButtonGroup& group);
struct GroupFill {
  bool mixed = false;
  std::optional<Argb> colour;  // the common fill of a style group, else none
};
GroupFill groupFill(const ButtonGroup& group, const QList<ComponentPtr>& members);
LayoutCommandPtr effectiveCommand(const ButtonGroup& group, const QList<LayoutCommandPtr>& commands);
Protocol effectiveProtocol(const ButtonGroup& group, const QList<LayoutCommandPtr>& commands);

// The state of "Append CRLF" after a tap: off -> on -> unset -> off.
std::optional<bool> nextAppendCrlf(const std::optional<bool>& current);

}  // namespace group_settings

class GroupSettingsForm {
 public:
  explicit GroupSettingsForm(PropertyPanelState& state) : m_state(state) {}

  // Seeds the missing topology fields of the shown group.
  void ensureFields();
  // "Apply row length" / "Apply grid size": the fields as whole numbers,
  // else the group's current shape, handed on without limits.
  void applyRowLength(const ButtonGroupPtr& group);
  void applyGridSize(const ButtonGroupPtr& group, const QList<ComponentPtr>& members);

  // Sets (or with none removes) the fill of every button and dropdown with
  // label member of a style group.
  void applyBackgroundColor(const ButtonGroupPtr& group, const QList<ComponentPtr>& members,
                            const std::optional<Argb>& colour);

  // "Group command": none removes it and empties the template; a command
  // gives its template (where it has one) and its transport details.
  // False (logged) for an id that names no command.
  bool chooseCommand(const ButtonGroupPtr& group, const std::optional<QString>& commandId);
  void chooseUdpFrame(const ButtonGroupPtr& group, const std::optional<QString>& frame);
  void setAppendCrlf(const ButtonGroupPtr& group, const std::optional<bool>& value);
  void chooseMacro(const ButtonGroupPtr& group, const std::optional<QString>& macroId);
  void chooseVariable(const ButtonGroupPtr& group, const std::optional<QString>& variableId);
  void setVisualFeedback(const ButtonGroupPtr& group, bool on);

 private:
  void handBack(const ButtonGroupPtr& group);
  PropertyPanelState& m_state;
};

}  // namespace brelo::kx7
