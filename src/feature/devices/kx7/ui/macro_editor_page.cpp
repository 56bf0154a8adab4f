#include "feature/devices/kx7/ui/macro_editor_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx7/ui/macro_editor_page/macro_editor_widgets.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx7 {

namespace E = macro_editor_text;

namespace {

QString editorText(const char* s) { return QString::fromUtf8(s); }

const QColor kEditorCardFill{0x1E, 0x1E, 0x1E};
// The narrow interval field beside the trigger: room for its label on the outline.
constexpr int kIntervalFieldWidth = 170;

QFrame* editorCard(QWidget* parent, QVBoxLayout** column) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("macroEditorCard"));
  frame->setStyleSheet(QStringLiteral("QFrame#macroEditorCard { background: %1; border-radius: 12px; }").arg(kEditorCardFill.name()));
  auto* col = new QVBoxLayout(frame);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);
  *column = col;
  return frame;
}

QLabel* editorHeading(const QString& value, QWidget* parent) {
  return macro_ui::label(value, theme::kTitleMedium, theme::kOnSurface, true, parent);
}

QCheckBox* editorSwitchRow(const QString& title, const QString& subtitle, QVBoxLayout* into, QWidget* parent) {
  auto* box = new ToggleSwitch(title, parent);
  box->setFont(theme::font(theme::kBodyLarge));
  into->addWidget(box);
  if (!subtitle.isEmpty()) {
    auto* sub = macro_ui::label(subtitle, theme::kBodySmall, macro_ui::kMutedGrey, false, parent);
    sub->setWordWrap(true);
    sub->setContentsMargins(box->textIndent(), 0, 0, 0);
    into->addWidget(sub);
  }
  return box;
}

// A row of the macro variables card: tapping it opens the edit dialog.
class MacroVariableRow : public QFrame {
 public:
  MacroVariableRow(std::function<void()> onTap, QWidget* parent) : QFrame(parent), m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
  }

 private:
  std::function<void()> m_onTap;
};

}  // namespace

MacroEditorPage::MacroEditorPage(MacroEditorArgs args, QWidget* parent)
    : Page(parent), m_args(std::move(args)), m_state(m_args.macro.get(), m_args.model.get()) {
  setObjectName(QStringLiteral("macroEditorPage"));
  setWindowTitle(m_state.title());

  auto* actions = new QWidget();
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  m_save = new QPushButton(editorText(macro_editor_page_text::kSave), actions);
  m_save->setFlat(true);
  m_save->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; }").arg(theme::kPrimary.name()));
  actionRow->addWidget(m_save);
  setTopBarActions(actions);
  connect(m_save, &QPushButton::clicked, this, &MacroEditorPage::save);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacing);
  col->addWidget(buildBasicCard());
  col->addWidget(buildStepsCard());
  col->addWidget(buildVariablesCard());
  col->addWidget(buildOverlayCard());
  col->addStretch(1);
  scroll->setWidget(inner);
  outer->addWidget(scroll);
  refresh();
}

MacroEditorPage::~MacroEditorPage() {
  // A dialog still open belongs to the edits being dropped.
  for (const QPointer<QDialog>& d : m_dialogs)
    if (d) d->deleteLater();
}

QString MacroEditorPage::title() const { return m_state.title(); }

