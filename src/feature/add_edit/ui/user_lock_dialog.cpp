#include "feature/add_edit/ui/user_lock_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/add_edit/add_edit_constants.h"
#include "feature/add_edit/user_lock_editor.h"
#include "widgets/dialog_button_row.h"
#include "widgets/divider_line.h"
#include "widgets/password_character.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/toggle_switch.h"

namespace brelo {

namespace {

constexpr int kRowIndent = 20;
// A function row's tick box is 24 × 24 (its 2-px border included), 8 px
// before the function's name.
constexpr int kRowBoxInner = 20;
constexpr int kRowGap = 8;

}  // namespace

UserLockDialog::UserLockDialog(DeviceItem* record, QWidget* parent)
    : QDialog(parent), m_editor(new UserLockEditor(record, this)) {
  using namespace user_lock_text;
  setWindowTitle(QString::fromLatin1(kTitle));
  setMinimumWidth(420);
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(kTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  title->setAlignment(Qt::AlignCenter);
  col->addWidget(title);

  auto* switchRow = new QHBoxLayout;
  switchRow->addWidget(new QLabel(QString::fromLatin1(kSwitch), this), 1);
  m_switch = new ToggleSwitch(this);
  switchRow->addWidget(m_switch);
  col->addLayout(switchRow);

  m_password = new QLineEdit(this);
  // The typed password shows as "*", one a character.
  setPasswordCharacter(m_password, QLatin1Char('*'));
  m_password->setEchoMode(QLineEdit::Password);
  m_password->setFont(theme::font(theme::kBodyMedium));
  m_password->setAccessibleName(QString::fromLatin1(kPasswordLabel));
  // The application's field, its label on the outline; the hint shows once
  // the label floats.
  FieldFrame* passwordField = styledField(theme::FieldStyle::outlined, QString::fromLatin1(kPasswordLabel), m_password, this);
  passwordField->setHint(QString::fromLatin1(kPasswordHint));
  col->addWidget(passwordField);
  m_passwordError = new QLabel(this);
  m_passwordError->setStyleSheet(theme::textColourSheet(theme::kError));
  m_passwordError->hide();
  col->addWidget(m_passwordError);

  auto* note = new QLabel(QString::fromLatin1(kNote), this);
  note->setWordWrap(true);
  note->setFont(theme::font(theme::kBodySmall));
  note->setStyleSheet(theme::textColourSheet(theme::kHintText));
  col->addWidget(note);
  col->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, this));

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* inner = new QWidget(scroll);
  auto* innerCol = new QVBoxLayout(inner);
  auto* choice = new QHBoxLayout;
  m_all = new QPushButton(QString::fromLatin1(kAll), inner);
  m_common = new QPushButton(QString::fromLatin1(kCommon), inner);
  m_all->setFlat(true);
  m_common->setFlat(true);
  choice->addWidget(m_all);
  choice->addWidget(m_common);
  choice->addStretch(1);
  innerCol->addLayout(choice);
  m_tree = new QWidget(inner);
  m_treeLayout = new QVBoxLayout(m_tree);
  m_treeLayout->setContentsMargins(0, 0, 0, 0);
  innerCol->addWidget(m_tree);
  innerCol->addStretch(1);
  scroll->setWidget(inner);
  scroll->setMinimumHeight(240);
  col->addWidget(scroll, 1);

  m_bar = new QLabel(this);
  m_bar->setWordWrap(true);
  m_bar->hide();
  col->addWidget(m_bar);

  m_reset = new QPushButton(QString::fromLatin1(kReset), this);
  m_cancel = new QPushButton(QString::fromLatin1(user_lock_text::kCancel), this);
  m_save = new QPushButton(QString::fromLatin1(user_lock_text::kSave), this);
  m_reset->setFlat(true);
  m_cancel->setFlat(true);
  // Both text actions read in the error colour; Save is the raised one.
  inErrorColour(m_reset);
  inErrorColour(m_cancel);
  m_save->setDefault(true);
  // The editor's own order: Reset before the dismiss, Save last.
  addDialogButtonRow(col, nullptr, {m_reset, m_cancel}, m_save);

  QPointer<UserLockDialog> self(this);
  confirmReset = [self]() -> QCoro::Task<bool> {
    if (!self) co_return false;
    // Titled, with "Reset" in the error colour; only "Reset" goes on.
    auto* ask = new QDialog(self.data());
    ask->setWindowTitle(QString::fromLatin1(kResetTitle));
    auto* col = new QVBoxLayout(ask);
    auto* title = new QLabel(QString::fromLatin1(kResetTitle), ask);
    title->setFont(theme::font(theme::kTitleMedium, true));
    col->addWidget(title);
    auto* text = new QLabel(QString::fromLatin1(kResetText), ask);
    text->setWordWrap(true);
    col->addWidget(text);
    auto* cancel = new QPushButton(QString::fromLatin1(user_lock_text::kCancel), ask);
    auto* reset = new QPushButton(QString::fromLatin1(kReset), ask);
    reset->setObjectName(QStringLiteral("confirmReset"));
    reset->setStyleSheet(theme::textColourSheet(theme::kError));
    addDialogButtonRow(col, cancel, reset);
    QObject::connect(cancel, &QPushButton::clicked, ask, &QDialog::reject);
    QObject::connect(reset, &QPushButton::clicked, ask, &QDialog::accept);
    QPointer<QDialog> guard(ask);
    const int code = co_await showDialogAndWait(ask);
    if (guard) guard->deleteLater();
    co_return code == QDialog::Accepted;
  };

  connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
    if (on != m_editor->lockOn()) m_editor->setLockOn(on);
  });
  connect(m_password, &QLineEdit::textChanged, this, [this](const QString& t) { m_editor->setPasswordField(t); });
  connect(m_all, &QPushButton::clicked, m_editor, &UserLockEditor::toggleAllSelected);
  connect(m_common, &QPushButton::clicked, m_editor, &UserLockEditor::toggleCommonSelected);
  connect(m_editor, &UserLockEditor::changed, this, &UserLockDialog::refresh);
  connect(m_editor, &UserLockEditor::messageRequested, this, [this](const QString& text, int ms) {
    m_bar->setText(text);
    m_bar->show();
    preciseSingleShot(std::chrono::milliseconds(ms), m_bar, &QLabel::hide);
  });
  connect(m_save, &QPushButton::clicked, this, [this] { startDetached(handleSave(), QStringLiteral("user lock save")); });
  connect(m_reset, &QPushButton::clicked, this, [this] { startDetached(handleReset(), QStringLiteral("user lock reset")); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  refresh();
}

void UserLockDialog::refresh() {
  const QSignalBlocker block(m_switch);
  m_switch->setChecked(m_editor->lockOn());
  if (m_password->text() != m_editor->passwordField()) m_password->setText(m_editor->passwordField());
  const QString on = theme::textColourSheet(theme::kPrimary);
  const QString off = theme::textColourSheet(theme::kOnSurface);
  m_all->setStyleSheet(m_editor->isAllSelected() ? on : off);
  m_common->setStyleSheet(m_editor->isCommonSelected() ? on : off);
  while (QLayoutItem* item = m_treeLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const UserLockEditor::Row& row : m_editor->rows()) {
    auto* box = new QCheckBox(row.label, m_tree);
    box->setChecked(row.ticked);
    const QString group = row.group;
    const QString key = row.key;
    if (key.isEmpty()) {
      box->setFont(theme::font(theme::kTitleSmall, true));
      connect(box, &QCheckBox::clicked, this, [this, group] { m_editor->toggleGroup(group); });
    } else {
      box->setStyleSheet(QStringLiteral("QCheckBox { margin-left: %1px; spacing: %2px; }"
                                        " QCheckBox::indicator { width: %3px; height: %3px; }")
                             .arg(kRowIndent)
                             .arg(kRowGap)
                             .arg(kRowBoxInner));
      connect(box, &QCheckBox::clicked, this, [this, group, key] { m_editor->toggleFunction(group, key); });
    }
    m_treeLayout->addWidget(box);
  }
}

QCoro::Task<void> UserLockDialog::handleSave() {
  QPointer<UserLockDialog> self(this);
  if (std::optional<QString> error = m_editor->passwordError()) {
    m_passwordError->setText(*error);
    m_passwordError->show();
  } else {
    m_passwordError->hide();
  }
  theme::setFieldError(m_password, !m_passwordError->isHidden());
  const std::optional<QString> result = co_await m_editor->save();
  if (!self || !result) co_return;
  m_result = result;
  accept();
}

QCoro::Task<void> UserLockDialog::handleReset() {
  QPointer<UserLockDialog> self(this);
  const bool yes = co_await confirmReset();
  if (!self || !yes) co_return;
  const QString text = co_await m_editor->reset();
  if (!self) co_return;
  m_result = text;
  accept();
}

UnlockDialog::UnlockDialog(std::function<bool(const QString&)> check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check)) {
  using namespace add_edit_text;
  setWindowTitle(QStringLiteral("Unlock settings"));
  auto* col = new QVBoxLayout(this);
  auto* text = new QLabel(QString::fromLatin1(kUnlockText), this);
  text->setWordWrap(true);
  col->addWidget(text);
  m_field = new QLineEdit(this);
  m_field->setEchoMode(QLineEdit::Password);
  // The application's field, carrying its label.
  col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(kPassword), m_field, this));
  m_error = new QLabel(this);
  m_error->setStyleSheet(theme::textColourSheet(theme::kError));
  m_error->hide();
  col->addWidget(m_error);
  auto* cancel = new QPushButton(QString::fromLatin1(kCancel), this);
  m_continue = new QPushButton(QString::fromLatin1(kContinue), this);
  m_continue->setDefault(true);
  addDialogButtonRow(col, cancel, m_continue);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_continue, &QPushButton::clicked, this, [this] {
    if (m_check && m_check(m_field->text())) {
      accept();
      return;
    }
    m_error->setText(QString::fromLatin1(kIncorrectPassword));
    m_error->show();
    theme::setFieldError(m_field, true);
  });
}

}  // namespace brelo
