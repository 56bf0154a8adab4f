#include "feature/devices/remotes/appletv/ui/apple_tv_pin_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/appletv/constants.h"
#include "widgets/dialog_button_row.h"

namespace brelo {

namespace atvw = appletv_words;

AppleTvPinDialog::AppleTvPinDialog(std::function<void(const QString&)> submit, QWidget* parent)
    : QDialog(parent), m_submit(std::move(submit)) {
  setObjectName(QStringLiteral("appleTvPinDialog"));
  setWindowTitle(QString::fromLatin1(atvw::kPinTitle));
  setModal(true);
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(atvw::kPinTitle), this);
  QFont f = title->font();
  f.setPointSizeF(f.pointSizeF() * 1.25);
  f.setBold(true);
  title->setFont(f);
  col->addWidget(title);
  m_field = new QLineEdit(this);
  m_field->setPlaceholderText(QString::fromLatin1(atvw::kPinHint));
  m_field->setMaxLength(4);
  m_field->setInputMethodHints(Qt::ImhDigitsOnly);
  m_field->setMinimumWidth(240);
  col->addWidget(m_field);
  m_cancel = new QPushButton(QString::fromLatin1(atvw::kPinCancel), this);
  m_pair = new QPushButton(QString::fromLatin1(atvw::kPinPair), this);
  m_cancel->setAutoDefault(false);
  m_pair->setAutoDefault(false);
  addDialogButtonRow(col, m_cancel, m_pair);
  connect(m_field, &QLineEdit::returnPressed, this, &AppleTvPinDialog::_submitPinDialog);
  connect(m_pair, &QPushButton::clicked, this, &AppleTvPinDialog::_submitPinDialog);
  connect(m_cancel, &QPushButton::clicked, this, &AppleTvPinDialog::cancel);
  m_field->setFocus();
}

void AppleTvPinDialog::_submitPinDialog() {
  const QString text = m_field->text().trimmed();
  // Exactly four ASCII digits; otherwise the dialog stays for a correction.
  if (!AppleTvRemoteController::acceptsPin(text)) return;
  m_answered = true;
  const auto submit = m_submit;
  accept();
  if (submit) submit(text);
}

void AppleTvPinDialog::cancel() {
  if (m_answered) return;
  m_answered = true;
  const auto submit = m_submit;
  QDialog::reject();
  if (submit) submit(QString());
}

void AppleTvPinDialog::reject() { cancel(); }

void AppleTvPinDialog::dismiss() {
  m_answered = true;
  QDialog::reject();
}

}  // namespace brelo