QWidget* MacroEditorPage::buildBasicCard() {
  QVBoxLayout* col = nullptr;
  QFrame* frame = editorCard(this, &col);
  col->addWidget(editorHeading(editorText(macro_editor_page_text::kBasicSettings), frame));
  // The application's outlined fields, each label on its outline.
  m_name = new QLineEdit(m_state.nameText);
  col->addWidget(styledField(theme::FieldStyle::outlined, editorText(macro_editor_page_text::kMacroName), m_name, frame));
  connect(m_name, &QLineEdit::textChanged, this, [this](const QString& t) { m_state.nameText = t; });

  auto* row = new QHBoxLayout();
  m_trigger = new QComboBox();
  m_trigger->addItem(macroTriggerName(MacroTrigger::manual));
  m_trigger->addItem(macroTriggerName(MacroTrigger::timer));
  m_trigger->setCurrentIndex(m_state.trigger == MacroTrigger::timer ? 1 : 0);
  row->addWidget(styledField(theme::FieldStyle::outlined, editorText(macro_editor_page_text::kTrigger), m_trigger, frame), 1);
  m_interval = new QLineEdit(m_state.intervalText);
  m_interval->setInputMethodHints(Qt::ImhDigitsOnly);
  m_intervalBox = styledField(theme::FieldStyle::outlined, editorText(macro_editor_page_text::kInterval), m_interval, frame);
  m_intervalBox->setFixedWidth(kIntervalFieldWidth);
  row->addWidget(m_intervalBox);
  col->addLayout(row);
  connect(m_trigger, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    m_state.setTrigger(i == 1 ? MacroTrigger::timer : MacroTrigger::manual);
    refresh();
  });
  connect(m_interval, &QLineEdit::textChanged, this, [this](const QString& t) { m_state.setIntervalText(t); });

  m_enabled = editorSwitchRow(editorText(macro_editor_page_text::kEnabled), {}, col, frame);
  connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
    m_state.enabled = on;
    refresh();
  });
  return frame;
}

QWidget* MacroEditorPage::buildStepsCard() {
  QVBoxLayout* col = nullptr;
  QFrame* frame = editorCard(this, &col);
  auto* head = new QHBoxLayout();
  head->addWidget(editorHeading(editorText(macro_editor_page_text::kSteps), frame));
  head->addStretch(1);
  // The theme's chip, opening its menu on a click.
  m_addMenu = new QPushButton(frame);
  m_addMenu->setProperty("chip", true);
  theme::setButtonIcon(m_addMenu, QIcon(macro_ui::buttonIcon(macro_ui::ButtonIcon::plus, 18, theme::kOnSurface)), 18);
  m_addMenu->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { image: none; width: 0; }"));
  auto* menu = new QMenu(m_addMenu);
  for (int i = 0; i < 6; ++i) {
    QAction* a = menu->addAction(editorText(E::kAddMenu[i]));
    connect(a, &QAction::triggered, this, [this, i] { addStep(MacroStepType(i)); });
  }
  m_addMenu->setMenu(menu);
  head->addWidget(m_addMenu);
  col->addLayout(head);
  m_hint = macro_ui::label(QString(), theme::kBodySmall, macro_ui::kMutedGrey, false, frame);
  m_hint->setWordWrap(true);
  col->addWidget(m_hint);
  m_noSteps = macro_ui::label(editorText(macro_editor_page_text::kNoSteps), theme::kBodyMedium, macro_ui::kMutedGrey, false, frame);
  m_noSteps->setAlignment(Qt::AlignCenter);
  m_noSteps->setMinimumHeight(60);
  col->addWidget(m_noSteps);
  m_steps = new macro_ui::ReorderColumn(frame);
  col->addWidget(m_steps);
  connect(m_steps, &macro_ui::ReorderColumn::moveRequested, this, [this](int from, int slot) {
    m_state.moveStep(from, slot);
    refresh();
  });
  return frame;
}

QWidget* MacroEditorPage::buildVariablesCard() {
  QVBoxLayout* col = nullptr;
  QFrame* frame = editorCard(this, &col);
  col->addWidget(editorHeading(editorText(macro_editor_page_text::kMacroVariables), frame));
  auto* note = macro_ui::label(editorText(macro_editor_page_text::kVariablesNote), theme::kBodySmall, macro_ui::kMutedGrey, false, frame);
  note->setWordWrap(true);
  col->addWidget(note);
  m_variablesBox = new QWidget(frame);
  m_variableRows = new QVBoxLayout(m_variablesBox);
  m_variableRows->setContentsMargins(0, 0, 0, 0);
  col->addWidget(m_variablesBox);
  auto* create = macro_ui::outlinedButton(editorText(macro_editor_page_text::kCreateVariable), frame);
  create->setObjectName(QStringLiteral("createMacroVariable"));
  col->addWidget(create, 0, Qt::AlignLeft);
  connect(create, &QPushButton::clicked, this, [this] {
    m_state.addMacroVariable();
    refresh();
  });
  return frame;
}

