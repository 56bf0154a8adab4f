// The group card's sections beside the index mappings: cells, default
// style, label template, dropdown options, command, variable and template.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/group_custom_value_mappings.h"
#include "feature/devices/kx7/editor/property_panel/group_editor_texts.h"
#include "feature/devices/kx7/editor/property_panel/group_label_template.h"
#include "feature/devices/kx7/editor/property_panel/group_settings.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/editor/property_panel/ui/colour_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/command_field_decor.h"
#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/field_help.h"
#include "feature/devices/kx7/editor/property_panel/ui/group_editor.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace gs = group_settings;
using namespace panel_ui;

namespace {

// The dark box behind the command template preview.
const QColor kPreviewBox = theme::kGrey900;
const QColor kPreviewInk = theme::kGrey200;
constexpr int kMixFontSize = 10;
constexpr int kMappingMessageMs = 2000;
constexpr int kPreviewHeadingSize = 11;
constexpr int kPreviewTextSize = 12;

QPushButton* textButton(const QString& label, QWidget* parent) {
  auto* b = new QPushButton(label, parent);
  b->setObjectName(label);
  b->setFlat(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 0px; text-align: left;"
                                  " font-size: %2pt; }")
                       .arg(theme::colorScheme().primary.name())
                       .arg(theme::kLabelSmall));
  return b;
}

// Fills a picker from the panel's filter text, keeping the chosen entry.
void fillCommands(QComboBox* combo, PropertyPanelState& state, const std::optional<QString>& chosen) {
  const PropertyPanelInputs& in = state.inputs();
  const QSignalBlocker block(combo);
  combo->clear();
  combo->addItem(text("None"), QVariant());
  for (const auto& c : filteredCommandsWithSelected(in.commands, in.layoutModel.get(),
                                                    state.commandFilter().text(), chosen))
    combo->addItem(commandPickerDisplayName(in.layoutModel.get(), *c), c->id);
  const int at = chosen ? combo->findData(*chosen) : 0;
  combo->setCurrentIndex(at < 0 ? 0 : at);
}

void fillMacros(QComboBox* combo, PropertyPanelState& state, const std::optional<QString>& chosen) {
  const QSignalBlocker block(combo);
  combo->clear();
  combo->addItem(text("None"), QVariant());
  for (const auto& m : filteredMacrosWithSelected(state.inputs().macros,
                                                  state.macroFilter().text(), chosen))
    combo->addItem(m->name, m->id);
  const int at = chosen ? combo->findData(*chosen) : 0;
  combo->setCurrentIndex(at < 0 ? 0 : at);
}

// A labelled check box with a subtitle under it.
QWidget* checkRow(QWidget* parent, const QString& title, const QString& subtitle, QCheckBox** box) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  *box = new QCheckBox(row);
  (*box)->setObjectName(title);
  (*box)->setAccessibleName(title);
  (*box)->setFocusPolicy(Qt::NoFocus);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* t = new QLabel(title, row);
  t->setFont(theme::font(theme::kBodyMedium));
  texts->addWidget(t);
  texts->addWidget(note(subtitle, row));
  h->addWidget(*box, 0, Qt::AlignTop);
  h->addLayout(texts, 1);
  return row;
}

QPixmap swatchPixmap(const std::optional<Argb>& colour, bool mixed, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (mixed) {
    QFont f = theme::font(kMixFontSize);
    p.setFont(f);
    p.setPen(theme::colorScheme().onSurface);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text(group_editor_text::kMix));
  } else {
    p.fillRect(pixmap.rect(), QColor::fromRgba(colour.value_or(gs::kDefaultFill)));
  }
  return pixmap;
}

}  // namespace

