#include "feature/devices/kx7/editor/property_panel/group_label_template.h"

#include <algorithm>

#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/editor/property_panel/group_editor_texts.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"

namespace brelo::kx7 {

namespace group_labels {

QString optionsKey(const QString& groupId) { return QStringLiteral("group_options_") + groupId; }
QString displayLabelsKey(const QString& groupId) { return QStringLiteral("group_display_labels_") + groupId; }

const IndexMappingList& labelMappings(const ButtonGroup& group) {
  return group.labelIndexMappings->isEmpty() ? *group.indexMappings : *group.labelIndexMappings;
}

IndexMappingList resolutionList(const ButtonGroup& group) {
  IndexMappingList list = labelMappings(group);
  QStringList names;
  for (const auto& m : list)
    if (m) names.push_back(m->placeholderName);
  if (&labelMappings(group) == group.indexMappings.get()) return list;
  for (const auto& m : *group.indexMappings)
    if (m && !names.contains(m->placeholderName)) list.push_back(m);
  return list;
}

QString effectiveLabelTemplate(const ButtonGroup& group) {
  if (!group.labelTemplate.isEmpty()) return group.labelTemplate;
  const IndexMappingList& labels = labelMappings(group);
  const bool grid = group.gridColumns.has_value();
  auto name = [&](qsizetype i) { return labels.at(i) ? labels.at(i)->placeholderName : QString(); };
  if (grid) {
    if (labels.size() < 2) return QStringLiteral("R{{rowIndex}} C{{colIndex}}");
    return QStringLiteral("R{{") + name(0) + QStringLiteral("}} C{{") + name(1) + QStringLiteral("}}");
  }
  if (labels.isEmpty()) return QStringLiteral("Button {{index}}");
  return QStringLiteral("Button {{") + name(0) + QStringLiteral("}}");
}

QString resolveLabel(const ButtonGroup& group, const QString& templateText, const GroupIndexValues& indexValues) {
  ComponentIndexValues values;
  for (const auto& [k, v] : indexValues) values.insert(k, v);
  return resolveLabelTemplatePreview(&values, group.customValueMappings.get(), resolutionList(group), templateText);
}

QString resolveGroupLabelForChild(const ButtonGroup& group, const GroupIndexValues& indexValues) {
  const QString templ = effectiveLabelTemplate(group);
  if (templ.trimmed().isEmpty()) return QString();
  return resolveLabel(group, templ, indexValues);
}

std::optional<QStringList> customLabelIdsAfterEdit(const ButtonGroup& group, const QString& memberId,
                                                   const QString& label, const GroupIndexValues& indexValues) {
  const QString typed = label.trimmed();
  const bool listed = group.customLabelIds->contains(memberId);
  const bool byHand = !typed.isEmpty() && typed != resolveGroupLabelForChild(group, indexValues).trimmed();
  if (byHand == listed) return std::nullopt;
  QStringList ids = *group.customLabelIds;
  if (byHand) ids.push_back(memberId);
  else ids.removeAll(memberId);
  return ids;
}

QString labelHint(const ButtonGroup& group) {
  const IndexMappingList& labels = labelMappings(group);
  if (labels.isEmpty())
    return QString::fromUtf8(group.gridColumns ? group_editor_text::kLabelHintGrid : group_editor_text::kLabelHintRow);
  QStringList names;
  for (const auto& m : labels)
    if (m) names.push_back(QStringLiteral("{{") + m->placeholderName + QStringLiteral("}}"));
  return QString::fromUtf8(group_editor_text::kAvailableForLabels) + names.join(QStringLiteral(", "));
}

QString customLabelsLine(const ButtonGroup& group) {
  const bool labelled =
      group.childType == GroupChildType::button || group.childType == GroupChildType::dropdownWithLabel;
  const qsizetype n = group.customLabelIds->size();
  if (!labelled || n < 1) return QString();
  return QString::number(n) + QString::fromUtf8(group_editor_text::kCustomLabelsSuffix);
}

QString commandTemplatePreview(const ButtonGroup& group) {
  ComponentIndexValues values;
  for (const auto& m : *group.indexMappings)
    if (m) values.insert(m->indexName, 0);
  return resolveLabelTemplatePreview(&values, group.customValueMappings.get(), *group.indexMappings,
                                     group.commandTemplate);
}

}  // namespace group_labels

void GroupLabelTemplateForm::ensureFields() {
  const ButtonGroupPtr& g = m_state.inputs().group;
  if (!g) return;
  m_state.ensureController(QString::fromLatin1(group_labels::kTemplateKey), group_labels::effectiveLabelTemplate(*g));
  const QChar bar(QLatin1Char('|'));
  m_state.ensureController(group_labels::optionsKey(g->id), g->optionsList ? g->optionsList->join(bar) : QString());
  m_state.ensureController(group_labels::displayLabelsKey(g->id),
                           g->optionsDisplayLabels ? g->optionsDisplayLabels->join(bar) : QString());
}

void GroupLabelTemplateForm::apply(const ButtonGroupPtr& group, const QList<ComponentPtr>& members) {
  if (!group) return;
  const QString templ = m_state.fieldText(QString::fromLatin1(group_labels::kTemplateKey)).trimmed();
  if (templ.isEmpty()) return;
  // Copies of the callbacks: the first may hand the panel new inputs.
  const auto onGroupUpdated = m_state.inputs().onGroupUpdated;
  const auto onComponentsUpdated = m_state.inputs().onComponentsUpdated;
  QList<ComponentPtr> relabelled;
  for (const ComponentPtr& m : members) {
    if (!m || group->customLabelIds->contains(m->id)) continue;
    // Whole copies: only the label changes, so typography and bindings stay.
    if (const auto* b = dynamic_cast<const ButtonComponent*>(m.get())) {
      auto copy = std::make_shared<ButtonComponent>(*b);
      copy->text = group_labels::resolveLabel(*group, templ, b->groupIndexValues.value_or(GroupIndexValues{}));
      relabelled.push_back(copy);
    } else if (const auto* d = dynamic_cast<const DropdownWithLabelComponent*>(m.get())) {
      auto copy = std::make_shared<DropdownWithLabelComponent>(*d);
      copy->label = group_labels::resolveLabel(*group, templ, d->groupIndexValues.value_or(GroupIndexValues{}));
      relabelled.push_back(copy);
    }
  }
  ButtonGroup::Changes changes;
  changes.labelTemplate = templ;
  if (onGroupUpdated) onGroupUpdated(group->copyWith(changes));
  if (!relabelled.isEmpty() && onComponentsUpdated) onComponentsUpdated(relabelled);
}

void GroupLabelTemplateForm::optionsEdited(const ButtonGroupPtr& group) {
  if (!group || !m_state.inputs().onGroupUpdated) return;
  ButtonGroup::Changes changes;
  changes.optionsList =
      std::make_shared<QStringList>(parsePipeSeparatedValues(m_state.fieldText(group_labels::optionsKey(group->id))));
  const auto onGroupUpdated = m_state.inputs().onGroupUpdated;
  onGroupUpdated(group->copyWith(changes));
}

void GroupLabelTemplateForm::displayLabelsEdited(const ButtonGroupPtr& group) {
  if (!group || !m_state.inputs().onGroupUpdated) return;
  QStringList labels = splitPipeTrimmed(m_state.fieldText(group_labels::displayLabelsKey(group->id)));
  const bool any = std::any_of(labels.cbegin(), labels.cend(), [](const QString& l) { return !l.isEmpty(); });
  if (!any) labels.clear();
  ButtonGroup::Changes changes;
  changes.optionsDisplayLabels = std::make_shared<QStringList>(labels);
  const auto onGroupUpdated = m_state.inputs().onGroupUpdated;
  onGroupUpdated(group->copyWith(changes));
}

}  // namespace brelo::kx7