QWidget* MacroEditorPage::buildOverlayCard() {
  QVBoxLayout* col = nullptr;
  QFrame* frame = editorCard(this, &col);
  m_overlayToggle = new QToolButton(frame);
  m_overlayToggle->setCheckable(true);
  m_overlayToggle->setChecked(false);
  m_overlayToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_overlayToggle->setIconSize(QSize(20, 20));
  // A lone "&" would be taken for a shortcut marker.
  m_overlayToggle->setText(editorText(macro_editor_page_text::kOverlayTitle).replace(QLatin1Char('&'), QLatin1String("&&")));
  m_overlayToggle->setFont(theme::font(theme::kTitleMedium, true));
  m_overlayToggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  m_overlayToggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  col->addWidget(m_overlayToggle);
  col->addWidget(macro_ui::label(editorText(macro_editor_page_text::kOverlaySubtitle), theme::kBodySmall, macro_ui::kMutedGrey, false, frame));
  m_overlayBody = new QWidget(frame);
  auto* body = new QVBoxLayout(m_overlayBody);
  body->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  auto* note = macro_ui::label(editorText(macro_editor_page_text::kOverlayNote), theme::kBodySmall, macro_ui::kMutedGrey, false, m_overlayBody);
  note->setWordWrap(true);
  body->addWidget(note);
  m_disableIfInProgress = editorSwitchRow(editorText(macro_editor_page_text::kDisableIfInProgress), editorText(macro_editor_page_text::kDisableIfInProgressSubtitle), body, m_overlayBody);
  m_showOverlay = editorSwitchRow(editorText(macro_editor_page_text::kShowOverlay), {}, body, m_overlayBody);
  m_overlayFields = new QWidget(m_overlayBody);
  auto* fields = new QVBoxLayout(m_overlayFields);
  fields->setContentsMargins(0, 0, 0, 0);
  auto* message = new QLineEdit(m_state.overlayMessageText);
  message->setPlaceholderText(editorText(macro_editor_page_text::kOverlayMessageHint));
  fields->addWidget(styledField(theme::FieldStyle::outlined, editorText(macro_editor_page_text::kOverlayMessage), message, m_overlayFields));
  auto* timeout = new QLineEdit(m_state.overlayTimeoutText);
  timeout->setPlaceholderText(editorText(macro_editor_page_text::kOverlayTimeoutHint));
  timeout->setInputMethodHints(Qt::ImhDigitsOnly);
  fields->addWidget(styledField(theme::FieldStyle::outlined, editorText(macro_editor_page_text::kOverlayTimeout), timeout, m_overlayFields));
  body->addWidget(m_overlayFields);
  col->addWidget(m_overlayBody);

  connect(m_overlayToggle, &QToolButton::toggled, this, [this] { refreshOverlay(); });
  connect(m_disableIfInProgress, &QCheckBox::toggled, this, [this](bool on) {
    m_state.disableIfInProgress = on;
    refresh();
  });
  connect(m_showOverlay, &QCheckBox::toggled, this, [this](bool on) {
    m_state.showOverlay = on;
    refresh();
  });
  connect(message, &QLineEdit::textChanged, this, [this](const QString& t) { m_state.overlayMessageText = t; });
  connect(timeout, &QLineEdit::textChanged, this, [this](const QString& t) { m_state.overlayTimeoutText = t; });
  return frame;
}