QWidget* buildGroupTopologyCard(const GroupCardContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group) return nullptr;
  GroupSettingsForm(*state).ensureFields();
  const QList<ComponentPtr> members = state->groupMembers();
  QWidget* c = card(text(group_editor_text::kCells), ctx.parent);
  QVBoxLayout* v = column(c);
  v->addWidget(note(text(group_editor_text::kCellsNote), c));
  QPointer<PropertyPanelState> s(state);
  // The fields are read only when the button is pressed.
  if (!group->gridColumns) {
    v->addWidget(commitOnBlurNumberField(state->controller(gs::cellsKey(group->id)), text(group_editor_text::kNumberOfCells), {},
                                         {}, c));
    auto* apply = outlinedButton(text(group_editor_text::kApplyRowLength), c);
    QObject::connect(apply, &QPushButton::clicked, c, [s, group] {
      if (s) GroupSettingsForm(*s).applyRowLength(group);
    });
    v->addWidget(apply);
  } else {
    auto* row = new QHBoxLayout;
    row->setSpacing(theme::kSpacingSmall);
    row->addWidget(commitOnBlurNumberField(state->controller(gs::rowsKey(group->id)), text(group_editor_text::kRows), {}, {}, c), 1);
    row->addWidget(
        commitOnBlurNumberField(state->controller(gs::columnsKey(group->id)), text(group_editor_text::kColumns), {}, {}, c), 1);
    v->addLayout(row);
    auto* apply = outlinedButton(text(group_editor_text::kApplyGridSize), c);
    QObject::connect(apply, &QPushButton::clicked, c, [s, group, members] {
      if (s) GroupSettingsForm(*s).applyGridSize(group, members);
    });
    v->addWidget(apply);
  }
  return c;
}

QWidget* buildGroupDefaultStyleCard(const GroupCardContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group || !gs::isStyleGroup(*group)) return nullptr;
  const QList<ComponentPtr> members = state->groupMembers();
  const gs::GroupFill fill = gs::groupFill(*group, members);
  QWidget* c = card(text(group_editor_text::kGroupDefaultStyle), ctx.parent);
  QVBoxLayout* v = column(c);
  v->addWidget(note(text(group_editor_text::kGroupDefaultStyleNote), c, 2));
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(text(group_editor_text::kBackground), c);
  label->setFont(theme::font(theme::kBodySmall));
  auto* swatch = new QToolButton(c);
  swatch->setObjectName(QStringLiteral("groupBackgroundSwatch"));
  swatch->setAccessibleName(fill.mixed ? text(group_editor_text::kMix) : text(group_editor_text::kBackground).trimmed());
  swatch->setFixedSize(40, 40);
  swatch->setFocusPolicy(Qt::NoFocus);
  const QSize inner(36, 36);
  swatch->setIcon(QIcon(swatchPixmap(fill.colour, fill.mixed, inner)));
  swatch->setIconSize(inner);
  swatch->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid white; border-radius: 2px; padding: 0;"
                                       " background: transparent; }"));
  auto* clear = new QToolButton(c);
  clear->setIcon(glyphIcon(kIconClose, theme::kOnSurface, 18));
  clear->setIconSize(QSize(18, 18));
  clear->setToolTip(text(group_editor_text::kClearGroupBackground));
  clear->setAccessibleName(clear->toolTip());
  clear->setObjectName(clear->toolTip());
  clear->setAutoRaise(true);
  clear->setFocusPolicy(Qt::NoFocus);
  QPointer<PropertyPanelState> s(state);
  const Argb initial = fill.colour.value_or(gs::kDefaultFill);
  QObject::connect(swatch, &QToolButton::clicked, c, [s, group, members, initial, c] {
    // Over the window: the card goes with the next redraw of the panel.
    ColourPickerDialog::pick(c->window(), initial, [s, group, members](Argb colour) {
      if (s) GroupSettingsForm(*s).applyBackgroundColor(group, members, colour);
    });
  });
  QObject::connect(clear, &QToolButton::clicked, c, [s, group, members] {
    if (s) GroupSettingsForm(*s).applyBackgroundColor(group, members, std::nullopt);
  });
  row->addWidget(label);
  row->addWidget(swatch);
  row->addWidget(clear);
  row->addStretch(1);
  v->addLayout(row);
  return c;
}

