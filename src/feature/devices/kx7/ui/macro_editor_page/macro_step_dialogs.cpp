#include "feature/devices/kx7/ui/macro_editor_page/macro_step_dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx7/ui/macro_editor_page/macro_editor_widgets.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

QString dialogText(const char* s) { return QString::fromUtf8(s); }

void dialogDisableItem(QComboBox* combo, int index) {
  if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
    if (QStandardItem* item = model->item(index)) {
      item->setEnabled(false);
      QFont f = item->font();
      f.setBold(true);
      item->setFont(f);
    }
}

// Shows the item whose data is `key`, or nothing.
void dialogShowKey(QComboBox* combo, const std::optional<QString>& key) {
  combo->setCurrentIndex(key ? combo->findData(*key) : -1);
}

std::optional<QString> dialogKeyAt(QComboBox* combo, int index) {
  if (index < 0) return std::nullopt;
  return combo->itemData(index).toString();
}

}  // namespace

// ---- the common frame ----

StepDialog::StepDialog(const QString& title, int contentWidth, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  outer->addWidget(heading);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  inner->setObjectName(QStringLiteral("stepDialogContent"));
  // At least the content's width; wider when the dialog is, so the fields
  // reach the dialog's margins.
  inner->setMinimumWidth(contentWidth);
  m_content = new QVBoxLayout(inner);
  m_content->setContentsMargins(0, 0, 0, 0);
  m_content->setSpacing(theme::kSpacingSmall);
  scroll->setWidget(inner);
  scroll->setMinimumWidth(contentWidth + scroll->verticalScrollBar()->sizeHint().width() + 4);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll, 1);
  m_cancel = new QPushButton(dialogText(macro_step_text::kCancel), this);
  m_save = new QPushButton(dialogText(macro_step_text::kSave), this);
  m_save->setFlat(true);
  m_save->setDefault(true);
  addDialogButtonRow(outer, m_cancel, m_save);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_save, &QPushButton::clicked, this, [this] {
    if (m_save->isEnabled()) accept();
  });
}

QLineEdit* StepDialog::addField(const QString& label, const QString& value, bool numeric, const QString& help) {
  auto* field = new QLineEdit(value);
  if (numeric) field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  m_content->addWidget(macro_ui::outlinedField(label, field, help, nullptr));
  return field;
}

QComboBox* StepDialog::addCombo(const QString& label) {
  auto* combo = new QComboBox();
  m_content->addWidget(macro_ui::outlinedField(label, combo, {}, nullptr));
  return combo;
}

QLabel* StepDialog::addNote(const QString& value, const QColor& colour, bool bold) {
  auto* note = macro_ui::label(value, theme::kBodySmall, colour, bold);
  note->setWordWrap(true);
  m_content->addWidget(note);
  return note;
}

void StepDialog::setSaveEnabled(bool on) { m_save->setEnabled(on); }

// ---- wait / TCP delay ----

DelayStepDialog::DelayStepDialog(const QString& title, qint64 initialDelay, QWidget* parent)
    : StepDialog(title, 300, parent), m_form(initialDelay) {
  m_field = addField(dialogText(macro_step_text::kDelayLabel), m_form.delayText, true);
  connect(m_field, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.delayText = t; });
}

// ---- set variable ----

SetVariableStepDialog::SetVariableStepDialog(SetVariableStepForm form, QWidget* parent)
    : StepDialog(dialogText(macro_step_text::kSetVariableTitle), 360, parent), m_form(std::move(form)) {
  addNote(dialogText(macro_step_text::kSetVariableNote), macro_ui::kMutedGrey);
  m_dest = addCombo(dialogText(macro_step_text::kDestination));
  fill(m_dest);
  m_op = addCombo(dialogText(macro_step_text::kOperation));
  for (int i = 0; i < 4; ++i) m_op->addItem(dialogText(macro_step_text::kOperationLabels[i]), dialogText(macro_step_text::kOperationKeys[i]));
  m_source = new QComboBox();
  fill(m_source);
  m_sourceBox = macro_ui::outlinedField(dialogText(macro_step_text::kSourceVariable), m_source, {}, nullptr);
  content()->addWidget(m_sourceBox);
  m_value = new QLineEdit(m_form.valueText);
  m_valueFrame = nullptr;
  m_valueBox = macro_ui::outlinedField(m_form.valueLabel(), m_value, {}, nullptr, &m_valueFrame);
  content()->addWidget(m_valueBox);
  if (!m_form.hasVariables()) addNote(dialogText(macro_step_text::kNoVariables), theme::kWarning);

  connect(m_dest, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    m_form.chooseDestination(dialogKeyAt(m_dest, i));
    refresh();
  });
  connect(m_op, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    m_form.chooseOperation(dialogKeyAt(m_op, i));
    refresh();
  });
  connect(m_source, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    m_form.chooseSource(dialogKeyAt(m_source, i));
    refresh();
  });
  connect(m_value, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.valueText = t; });
  refresh();
}

