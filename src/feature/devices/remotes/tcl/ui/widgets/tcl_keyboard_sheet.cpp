#include "feature/devices/remotes/tcl/ui/widgets/tcl_keyboard_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"
#include "feature/devices/remotes/tcl/constants.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace tw = tcl_words;

namespace {
// Room the field keeps at its right for its send button.
constexpr int kTclSendRoom = 44;
}  // namespace

TclKeyboardSheet::TclKeyboardSheet(TclRemoteController* controller, TclSheetError onError, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onError(std::move(onError)) {
  setObjectName(QStringLiteral("tclKeyboardSheet"));
  const QColor accent = QColor::fromRgba(tw::kAccentArgb);
  auto* col = new QVBoxLayout(this);
  // 16 at the sides and below, the sheet's own margin included.
  const int inset = theme::kSpacing - RokuBottomSheet::kPanelMargin;
  col->setContentsMargins(inset, 0, inset, inset);
  auto* top = new QHBoxLayout();
  auto* title = new QLabel(QString::fromLatin1(tw::kKeyboardTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  top->addWidget(title, 1);
  // Plain icon buttons, as in an app bar.
  m_backspace = glyphToolButton(kIconBackspace, theme::kOnSurface, 24, QString::fromLatin1(tw::kBackspaceTip), this);
  m_enter = glyphToolButton(kIconKeyboardReturn, theme::kOnSurface, 24, QString::fromLatin1(tw::kEnterTip), this);
  top->addWidget(m_backspace);
  top->addWidget(m_enter);
  col->addLayout(top);

  m_field = new QLineEdit(this);
  m_field->setPlaceholderText(QString::fromUtf8(tw::kKeyboardHint));
  // The theme's wide side padding leaves too little room for the whole hint
  // in a narrow sheet; the right side keeps room for the trailing button.
  m_field->setStyleSheet(QStringLiteral("QLineEdit { padding-left: %1px; padding-right: %2px; }")
                             .arg(theme::kSpacing)
                             .arg(kTclSendRoom));
  col->addWidget(m_field);
  // The field's trailing button: the send icon in the accent colour, and a
  // small progress circle in its place while busy.
  m_send = glyphToolButton(kIconSend, accent, 24, QString(), m_field);
  m_send->setCursor(Qt::ArrowCursor);
  m_spinner = new CircularSpinner(m_field, 20, 2);
  m_spinner->setColor(accent);
  m_spinner->hide();
  m_field->installEventFilter(this);

  auto* note = new QLabel(QString::fromLatin1(tw::kKeyboardNote), this);
  note->setFont(theme::font(theme::kBodySmall));
  note->setWordWrap(true);
  col->addWidget(note);

  connect(m_send, &QToolButton::clicked, this, [this] { startDetached(send(), QStringLiteral("TCL keyboard send")); });
  connect(m_field, &QLineEdit::returnPressed, this, [this] { startDetached(send(), QStringLiteral("TCL keyboard send")); });
  connect(m_enter, &QToolButton::clicked, this, [this] { startDetached(sendEnter(), QStringLiteral("TCL enter")); });
  connect(m_backspace, &QToolButton::clicked, this,
          [this] { startDetached(sendBackspace(), QStringLiteral("TCL backspace")); });
  m_field->setFocus();
}

bool TclKeyboardSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_field && event->type() == QEvent::Resize) {
    // Both sit at the field's trailing end, centred on one spot.
    const QSize button = m_send->sizeHint();
    const QPoint centre(m_field->width() - kTclSendRoom / 2 - 2, m_field->height() / 2);
    m_send->setGeometry(QRect(QPoint(0, 0), button).translated(centre - QRect(QPoint(0, 0), button).center()));
    m_spinner->move(centre - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
  }
  return QWidget::eventFilter(watched, event);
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