QWidget* buildGroupLabelTemplateCard(const GroupCardContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group) return nullptr;
  GroupLabelTemplateForm(*state).ensureFields();
  const QList<ComponentPtr> members = state->groupMembers();
  QWidget* c = card(text(group_editor_text::kGroupLabelTemplate), ctx.parent);
  QVBoxLayout* v = column(c);
  v->addWidget(note(group_labels::labelHint(*group), c));
  lineField(v, c, text(group_editor_text::kLabelTemplateField),
            state->controller(QString::fromLatin1(group_labels::kTemplateKey)));
  if (const QString line = group_labels::customLabelsLine(*group); !line.isEmpty()) {
    auto* amber = caption(line, c);
    amber->setObjectName(QStringLiteral("customLabelsLine"));
    QPalette p = amber->palette();
    p.setColor(QPalette::WindowText, kAmber);
    amber->setPalette(p);
    v->addWidget(amber);
  }
  auto* apply = outlinedButton(text(group_editor_text::kApplyTemplate), c);
  QPointer<PropertyPanelState> s(state);
  QObject::connect(apply, &QPushButton::clicked, c, [s, group, members] {
    if (s) GroupLabelTemplateForm(*s).apply(group, members);
  });
  v->addWidget(apply);
  return c;
}

QWidget* buildGroupDropdownOptionsCard(const GroupCardContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group ||
      (group->childType != GroupChildType::dropdown && group->childType != GroupChildType::dropdownWithLabel))
    return nullptr;
  GroupLabelTemplateForm(*state).ensureFields();
  QWidget* c = card(text(group_editor_text::kDropdownOptions), ctx.parent);
  QVBoxLayout* v = column(c);
  QPointer<PropertyPanelState> s(state);
  multiLineField(v, c, text(group_editor_text::kOptionsField), state->controller(group_labels::optionsKey(group->id)), 2, [s, group] {
    if (s) GroupLabelTemplateForm(*s).optionsEdited(group);
  });
  multiLineField(v, c, text(group_editor_text::kDisplayLabelsField), state->controller(group_labels::displayLabelsKey(group->id)), 2,
                 [s, group] {
                   if (s) GroupLabelTemplateForm(*s).displayLabelsEdited(group);
                 });
  return c;
}