void SetVariableStepDialog::fill(QComboBox* list) {
  for (const StepChoice& c : m_form.items()) {
    list->addItem(c.label, c.key);
    if (!c.enabled) dialogDisableItem(list, list->count() - 1);
  }
  list->setEnabled(list->count() > 0);
}

void SetVariableStepDialog::refresh() {
  dialogShowKey(m_dest, m_form.shownDestination());
  dialogShowKey(m_op, m_form.operation());
  dialogShowKey(m_source, m_form.shownSource());
  m_sourceBox->setVisible(m_form.isCopy());
  m_valueBox->setVisible(!m_form.isCopy());
  if (m_valueFrame) m_valueFrame->setLabel(m_form.valueLabel());
  m_value->setInputMethodHints(m_form.operation() == QLatin1String("set") ? Qt::ImhNone : Qt::ImhFormattedNumbersOnly);
  setSaveEnabled(m_form.canSave());
}

// ---- placeholder binding rows ----

PlaceholderBindingRow::PlaceholderBindingRow(QString name, PlaceholderBindingPtr binding, const CommandStepForm& form,
                                             QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_binding(std::move(binding)), m_form(form) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(macro_ui::label(QStringLiteral("{{") + m_name + QStringLiteral("}}"), theme::kBodySmall,
                                 theme::kOnSurface, true));
  auto* row = new QHBoxLayout();
  m_kind = new QComboBox(this);
  for (int i = 0; i < 3; ++i) m_kind->addItem(dialogText(macro_step_text::kBindingKindLabels[i]), dialogText(macro_step_text::kBindingKindKeys[i]));
  m_literal = new QLineEdit(this);
  m_variables = new QComboBox(this);
  // The list and its value control side by side in equal widths, in one
  // field style: the theme's dense outlined field for a row of controls (the
  // caption above names the pair).
  for (QWidget* control : {static_cast<QWidget*>(m_kind), static_cast<QWidget*>(m_literal),
                           static_cast<QWidget*>(m_variables)}) {
    FieldFrame* frame = styledField(theme::FieldStyle::outlinedDense, QString(), control, this);
    frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(frame, 1);
  }
  col->addLayout(row);
  if (m_binding && m_binding->value && !m_binding->value->is_null()) m_literal->setText(jsonValueText(*m_binding->value));

  connect(m_kind, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    const auto kind = dialogKeyAt(m_kind, i);
    if (!kind) return;
    m_binding = placeholder_binding_row::withKind(*m_binding, *kind, m_form.macroVariables(), m_form.layoutVariables());
    showBinding();
    Q_EMIT changed(m_name, m_binding);
  });
  connect(m_literal, &QLineEdit::textEdited, this, [this](const QString& t) {
    m_binding = placeholder_binding_row::literal(t);
    Q_EMIT changed(m_name, m_binding);
  });
  connect(m_variables, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    const auto id = dialogKeyAt(m_variables, i);
    if (!id) return;
    m_binding = placeholder_binding_row::variable(m_binding->type == QLatin1String("macroVar") ? QStringLiteral("macroVar")
                                                                                            : QStringLiteral("layoutVar"),
                                                  *id);
    Q_EMIT changed(m_name, m_binding);
  });
  showBinding();
}

void PlaceholderBindingRow::showBinding() {
  dialogShowKey(m_kind, m_binding->type);
  const bool isLiteral = m_binding->type == QLatin1String("literal");
  // Each control shows and hides with its field.
  m_literal->parentWidget()->setVisible(isLiteral);
  m_variables->parentWidget()->setVisible(!isLiteral);
  if (isLiteral) return;
  m_variables->clear();
  if (m_binding->type == QLatin1String("macroVar")) {
    for (const MacroVariablePtr& v : m_form.macroVariables())
      if (v) m_variables->addItem(v->name, v->id);
  } else {
    for (const LayoutVariablePtr& v : m_form.layoutVariables())
      if (v) m_variables->addItem(v->name, v->id);
  }
  m_variables->setEnabled(m_variables->count() > 0);
  dialogShowKey(m_variables, placeholder_binding_row::shownVariableId(*m_binding, m_form.macroVariables(),
                                                                m_form.layoutVariables()));
}

// ---- command step ----

