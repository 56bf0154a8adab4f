// The index mapping cards of the group card and its label mapping section.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/group_editor_texts.h"
#include "feature/devices/kx7/editor/property_panel/group_index_mappings.h"
#include "feature/devices/kx7/editor/property_panel/ui/group_editor.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

using namespace panel_ui;
using List = GroupIndexMappings::List;

namespace {

struct SourceEntry {
  const char* text;
  IndexOperationType value;
};
constexpr SourceEntry kSources[] = {{group_editor_text::kSourceDirect, IndexOperationType::direct},
                                    {group_editor_text::kSourceOffset, IndexOperationType::offset},
                                    {group_editor_text::kSourceList, IndexOperationType::listLookup},
                                    {group_editor_text::kSourceLookup, IndexOperationType::lookup},
                                    {group_editor_text::kSourceMultiply, IndexOperationType::multiply},
                                    {group_editor_text::kSourceExpression, IndexOperationType::expression}};

QLabel* cardTitle(const QString& title, QWidget* parent) {
  QLabel* l = elidedLine(title, parent);
  l->setObjectName(QStringLiteral("mappingTitle"));
  l->setFont(theme::font(theme::kBodyMedium, true));
  return l;
}

QWidget* mappingCard(const GroupCardContext& ctx, List list, qsizetype i) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group) return nullptr;
  const IndexMappingList& mappings = list == List::label ? *group->labelIndexMappings : *group->indexMappings;
  if (i < 0 || i >= mappings.size() || !mappings.at(i)) return nullptr;
  GroupIndexMappings& editor = state->groupIndexMappings();
  editor.ensureFields(*group, list, i);
  QPointer<GroupIndexMappings> e(&editor);
  const QString id = group->id;
  const IndexOperationType source = editor.shownSource(*group, list, i);

  QWidget* c = card(QString(), ctx.parent);
  QVBoxLayout* v = column(c);
  const QString title = GroupIndexMappings::title(*group, list, i);
  if (list == List::label) {
    auto* row = new QHBoxLayout;
    row->addWidget(cardTitle(title, c), 1);
    QToolButton* remove = deleteIconButton(text(group_editor_text::kRemoveLabelMapping), theme::kOnSurface, c);
    remove->setObjectName(remove->toolTip());
    QObject::connect(remove, &QToolButton::clicked, c, [e, group, i] {
      if (e) e->removeLabelMapping(*group, i);
    });
    row->addWidget(remove);
    v->addLayout(row);
  } else {
    v->addWidget(cardTitle(title, c));
  }
  auto edited = [e, group, list, i] {
    if (e) e->textEdited(*group, list, i);
  };
  lineField(v, c, text(list == List::label ? group_editor_text::kLabelPlaceholderName : group_editor_text::kPlaceholderName),
            state->controller(GroupIndexMappings::placeholderKey(list, id, i)), edited);

  std::vector<Entry> entries;
  for (const SourceEntry& s : kSources) entries.push_back({text(s.text), indexOperationTypeName(s.value)});
  comboField(v, c, text(group_editor_text::kValueSource), entries, indexOperationTypeName(source),
             [e, group, list, i](const std::optional<QString>& value) {
               if (!e || !value) return;
               for (const SourceEntry& s : kSources)
                 if (indexOperationTypeName(s.value) == *value) e->chooseSource(*group, list, i, s.value);
             });

  switch (source) {
    case IndexOperationType::direct:
      break;
    case IndexOperationType::offset:
      lineField(v, c, text(group_editor_text::kStartIndex), state->controller(GroupIndexMappings::offsetKey(list, id, i)), edited)
          ->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
      break;
    case IndexOperationType::listLookup:
      multiLineField(v, c, text(group_editor_text::kListValues), state->controller(GroupIndexMappings::listKey(list, id, i)), 2,
                     edited);
      break;
    case IndexOperationType::lookup:
      variableField(v, c, *state, QStringLiteral("lookup_") + GroupIndexMappings::editKey(list, id, i),
                    text(group_editor_text::kLookupVariable), false, VariableTypeSet{VariableType::list},
                    editor.shownLookup(*group, list, i), [e, group, list, i](const std::optional<QString>& value) {
                      if (e) e->chooseLookup(*group, list, i, value);
                    });
      break;
    case IndexOperationType::multiply:
      lineField(v, c, text(group_editor_text::kMultiplier), state->controller(GroupIndexMappings::multiplierKey(list, id, i)),
                edited)
          ->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
      break;
    case IndexOperationType::expression:
      lineField(v, c, text(group_editor_text::kExpressionField), state->controller(GroupIndexMappings::expressionKey(list, id, i)),
                edited);
      break;
  }
  return c;
}

}  // namespace

QWidget* buildIndexMappingCard(const GroupCardContext& context, qsizetype index) {
  if (!context.state->inputs().group) return nullptr;
  return mappingCard(context, List::command, index);
}

QWidget* buildLabelIndexMappingsSection(const GroupCardContext& context) {
  const ButtonGroupPtr group = context.state->inputs().group;
  if (!group) return nullptr;
  QWidget* section = card(text(group_editor_text::kLabelIndexMappings), context.parent);
  QVBoxLayout* v = column(section);
  const bool dropdowns =
      group->childType == GroupChildType::dropdown || group->childType == GroupChildType::dropdownWithLabel;
  v->addWidget(note(text(dropdowns ? group_editor_text::kLabelMappingsHelpDropdown : group_editor_text::kLabelMappingsHelpButton), section));
  for (qsizetype i = 0; i < group->labelIndexMappings->size(); ++i)
    if (QWidget* c = mappingCard({context.state, section, context.showMessage}, List::label, i)) v->addWidget(c);
  auto* add = outlinedButton(text(group_editor_text::kAddLabelIndexMapping), section);
  add->setIcon(glyphIcon(kIconAdd, theme::colorScheme().primary, 18));
  add->setObjectName(text(group_editor_text::kAddLabelIndexMapping));
  QPointer<GroupIndexMappings> e(&context.state->groupIndexMappings());
  QObject::connect(add, &QPushButton::clicked, section, [e, group] {
    if (e) e->addLabelMapping(*group);
  });
  v->addWidget(add);
  return section;
}

}  // namespace brelo::kx7
