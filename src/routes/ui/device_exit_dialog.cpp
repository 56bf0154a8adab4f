#include "routes/ui/device_exit_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "widgets/dialog_button_row.h"
#include "widgets/field_frame.h"
#include "widgets/password_character.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

QCoro::Task<void> unlockFlow(QPointer<DeviceExitDialog> dialog, QString typed) {
  ExitPasswordPrompt* prompt = dialog->prompt();
  const bool accepted = co_await prompt->submit(typed);
  if (!dialog) co_return;
  Q_EMIT dialog->checked(accepted);
  if (accepted && dialog->isVisible()) dialog->accept();
}

}  // namespace

DeviceExitDialog::DeviceExitDialog(QWidget* parent)
    : QDialog(parent), m_prompt(new ExitPasswordPrompt(this)) {
  using namespace exit_dialog_text;
  setObjectName(QStringLiteral("deviceExitDialog"));
  setWindowTitle(QString::fromLatin1(kTitle));
  setModal(true);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing * 3 / 2, theme::kSpacing, theme::kSpacing * 3 / 2, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);
  auto* title = new QLabel(QString::fromLatin1(kTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  auto* text = new QLabel(QString::fromLatin1(kPrompt), this);
  text->setFont(theme::font(theme::kBodyMedium));
  text->setWordWrap(true);
  m_field = new QLineEdit(this);
  m_field->setObjectName(QStringLiteral("exitPassword"));
  m_field->setEchoMode(QLineEdit::Password);
  m_field->setAccessibleName(QString::fromLatin1(kPasswordLabel));
  // The application's field, its label on the outline.
  QWidget* field = styledField(theme::FieldStyle::outlined, QString::fromLatin1(kPasswordLabel), m_field, this);
  setPasswordCharacter(m_field, QString::fromUtf8(kObscuringCharacter).at(0));
  m_error = new QLabel(this);
  m_error->setObjectName(QStringLiteral("exitPasswordError"));
  m_error->setFont(theme::font(theme::kBodySmall));
  QPalette errorPalette = m_error->palette();
  errorPalette.setColor(QPalette::WindowText, theme::kError);
  m_error->setPalette(errorPalette);
  m_error->hide();
  m_cancel = new QPushButton(QString::fromLatin1(kCancel), this);
  m_unlock = new QPushButton(QString::fromLatin1(kUnlock), this);
  // Enter in the field is handled below, not by a default button.
  m_cancel->setAutoDefault(false);
  m_unlock->setAutoDefault(false);
  col->addWidget(title);
  col->addWidget(text);
  col->addSpacing(theme::kSpacingSmall);
  col->addWidget(field);
  col->addWidget(m_error);
  col->addSpacing(theme::kSpacingSmall);
  addDialogButtonRow(col, m_cancel, m_unlock);
  setMinimumWidth(360);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_unlock, &QPushButton::clicked, this, &DeviceExitDialog::handleUnlock);
  connect(m_field, &QLineEdit::returnPressed, this, &DeviceExitDialog::handleUnlock);
  connect(m_prompt, &ExitPasswordPrompt::changed, this, &DeviceExitDialog::redraw);
}

QString DeviceExitDialog::errorShown() const { return m_error->isHidden() ? QString() : m_error->text(); }

void DeviceExitDialog::handleUnlock() {
  startDetached(unlockFlow(QPointer<DeviceExitDialog>(this), m_field->text()), QStringLiteral("exit dialog unlock"));
}

void DeviceExitDialog::redraw() {
  const auto error = m_prompt->errorText();
  m_error->setText(error.value_or(QString()));
  m_error->setVisible(error.has_value());
  theme::setFieldError(m_field, error.has_value());
}

}  // namespace brelo