CommandStepDialog::CommandStepDialog(CommandStepForm form, QWidget* parent)
    : StepDialog(dialogText(macro_step_text::kCommandTitle), 420, parent), m_form(std::move(form)) {
  if (m_form.commands().isEmpty()) {
    addNote(dialogText(macro_step_text::kNoCommands), theme::kOnSurface);
  } else {
    m_commands = addCombo(dialogText(macro_step_text::kSelectCommand));
    for (const LayoutCommandPtr& c : m_form.commands())
      if (c) m_commands->addItem(c->name, c->id);
    dialogShowKey(m_commands, m_form.selectedCommandId());
    connect(m_commands, qOverload<int>(&QComboBox::activated), this, [this](int i) {
      if (const auto id = dialogKeyAt(m_commands, i)) m_form.chooseCommand(*id);
      rebuildBindings();
    });
  }
  addNote(dialogText(macro_step_text::kOverrideNote), macro_ui::kMutedGrey);
  m_target = addField(dialogText(macro_step_text::kOverrideTarget), m_form.targetText, false, dialogText(macro_step_text::kOverrideTargetHelp));
  m_port = addField(dialogText(macro_step_text::kOverridePort), m_form.portText, true);
  connect(m_target, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.targetText = t; });
  connect(m_port, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.portText = t; });
  m_bindings = new QWidget();
  m_bindingsColumn = new QVBoxLayout(m_bindings);
  m_bindingsColumn->setContentsMargins(0, 0, 0, 0);
  content()->addWidget(m_bindings);
  rebuildBindings();
}