QWidget* buildGroupCommandCard(const GroupCardContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group) return nullptr;
  QWidget* c = card(QString(), ctx.parent);
  QVBoxLayout* v = column(c);
  QPointer<PropertyPanelState> s(state);

  v->addWidget(commandCardToolbar(state->inputs().onAddCommand, c));
  v->addWidget(filterField(state->commandFilter(), kCommandFilterHint, c));
  auto* command = new QComboBox(c);
  command->setObjectName(text(group_editor_text::kGroupCommand));
  command->setAccessibleName(command->objectName());
  command->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  listWide(command);
  fillCommands(command, *state, group->sharedCommandId);
  QObject::connect(&state->commandFilter(), &FieldController::edited, command, [command, s, group] {
    if (s) fillCommands(command, *s, group->sharedCommandId);
  });
  QObject::connect(command, &QComboBox::activated, c, [command, s, group](int index) {
    const QVariant value = command->itemData(index);
    if (s) GroupSettingsForm(*s).chooseCommand(group, value.isValid() ? std::optional<QString>(value.toString())
                                                                      : std::nullopt);
  });
  v->addWidget(new CommandFieldDecor(command, text(group_editor_text::kGroupCommand), PropertyPanelCommandFieldKind::command, c));

  if (gs::effectiveProtocol(*group, state->inputs().commands) == Protocol::udp) {
    comboField(v, c, text(group_editor_text::kUdpFrame),
               {{text("None"), std::nullopt}, {text(group_editor_text::kUdpFrameMvtp), text(group_editor_text::kUdpFrameMvtpValue)}},
               group->udpFrame, [s, group](const std::optional<QString>& frame) {
                 if (s) GroupSettingsForm(*s).chooseUdpFrame(group, frame);
               });
    v->addWidget(note(text(group_editor_text::kUdpFrameNote), c));
    QCheckBox* crlf = nullptr;
    v->addWidget(checkRow(c, text(group_editor_text::kAppendCrlf), text(group_editor_text::kAppendCrlfSubtitle), &crlf));
    crlf->setTristate(true);
    crlf->setCheckState(!group->appendCrlf ? Qt::PartiallyChecked : *group->appendCrlf ? Qt::Checked : Qt::Unchecked);
    QObject::connect(crlf, &QCheckBox::clicked, c, [s, group] {
      if (s) GroupSettingsForm(*s).setAppendCrlf(group, gs::nextAppendCrlf(group->appendCrlf));
    });
  }

  v->addWidget(filterField(state->macroFilter(), kMacroFilterHint, c));
  auto* macro = new QComboBox(c);
  macro->setObjectName(text(group_editor_text::kMacro));
  macro->setAccessibleName(macro->objectName());
  macro->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  listWide(macro);
  fillMacros(macro, *state, group->sharedMacroId);
  QObject::connect(&state->macroFilter(), &FieldController::edited, macro, [macro, s, group] {
    if (s) fillMacros(macro, *s, group->sharedMacroId);
  });
  QObject::connect(macro, &QComboBox::activated, c, [macro, s, group](int index) {
    const QVariant value = macro->itemData(index);
    if (s) GroupSettingsForm(*s).chooseMacro(group, value.isValid() ? std::optional<QString>(value.toString())
                                                                    : std::nullopt);
  });
  v->addWidget(panelField(text(group_editor_text::kMacro), macro, c));
  return c;
}

QWidget* buildGroupVariableCard(const GroupCardContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group) return nullptr;
  QWidget* c = card(text(group_editor_text::kVariableSection), ctx.parent);
  QVBoxLayout* v = column(c);
  v->addWidget(note(text(group_editor_text::kVariableSectionNote), c, 3));
  QPointer<PropertyPanelState> s(state);
  variableField(v, c, *state, QStringLiteral("group_variable_") + group->id, text(group_editor_text::kVariable), true,
                std::nullopt, group->sharedVariableId,
                [s, group](const std::optional<QString>& id) {
                  if (s) GroupSettingsForm(*s).chooseVariable(group, id);
                });
  if (group->sharedVariableId) {
    QCheckBox* feedback = nullptr;
    v->addWidget(checkRow(c, text(group_editor_text::kVisualFeedback), text(group_editor_text::kVisualFeedbackSubtitle), &feedback));
    feedback->setChecked(group->sharedVariableShowSelected);
    QObject::connect(feedback, &QCheckBox::clicked, c, [s, group](bool on) {
      if (s) GroupSettingsForm(*s).setVisualFeedback(group, on);
    });
  }
  return c;
}

