#include "feature/devices/remotes/tcl/ui/widgets/tcl_pin_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/remotes/tcl/constants.h"
#include "widgets/dialog_button_row.h"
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
  // The title stands in the dialog as well: a window without a title bar
  // would show a bare field that does not say what the code is for.
  auto* title = new QLabel(QString::fromLatin1(tw::kPinDialogTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  m_field = new QLineEdit(this);
  m_field->setPlaceholderText(QString::fromLatin1(tw::kPinHint));
  m_field->setMaxLength(6);
  m_field->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
  m_field->setMinimumWidth(260);
  col->addWidget(m_field);
  // "Pair" is the one button; Escape and the window's close leave the
  // dialog without a code, and the controller's own wait ends the request.
  m_pair = new QPushButton(QString::fromLatin1(tw::kPinPair), this);
  m_pair->setAutoDefault(false);
  addDialogButtonRow(col, nullptr, m_pair);
  connect(m_pair, &QPushButton::clicked, this, &TclPinDialog::pair);
  connect(m_field, &QLineEdit::returnPressed, this, &TclPinDialog::pair);
  m_field->setFocus();
}

void TclPinDialog::pair() {
  if (m_onPair) m_onPair(m_field->text());
  accept();
}

}  // namespace brelo
