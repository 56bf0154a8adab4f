#include "feature/devices/remotes/tcl/ui/widgets/tcl_keyboard_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/tcl/constants.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace tw = tcl_words;

TclKeyboardSheet::TclKeyboardSheet(TclRemoteController* controller, TclSheetError onError, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onError(std::move(onError)) {
  setObjectName(QStringLiteral("tclKeyboardSheet"));
  const QColor accent = QColor::fromRgba(tw::kAccentArgb);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, 0, theme::kSpacing, theme::kSpacing);
  auto* top = new QHBoxLayout();
  auto* title = new QLabel(QString::fromLatin1(tw::kKeyboardTitle), this);
  title->setFont(theme::font(15, true));
  top->addWidget(title, 1);
  m_backspace = new QToolButton(this);
  m_backspace->setIcon(glyphIcon(kIconBackspace, theme::kOnSurface, 24));
  m_backspace->setIconSize(QSize(24, 24));
  m_backspace->setToolTip(QString::fromLatin1(tw::kBackspaceTip));
  m_enter = new QToolButton(this);
  m_enter->setIcon(glyphIcon(kIconKeyboardReturn, theme::kOnSurface, 24));
  m_enter->setIconSize(QSize(24, 24));
  m_enter->setToolTip(QString::fromLatin1(tw::kEnterTip));
  top->addWidget(m_backspace);
  top->addWidget(m_enter);
  col->addLayout(top);

  auto* row = new QHBoxLayout();
  m_field = new QLineEdit(this);
  m_field->setPlaceholderText(QString::fromUtf8(tw::kKeyboardHint));
  // The theme's wide side padding leaves too little room for the whole hint
  // beside the send button in a narrow sheet.
  m_field->setStyleSheet(QStringLiteral("QLineEdit { padding-left: %1px; padding-right: %1px; }").arg(theme::kSpacing));
  row->addWidget(m_field, 1);
  m_send = new QToolButton(this);
  // The send icon in the accent colour.
  m_send->setIcon(glyphIcon(kIconSend, accent, 24));
  m_send->setIconSize(QSize(24, 24));
  row->addWidget(m_send);
  m_spinner = new CircularSpinner(this, 20, 2);
  m_spinner->setColor(accent);
  m_spinner->hide();
  row->addWidget(m_spinner);
  col->addLayout(row);

  auto* note = new QLabel(QString::fromLatin1(tw::kKeyboardNote), this);
  note->setFont(theme::font(10));
  note->setWordWrap(true);
  col->addWidget(note);

  connect(m_send, &QToolButton::clicked, this, [this] { startDetached(send(), QStringLiteral("TCL keyboard send")); });
  connect(m_field, &QLineEdit::returnPressed, this, [this] { startDetached(send(), QStringLiteral("TCL keyboard send")); });
  connect(m_enter, &QToolButton::clicked, this, [this] { startDetached(sendEnter(), QStringLiteral("TCL enter")); });
  connect(m_backspace, &QToolButton::clicked, this,
          [this] { startDetached(sendBackspace(), QStringLiteral("TCL backspace")); });
  m_field->setFocus();
}

void TclKeyboardSheet::setBusy(bool busy) {
  m_busy = busy;
  m_send->setVisible(!busy);
  m_spinner->setVisible(busy);
  m_send->setEnabled(!busy);
  m_enter->setEnabled(!busy);
  m_backspace->setEnabled(!busy);
}

QCoro::Task<void> TclKeyboardSheet::send() {
  const QString text = m_field->text();
  if (text.isEmpty() || m_busy || !m_controller) co_return;
  QPointer<TclKeyboardSheet> self(this);
  setBusy(true);
  QPointer<TclRemoteController> controller = m_controller;
  std::exception_ptr failure;
  try {
    co_await controller->sendText(text);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    if (m_onError) m_onError(failure);
  } else {
    m_field->clear();
  }
  setBusy(false);
}

QCoro::Task<void> TclKeyboardSheet::extra(int androidCode, int lanCode) {
  if (m_busy || !m_controller) co_return;
  QPointer<TclKeyboardSheet> self(this);
  setBusy(true);
  QPointer<TclRemoteController> controller = m_controller;
  std::exception_ptr failure;
  try {
    co_await controller->sendExtraCode(androidCode, lanCode);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure && m_onError) m_onError(failure);
  setBusy(false);
}

QCoro::Task<void> TclKeyboardSheet::sendEnter() { co_await extra(tw::kEnter.android, tw::kEnter.lan); }
QCoro::Task<void> TclKeyboardSheet::sendBackspace() { co_await extra(tw::kBackspace.android, tw::kBackspace.lan); }

}  // namespace brelo