void CommandStepDialog::rebuildBindings() {
  m_rows.clear();
  while (QLayoutItem* item = m_bindingsColumn->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  const QStringList names = m_form.placeholders();
  m_bindings->setVisible(!names.isEmpty());
  if (!names.isEmpty()) {
    auto* heading = macro_ui::label(dialogText(macro_step_text::kBindingsHeading), theme::kBodyMedium, theme::kOnSurface, true);
    heading->setWordWrap(true);
    m_bindingsColumn->addWidget(heading);
    auto* note = macro_ui::label(dialogText(macro_step_text::kBindingsNote), theme::kBodySmall, macro_ui::kMutedGrey);
    note->setWordWrap(true);
    m_bindingsColumn->addWidget(note);
    for (const QString& name : names) {
      auto* row = new PlaceholderBindingRow(name, m_form.binding(name), m_form, m_bindings);
      connect(row, &PlaceholderBindingRow::changed, this,
              [this](const QString& n, const PlaceholderBindingPtr& b) { m_form.setBinding(n, b); });
      m_bindingsColumn->addWidget(row);
      m_rows << row;
    }
  }
  setSaveEnabled(m_form.canSave());
}

// ---- page jump ----

PageJumpStepDialog::PageJumpStepDialog(PageJumpStepForm form, QWidget* parent)
    : StepDialog(dialogText(macro_step_text::kPageJumpTitle), 300, parent), m_form(std::move(form)) {
  if (m_form.pages().isEmpty()) {
    addNote(dialogText(macro_step_text::kNoPages), theme::kOnSurface);
  } else {
    m_pages = addCombo(dialogText(macro_step_text::kTargetPage));
    for (const OperationPagePtr& p : m_form.pages())
      if (p) m_pages->addItem(p->name, p->id);
    dialogShowKey(m_pages, m_form.selected);
    connect(m_pages, qOverload<int>(&QComboBox::activated), this, [this](int i) {
      m_form.selected = dialogKeyAt(m_pages, i);
      setSaveEnabled(m_form.canSave());
    });
  }
  setSaveEnabled(m_form.canSave());
}

// ---- nested macro ----

NestedMacroStepDialog::NestedMacroStepDialog(NestedMacroStepForm form, QWidget* parent)
    : StepDialog(dialogText(macro_step_text::kNestedTitle), 300, parent), m_form(std::move(form)) {
  if (m_form.offered().isEmpty()) {
    addNote(dialogText(macro_step_text::kNoOtherMacros), theme::kOnSurface);
  } else {
    m_macros = addCombo(dialogText(macro_step_text::kSelectMacroLabel));
    m_macros->setPlaceholderText(dialogText(macro_step_text::kSelectMacroHint));
    m_macros->addItem(dialogText(macro_step_text::kSelectMacroHint), QString());
    for (const LayoutMacroPtr& m : m_form.offered())
      if (m) m_macros->addItem(NestedMacroStepForm::itemText(*m), m->id);
    m_macros->setCurrentIndex(m_form.shownIndex());
    connect(m_macros, qOverload<int>(&QComboBox::activated), this, [this](int i) {
      m_form.chooseIndex(i);
      setSaveEnabled(m_form.canSave());
    });
  }
  setSaveEnabled(m_form.canSave());
}

// ---- the step type chooser ----

StepTypeChooser::StepTypeChooser(bool withTcp, QWidget* parent) : QDialog(parent) {
  setWindowTitle(dialogText(macro_step_text::kChooserTitle));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  auto* heading = new QLabel(dialogText(macro_step_text::kChooserTitle), this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(heading);
  const QList<ChooserEntry> entries = chooserEntries(withTcp);
  for (ChooserEntry e : entries) {
    const int i = int(e);
    if (e == ChooserEntry::tcpWaitFor) {
      auto* line = new QFrame(this);
      line->setFrameShape(QFrame::HLine);
      col->addWidget(line);
    }
    auto* b = new QPushButton(dialogText(macro_step_text::kChooserEntries[i]), this);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; color: %1; }").arg(theme::kOnSurface.name()));
    b->setIconSize(QSize(20, 20));
    static const StepIcon kIcons[] = {StepIcon::terminal, StepIcon::send, StepIcon::clipboard, StepIcon::hourglass};
    if (i >= int(ChooserEntry::tcpWaitFor))
      b->setIcon(QIcon(macro_ui::stepIcon(kIcons[i - int(ChooserEntry::tcpWaitFor)], 20, theme::kOnSurface)));
    connect(b, &QPushButton::clicked, this, [this, e] { choose(e); });
    col->addWidget(b);
    m_entries << b;
  }
}

void StepTypeChooser::choose(ChooserEntry entry) {
  m_chosen = entry;
  accept();
}

// ---- the for-loop dialog ----

ForLoopStepDialog::ForLoopStepDialog(ForLoopStepForm form, const QList<MacroVariablePtr>& macroVariables,
                                     std::function<QString(const MacroStep&)> title, EditBody editBody,
                                     QWidget* parent)
    : StepDialog(dialogText(macro_step_text::kForLoopTitle), 400, parent), m_form(std::move(form)), m_title(std::move(title)),
      m_editBody(std::move(editBody)) {
  m_variable = addCombo(dialogText(macro_step_text::kLoopVariable));
  for (const MacroVariablePtr& v : macroVariables)
    if (v) m_variable->addItem(v->name, v->id);
  m_variable->setEnabled(m_variable->count() > 0);
  dialogShowKey(m_variable, m_form.loopVariableId);
  connect(m_variable, qOverload<int>(&QComboBox::activated), this,
          [this](int i) { m_form.loopVariableId = dialogKeyAt(m_variable, i); });
  m_count = addField(dialogText(macro_step_text::kIterations), m_form.countText, true);
  m_start = addField(dialogText(macro_step_text::kStartValue), m_form.startText, true);
  m_step = addField(dialogText(macro_step_text::kIncrement), m_form.stepText, true);
  connect(m_count, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.countText = t; });
  connect(m_start, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.startText = t; });
  connect(m_step, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.stepText = t; });
  content()->addWidget(macro_ui::label(dialogText(macro_step_text::kBodySteps), theme::kBodyMedium, theme::kOnSurface, true));
  m_body = new QWidget();
  m_bodyColumn = new QVBoxLayout(m_body);
  m_bodyColumn->setContentsMargins(0, 0, 0, 0);
  m_bodyColumn->setSpacing(2);
  content()->addWidget(m_body);
  m_add = macro_ui::outlinedButton(dialogText(macro_step_text::kAddStepToBody), nullptr);
  content()->addWidget(m_add, 0, Qt::AlignLeft);
  connect(m_add, &QPushButton::clicked, this, [this] {
    m_form.addBodyStep();
    rebuildBody();
    startDetached(editBodyAt(int(m_form.body.size()) - 1), QStringLiteral("for-loop body step"));
  });
  rebuildBody();
}

QStringList ForLoopStepDialog::rowTitles() const {
  QStringList out;
  for (QLabel* l : m_titles) out << l->text();
  return out;
}

