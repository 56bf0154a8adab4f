#include "ui_pages/app_settings/settings_lock_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/app_settings/app_settings_state.h"
#include "feature/app_settings/settings_lock.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

// The application's field, its label on the outline, as on the lock screen.
QLineEdit* addPasswordField(QVBoxLayout* col, QWidget* parent, const char* label) {
  auto* field = new QLineEdit(parent);
  field->setEchoMode(QLineEdit::Password);
  field->setAccessibleName(QString::fromLatin1(label));
  col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(label), field, parent));
  return field;
}

QLabel* errorText(QVBoxLayout* col, QWidget* parent) {
  auto* error = new QLabel(parent);
  error->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  error->setFont(theme::font(theme::kBodySmall));
  error->hide();
  col->addWidget(error);
  return error;
}

// A dialog keeps the height it opened with; an error line shown later would
// squeeze the fields and texts, so the dialog grows to what its layout needs.
// An error about one field (`field`, else none) draws that field's outline
// in the error colour too.
void showError(QLabel* label, QLineEdit* field, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
  QWidget* dialog = label->window();
  for (QLineEdit* each : dialog->findChildren<QLineEdit*>()) theme::setFieldError(each, each == field && !text.isEmpty());
  if (!dialog->isVisible() || !dialog->layout()) return;
  dialog->layout()->activate();
  const int need = dialog->hasHeightForWidth() ? dialog->heightForWidth(dialog->width()) : dialog->sizeHint().height();
  if (dialog->height() < need) dialog->resize(dialog->width(), need);
}

QLabel* dialogTitle(QVBoxLayout* col, QWidget* parent, const char* text) {
  auto* title = new QLabel(QString::fromLatin1(text), parent);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  return title;
}

// The two actions; the busy state swaps the label of the second for a spinner text.
void actionRow(QVBoxLayout* col, QDialog* dialog, QPushButton*& cancel, QPushButton*& go, const char* goText) {
  cancel = new QPushButton(QString::fromLatin1(app_settings_text::kCancel), dialog);
  cancel->setFlat(true);
  go = new QPushButton(QString::fromLatin1(goText), dialog);
  go->setDefault(true);
  addDialogButtonRow(col, cancel, go);
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(kLockDialogFalse); });
}

}  // namespace

QCoro::Task<std::optional<bool>> runLockDialog(QDialog* dialog) {
  const int code = co_await showDialogAndWait(dialog);
  if (code == QDialog::Accepted) co_return true;
  if (code == kLockDialogFalse) co_return false;
  co_return std::nullopt;
}

EnableSettingsLockDialog::EnableSettingsLockDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(app_settings_text::kEnableTitle));
  setMinimumWidth(380);
  auto* col = new QVBoxLayout(this);
  dialogTitle(col, this, app_settings_text::kEnableTitle);
  auto* text = new QLabel(QString::fromLatin1(app_settings_text::kEnableText), this);
  text->setWordWrap(true);
  col->addWidget(text);
  m_password = addPasswordField(col, this, app_settings_text::kPassword);
  m_error = errorText(col, this);
  m_confirm = addPasswordField(col, this, app_settings_text::kConfirmPassword);
  actionRow(col, this, m_cancel, m_turnOn, app_settings_text::kTurnOn);
  auto go = [this] { startDetached(submit(), QStringLiteral("settings lock on")); };
  connect(m_password, &QLineEdit::returnPressed, this, go);
  connect(m_confirm, &QLineEdit::returnPressed, this, go);
  connect(m_turnOn, &QPushButton::clicked, this, go);
}

void EnableSettingsLockDialog::setBusy(bool busy) {
  m_busy = busy;
  m_cancel->setEnabled(!busy);
  m_turnOn->setEnabled(!busy);
  showButtonBusy(m_turnOn, busy, QString::fromLatin1(app_settings_text::kTurnOn), theme::kPrimary);
}

QCoro::Task<void> EnableSettingsLockDialog::submit() {
  if (m_busy) co_return;
  if (const std::optional<QString> error = settings_lock_forms::checkEnable(m_password->text(), m_confirm->text())) {
    showError(m_error, m_password, *error);
    co_return;
  }
  QPointer<EnableSettingsLockDialog> self(this);
  showError(m_error, nullptr, {});
  setBusy(true);
  const QString password = m_password->text().trimmed();
  std::exception_ptr failure;
  try {
    co_await SettingsLock::enable(password);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  setBusy(false);
  if (failure) {
    showError(m_error, nullptr, QString::fromLatin1(app_settings_text::kStoreFailed));
    co_return;
  }
  accept();
}

ChangeSettingsLockPasswordDialog::ChangeSettingsLockPasswordDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(app_settings_text::kChangeTitle));
  setMinimumWidth(380);
  auto* col = new QVBoxLayout(this);
  dialogTitle(col, this, app_settings_text::kChangeTitle);
  m_current = addPasswordField(col, this, app_settings_text::kCurrentPassword);
  m_error = errorText(col, this);
  m_new = addPasswordField(col, this, app_settings_text::kNewPassword);
  m_confirm = addPasswordField(col, this, app_settings_text::kConfirmNewPassword);
  actionRow(col, this, m_cancel, m_save, app_settings_text::kSave);
  auto go = [this] { startDetached(submit(), QStringLiteral("settings lock password")); };
  connect(m_current, &QLineEdit::returnPressed, this, go);
  connect(m_confirm, &QLineEdit::returnPressed, this, go);
  connect(m_save, &QPushButton::clicked, this, go);
}

void ChangeSettingsLockPasswordDialog::setBusy(bool busy) {
  m_busy = busy;
  m_cancel->setEnabled(!busy);
  m_save->setEnabled(!busy);
  showButtonBusy(m_save, busy, QString::fromLatin1(app_settings_text::kSave), theme::kPrimary);
}

QCoro::Task<void> ChangeSettingsLockPasswordDialog::submit() {
  if (m_busy) co_return;
  if (const std::optional<QString> error = settings_lock_forms::checkChange(m_new->text(), m_confirm->text())) {
    showError(m_error, nullptr, *error);
    co_return;
  }
  QPointer<ChangeSettingsLockPasswordDialog> self(this);
  showError(m_error, nullptr, {});
  setBusy(true);
  const QString current = m_current->text();
  const QString next = m_new->text().trimmed();
  bool ok = false;
  try {
    ok = co_await SettingsLock::changePassword(current, next);
  } catch (...) {
    ok = false;
  }
  if (!self) co_return;
  setBusy(false);
  if (!ok) {
    showError(m_error, m_current, QString::fromLatin1(app_settings_text::kIncorrectCurrent));
    co_return;
  }
  co_await SettingsLock::load();
  if (self) accept();
}

}  // namespace brelo
