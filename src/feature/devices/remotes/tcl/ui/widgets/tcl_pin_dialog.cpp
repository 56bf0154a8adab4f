#include "feature/devices/remotes/tcl/ui/widgets/tcl_pin_dialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/remotes/tcl/constants.h"
#include "widgets/theme.h"

namespace brelo {

namespace tw = tcl_words;

TclPinDialog::TclPinDialog(std::function<void(const QString&)> onPair, QWidget* parent)
    : QDialog(parent), m_onPair(std::move(onPair)) {
  setObjectName(QStringLiteral("tclPinDialog"));
  setWindowTitle(QString::fromLatin1(tw::kPinDialogTitle));
  setModal(true);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  m_field = new QLineEdit(this);
  m_field->setPlaceholderText(QString::fromLatin1(tw::kPinHint));
  m_field->setMaxLength(6);
  m_field->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
  m_field->setMinimumWidth(260);
  col->addWidget(m_field);
  auto* buttons = new QDialogButtonBox(this);
  m_pair = buttons->addButton(QString::fromLatin1(tw::kPinPair), QDialogButtonBox::AcceptRole);
  m_pair->setAutoDefault(false);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  col->addWidget(buttons);
  connect(m_pair, &QPushButton::clicked, this, &TclPinDialog::pair);
  connect(m_field, &QLineEdit::returnPressed, this, &TclPinDialog::pair);
  m_field->setFocus();
}

void TclPinDialog::pair() {
  if (m_onPair) m_onPair(m_field->text());
  accept();
}

void TclPinDialog::keyPressEvent(QKeyEvent* event) {
  // Only "Pair" closes it: Escape would leave the TV waiting.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

}  // namespace brelo