void MacroEditorPage::refresh() {
  m_intervalBox->setVisible(m_state.trigger == MacroTrigger::timer);
  {
    const QSignalBlocker b1(m_enabled), b2(m_disableIfInProgress), b3(m_showOverlay);
    m_enabled->setChecked(m_state.enabled);
    m_disableIfInProgress->setChecked(m_state.disableIfInProgress);
    m_showOverlay->setChecked(m_state.showOverlay);
  }
  m_addMenu->setText(m_state.addMenuLabel());
  m_addMenu->setToolTip(m_state.addMenuTooltip());
  m_hint->setText(m_state.hintText());
  refreshSteps();
  refreshVariables();
  refreshOverlay();
}

void MacroEditorPage::refreshOverlay() {
  const bool open = m_overlayToggle->isChecked();
  m_overlayToggle->setIcon(QIcon(macro_ui::buttonIcon(open ? macro_ui::ButtonIcon::chevronUp : macro_ui::ButtonIcon::chevronDown,
                                                      20, theme::kOnSurface)));
  m_overlayBody->setVisible(open);
  m_overlayFields->setVisible(m_state.showOverlay);
}

void MacroEditorPage::refreshSteps() {
  m_steps->clear();
  m_openBody = nullptr;
  m_loopFields.clear();
  m_loopVariable = nullptr;
  m_noSteps->setVisible(m_state.steps.isEmpty());
  m_steps->setVisible(!m_state.steps.isEmpty());
  for (int i = 0; i < m_state.steps.size(); ++i) {
    const MacroStepPtr& step = m_state.steps[i];
    QWidget* handle = nullptr;
    const bool loop = step && step->loopType && *step->loopType == QLatin1String("for");
    QWidget* item = loop ? buildForLoopBlock(i, &handle) : buildStepTile(i, &handle);
    m_steps->addItem(item, handle);
  }
}

