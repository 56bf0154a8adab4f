#include "feature/add_edit/ui/decoder_confirm_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/add_edit/add_edit_constants.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo {

DecoderConfirmDialog::DecoderConfirmDialog(const QString& title, const QString& text, const QString& confirm,
                                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("decoderConfirm"));
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  m_title = new QLabel(title, this);
  m_title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(m_title);
  m_text = new QLabel(text, this);
  m_text->setWordWrap(true);
  col->addWidget(m_text);
  m_cancel = new QPushButton(QString::fromLatin1(add_edit_text::kCancel), this);
  m_confirm = new QPushButton(confirm, this);
  m_confirm->setDefault(true);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(col, m_cancel, m_confirm);
  setMinimumWidth(340);
}

QCoro::Task<bool> askDecoderConfirm(QPointer<QWidget> parent, QString title, QString text, QString confirm) {
  if (!parent) co_return false;
  auto* dialog = new DecoderConfirmDialog(title, text, confirm, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const int result = co_await showDialogAndWait(dialog);
  co_return result == QDialog::Accepted && parent;
}

}  // namespace brelo
