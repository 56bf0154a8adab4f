#pragma once
// A group's label template: the template in effect, how it fills in one
// member's label, the card's "Apply Template", the preview of the group's
// command template, and the dropdown options its members share.
#include <optional>

#include <QList>
#include <QString>

#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

class PropertyPanelState;

namespace group_labels {

inline constexpr char kTemplateKey[] = "group_label_template";
QString optionsKey(const QString& groupId);
QString displayLabelsKey(const QString& groupId);

// The label mappings: the label index mappings, else the index mappings.
const IndexMappingList& labelMappings(const ButtonGroup& group);
// The label mappings, then each index mapping whose placeholder they lack.
IndexMappingList resolutionList(const ButtonGroup& group);
// The stored template, else the default for the group's shape.
QString effectiveLabelTemplate(const ButtonGroup& group);
// `templateText` filled in for a member with these index values.
QString resolveLabel(const ButtonGroup& group, const QString& templateText, const GroupIndexValues& indexValues);
// The member's label under the template in effect ("" for a blank one).
QString resolveGroupLabelForChild(const ButtonGroup& group, const GroupIndexValues& indexValues);
// The group's hand-typed member list after `memberId`'s label became
// `label`: a blank label or the template's own label takes the member off,
// any other label puts it on once. None when the list stays as it is.
std::optional<QStringList> customLabelIdsAfterEdit(const ButtonGroup& group, const QString& memberId,
                                                   const QString& label, const GroupIndexValues& indexValues);
// The line under the card's heading that names the usable placeholders.
QString labelHint(const ButtonGroup& group);
// "n cell(s) have custom labels (preserved)", or empty when not shown.
QString customLabelsLine(const ButtonGroup& group);
// The group's command template filled in with index 0 for every mapping.
QString commandTemplatePreview(const ButtonGroup& group);

}  // namespace group_labels

// The label template and dropdown options cards over the panel's fields.
class GroupLabelTemplateForm {
 public:
  explicit GroupLabelTemplateForm(PropertyPanelState& state) : m_state(state) {}

  // Seeds the missing fields of the shown group.
  void ensureFields();
  // "Apply Template" for the group and members as the card was built: the
  // trimmed template is stored and every member without a hand-typed label
  // is relabelled; its typography and bindings stay as they are.
  void apply(const ButtonGroupPtr& group, const QList<ComponentPtr>& members);
  // A change of the options or display labels field, written at once.
  void optionsEdited(const ButtonGroupPtr& group);
  void displayLabelsEdited(const ButtonGroupPtr& group);

 private:
  PropertyPanelState& m_state;
};

}  // namespace brelo::kx7