void MacroEditorPage::refreshVariables() {
  while (QLayoutItem* item = m_variableRows->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  for (int i = 0; i < m_state.variables.size(); ++i) {
    const MacroVariablePtr& v = m_state.variables[i];
    if (!v) continue;
    auto* row = new MacroVariableRow([this, i] { startDetached(editMacroVariable(i), QStringLiteral("macro variable")); },
                                m_variablesBox);
    row->setObjectName(QStringLiteral("macroVariableRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 4, 4, 4);
    auto* texts = new QVBoxLayout();
    texts->addWidget(macro_ui::label(v->name, theme::kBodyLarge, theme::kOnSurface, false, row));
    texts->addWidget(macro_ui::label(MacroEditorState::variableSubtitle(*v), theme::kBodySmall, macro_ui::kMutedGrey, false, row));
    h->addLayout(texts, 1);
    auto* remove = macro_ui::iconButton(macro_ui::ButtonIcon::bin, editorText(macro_editor_page_text::kRemoveVariable), theme::kRed, row);
    connect(remove, &QPushButton::clicked, this, [this, i] {
      m_state.removeMacroVariable(i);
      refresh();
    });
    h->addWidget(remove);
    m_variableRows->addWidget(row);
  }
}

QWidget* MacroEditorPage::stepItem(int index) const { return m_steps->item(index); }

QStringList MacroEditorPage::stepTitles() const {
  QStringList out;
  for (int i = 0; i < m_steps->count(); ++i)
    if (auto* title = m_steps->item(i)->findChild<QLabel*>(QStringLiteral("stepTitle"))) out << title->text();
  return out;
}

void MacroEditorPage::addStep(MacroStepType type) {
  const int at = m_state.addStep(type);
  refresh();
  if (type != MacroStepType::setVariable) return;
  const MacroStepPtr step = m_state.steps.value(at);
  QPointer<MacroEditorPage> self(this);
  // After the list has been drawn with the new step.
  QTimer::singleShot(0, this, [self, at, step] {
    if (self && self->isMounted())
      startDetached(self->showSetVariableStepDialog(at, step, true), QStringLiteral("set variable step"));
  });
}

void MacroEditorPage::save() {
  if (m_saved) return;
  m_saved = true;
  const LayoutMacroPtr macro = m_state.save();
  if (m_args.onSaved) m_args.onSaved(macro);
  if (Navigator* nav = Navigator::of(this)) startDetached(nav->pop(), QStringLiteral("macro editor save"));
}

QCoro::Task<void> MacroEditorPage::editMacroVariable(int index) {
  if (index < 0 || index >= m_state.variables.size() || !m_state.variables[index]) co_return;
  const MacroVariablePtr old = m_state.variables[index];
  QPointer<MacroEditorPage> self(this);
  auto* dialog = new QDialog(this);
  dialog->setWindowTitle(editorText(macro_editor_page_text::kEditVariableTitle));
  auto* col = new QVBoxLayout(dialog);
  col->addWidget(macro_ui::label(editorText(macro_editor_page_text::kEditVariableTitle), theme::kTitleLarge, theme::kOnSurface, false, dialog));
  // The three fields in the application's outlined style, each note below
  // its field, in a column that scrolls when the dialog is short.
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);  // the first field takes the focus
  auto* content = new QWidget(scroll);
  content->setObjectName(QStringLiteral("macroVariableFields"));
  auto* fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  fields->setSpacing(theme::kSpacingSmall);
  const theme::FieldLook look = theme::fieldLook(theme::FieldStyle::outlined);
  auto addField = [&](const char* label, QLineEdit* editor, const char* note) {
    fields->addWidget(styledField(theme::FieldStyle::outlined, editorText(label), editor, content));
    if (!note) return;
    QLabel* n = macro_ui::label(editorText(note), theme::kLabelSmall, look.label, false, content);
    n->setObjectName(QStringLiteral("fieldNote"));
    n->setWordWrap(true);
    n->setContentsMargins(look.padding.left() / 2, 0, look.padding.right() / 2, 0);
    fields->addWidget(n);
  };
  auto* name = new QLineEdit(old->name);
  addField(macro_editor_page_text::kVariableName, name, nullptr);
  auto* initial = new QLineEdit(old->initialValue && !old->initialValue->is_null() ? jsonValueText(*old->initialValue) : QString());
  addField(macro_editor_page_text::kInitialValue, initial, macro_editor_page_text::kInitialValueNote);
  auto* placeholder = new QLineEdit(old->placeholderName.value_or(QString()));
  addField(macro_editor_page_text::kPlaceholder, placeholder, macro_editor_page_text::kPlaceholderNote);
  fields->addStretch(1);
  scroll->setWidget(content);
  col->addWidget(scroll, 1);
  auto* cancel = new QPushButton(editorText(macro_step_text::kCancel), dialog);
  auto* saveButton = new QPushButton(editorText(macro_step_text::kSave), dialog);
  saveButton->setFlat(true);
  addDialogButtonRow(col, cancel, saveButton);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(saveButton, &QPushButton::clicked, dialog, &QDialog::accept);
  QPointer<QDialog> guard(dialog);
  const bool accepted = co_await runDialog(dialog);
  if (!self || !guard) co_return;
  if (accepted) {
    const qsizetype at = m_state.variables.indexOf(old);
    if (at >= 0)
      m_state.updateMacroVariable(int(at), MacroEditorState::editedVariable(*old, name->text(), initial->text(),
                                                                            placeholder->text()));
    refresh();
  }
  dialog->deleteLater();
}

QCoro::Task<bool> MacroEditorPage::runDialog(QDialog* dialog) {
  QPointer<MacroEditorPage> self(this);
  QPointer<QDialog> guard(dialog);
  m_dialogs << guard;
  const int result = co_await showDialogAndWait(dialog);
  if (!self) co_return false;
  m_dialogs.removeAll(guard);
  m_dialogs.removeAll(QPointer<QDialog>());
  co_return result == QDialog::Accepted && guard;
}

}  // namespace brelo::kx7