void ForLoopStepDialog::rebuildBody() {
  m_titles.clear();
  m_edits.clear();
  m_removes.clear();
  while (QLayoutItem* item = m_bodyColumn->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  for (int i = 0; i < m_form.body.size(); ++i) {
    auto* row = new QWidget(m_body);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* title = macro_ui::label(m_title(*m_form.body[i]), 13, theme::kOnSurface);
    h->addWidget(title, 1);
    auto* edit = macro_ui::iconButton(macro_ui::ButtonIcon::pencil, QString(), theme::kOnSurface, row);
    auto* remove = macro_ui::iconButton(macro_ui::ButtonIcon::bin, QString(), theme::kRed, row);
    h->addWidget(edit);
    h->addWidget(remove);
    connect(edit, &QPushButton::clicked, this,
            [this, i] { startDetached(editBodyAt(i), QStringLiteral("for-loop body step")); });
    connect(remove, &QPushButton::clicked, this, [this, i] {
      m_form.removeBodyStep(i);
      rebuildBody();
    });
    m_bodyColumn->addWidget(row);
    m_titles << title;
    m_edits << edit;
    m_removes << remove;
  }
}

QCoro::Task<void> ForLoopStepDialog::editBodyAt(int index) {
  if (index < 0 || index >= m_form.body.size() || !m_editBody) co_return;
  QPointer<ForLoopStepDialog> self(this);
  MacroStepPtr step = m_form.body[index];
  std::optional<MacroStepPtr> replacement = co_await m_editBody(step);
  if (!self || !replacement || !*replacement) co_return;
  // The working list may have changed meanwhile; the step keeps its slot.
  const qsizetype at = m_form.body.indexOf(step);
  if (at < 0) co_return;
  m_form.body[at] = *replacement;
  rebuildBody();
}

// ---- TCP dialog steps ----

TcpWaitForStepDialog::TcpWaitForStepDialog(TcpWaitForStepForm form, QWidget* parent)
    : StepDialog(dialogText(macro_step_text::kTcpWaitForTitle), 360, parent), m_form(std::move(form)) {
  m_pattern = addField(dialogText(macro_step_text::kPatternLabel), m_form.patternText, false);
  auto* target = addField(dialogText(macro_step_text::kTargetIpLabel), m_form.targetText, false);
  m_port = addField(dialogText(macro_step_text::kPortLabel), m_form.portText, true);
  auto* timeout = addField(dialogText(macro_step_text::kTimeoutLabel), m_form.timeoutText, true);
  connect(m_pattern, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.patternText = t; });
  connect(target, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.targetText = t; });
  connect(m_port, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.portText = t; });
  connect(timeout, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.timeoutText = t; });
}

TcpSendStepDialog::TcpSendStepDialog(TcpSendStepForm form, QWidget* parent)
    : StepDialog(dialogText(macro_step_text::kTcpSendTitle), 360, parent), m_form(std::move(form)) {
  m_commands = addCombo(dialogText(macro_step_text::kCommandOptional));
  for (const StepChoice& c : m_form.items()) m_commands->addItem(c.label, c.key);
  const auto shown = m_form.shownIndex();
  m_commands->setCurrentIndex(shown ? *shown : -1);
  m_payload = new QLineEdit(m_form.payloadText);
  m_payloadBox = macro_ui::outlinedField(dialogText(macro_step_text::kPayloadLabel), m_payload, {}, nullptr);
  content()->addWidget(m_payloadBox);
  m_payloadBox->setVisible(m_form.showsPayload());
  auto* target = addField(dialogText(macro_step_text::kTargetIpLabel), m_form.targetText, false);
  auto* port = addField(dialogText(macro_step_text::kPortLabel), m_form.portText, true);
  connect(m_commands, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    m_form.chooseIndex(i);
    m_payloadBox->setVisible(m_form.showsPayload());
  });
  connect(m_payload, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.payloadText = t; });
  connect(target, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.targetText = t; });
  connect(port, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.portText = t; });
}

TcpCaptureStepDialog::TcpCaptureStepDialog(TcpCaptureStepForm form, QWidget* parent)
    : StepDialog(dialogText(macro_step_text::kTcpCaptureTitle), 360, parent), m_form(std::move(form)) {
  m_variables = addCombo(dialogText(macro_step_text::kLayoutVariableLabel));
  for (const LayoutVariablePtr& v : m_form.variables())
    if (v) m_variables->addItem(v->name, v->id);
  m_variables->setEnabled(m_variables->count() > 0);
  const auto shown = m_form.shownIndex();
  m_variables->setCurrentIndex(shown ? *shown : -1);
  auto* pattern = addField(dialogText(macro_step_text::kCapturePatternLabel), m_form.patternText, false);
  auto* target = addField(dialogText(macro_step_text::kTargetIpLabel), m_form.targetText, false);
  auto* port = addField(dialogText(macro_step_text::kPortLabel), m_form.portText, true);
  connect(m_variables, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    m_form.chooseIndex(i);
    setSaveEnabled(m_form.canSave());
  });
  connect(pattern, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.patternText = t; });
  connect(target, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.targetText = t; });
  connect(port, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.portText = t; });
  setSaveEnabled(m_form.canSave());
}

}  // namespace brelo::kx7