QWidget* buildGroupCommandTemplateCard(const GroupCardContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group) return nullptr;
  QWidget* c = card(text(group_editor_text::kCommandTemplate), ctx.parent);
  QVBoxLayout* v = column(c);
  if (const LayoutCommandPtr command = gs::effectiveCommand(*group, state->inputs().commands)) {
    auto* edit = textButton(text(group_editor_text::kEditCommandInTab), c);
    const auto onEdit = state->inputs().onEditCommand;
    QObject::connect(edit, &QPushButton::clicked, c, [onEdit, command] {
      if (onEdit) onEdit(command);
    });
    v->addWidget(edit);
  }
  if (!group->commandTemplate.isEmpty()) {
    auto* box = new QFrame(c);
    box->setObjectName(QStringLiteral("templatePreview"));
    box->setStyleSheet(QStringLiteral("QFrame#templatePreview { background: %1; border-radius: 4px; }"
                                      " QLabel { color: %2; }")
                           .arg(kPreviewBox.name(), kPreviewInk.name()));
    auto* bv = new QVBoxLayout(box);
    bv->setContentsMargins(8, 6, 8, 6);
    bv->setSpacing(2);
    auto* heading = new QLabel(text(group_editor_text::kPreviewHeading), box);
    heading->setFont(theme::font(kPreviewHeadingSize, true));
    auto* resolved = new QLabel(group_labels::commandTemplatePreview(*group), box);
    resolved->setObjectName(QStringLiteral("templatePreviewText"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(theme::points(kPreviewTextSize));
    resolved->setFont(mono);
    resolved->setWordWrap(true);
    resolved->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    resolved->setMaximumHeight(QFontMetrics(mono).lineSpacing() * 3);
    resolved->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bv->addWidget(heading);
    bv->addWidget(resolved);
    v->addWidget(box);
  }
  v->addWidget(note(text(group_editor_text::kCommandTemplateNote), c));
  return c;
}

QWidget* buildGroupCustomValueMappingsCard(const GroupCardContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const ButtonGroupPtr group = state->inputs().group;
  if (!group) return nullptr;
  using Form = GroupCustomValueMappingsForm;
  const QStringList names = Form(*state).ensureFields();
  QWidget* c = card(text(group_editor_text::kCustomValueMappings), ctx.parent);
  QVBoxLayout* v = column(c);
  v->addWidget(note(text(Form::allowsRuntimeNames(*group) ? group_editor_text::kGroupMappingsHelpButton
                                                          : group_editor_text::kGroupMappingsHelpDropdown),
                    c));
  QPointer<PropertyPanelState> s(state);
  const auto showMessage = ctx.showMessage;
  auto show = [showMessage](const std::optional<QString>& message) {
    if (message && showMessage) showMessage(*message, kMappingMessageMs);
  };
  if (names.isEmpty()) v->addWidget(note(text(group_editor_text::kNoMappings), c));
  for (const QString& name : names) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // The name is applied on Enter and when the field is left.
    auto* nameEdit = new CommitOnBlurLineEdit(
        [s, name, show] {
          if (s) show(Form(*s).commitRename(name));
        },
        {}, c);
    nameEdit->setObjectName(Form::nameKey(group->id, name));
    nameEdit->setPlaceholderText(text(group_editor_text::kMappingName));
    nameEdit->setToolTip(nameEdit->placeholderText());
    nameEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bindField(nameEdit, state->controller(Form::nameKey(group->id, name)));
    row->addWidget(panelField(text(group_editor_text::kMappingName), nameEdit, c), 2);
    auto* value = new QLineEdit(c);
    value->setObjectName(Form::valueKey(group->id, name));
    value->setPlaceholderText(text(group_editor_text::kMappingValue));
    value->setToolTip(value->placeholderText());
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    FieldController* valueField = state->controller(Form::valueKey(group->id, name));
    bindField(value, valueField);
    QObject::connect(value, &QLineEdit::textEdited, c, [s, name](const QString& typed) {
      if (s) Form(*s).setValue(name, typed);
    });
    row->addWidget(panelField(text(group_editor_text::kMappingValue), value, c), 3);
    QToolButton* remove = deleteIconButton(text(group_editor_text::kRemoveMapping), theme::kRed, c);
    remove->setObjectName(QStringLiteral("removeMapping_") + name);
    QObject::connect(remove, &QToolButton::clicked, c, [s, name, show] {
      if (s) show(Form(*s).remove(name));
    });
    row->addWidget(remove, 0, Qt::AlignBottom);
    v->addLayout(row);
  }
  auto* add = addIconButton(text(group_editor_text::kAddValueMapping), c);
  add->setObjectName(text(group_editor_text::kAddValueMapping));
  add->setFocusPolicy(Qt::NoFocus);
  add->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QObject::connect(add, &QPushButton::clicked, c, [s] {
    if (s) Form(*s).add();
  });
  v->addWidget(add);
  return c;
}

}  // namespace brelo::kx7
