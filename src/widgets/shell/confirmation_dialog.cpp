#include "widgets/shell/confirmation_dialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoroSignal>

#include "common/debug_log.h"
#include "widgets/dialog_button_row.h"
#include "widgets/signal_relay.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kConfirmationWidth = 400;
constexpr int kConfirmationMaxMessageHeight = 320;
}  // namespace

ConfirmationDialog::ConfirmationDialog(const QString& message, QWidget* parent)
    : QDialog(parent), m_message(message),
      m_cancel(new QPushButton(QString::fromLatin1(confirmation_text::kCancel), this)),
      m_continue(new QPushButton(QString::fromLatin1(confirmation_text::kContinue), this)) {
  debugLog(QString::fromLatin1(confirmation_text::kLogPrefix) + message);
  const theme::ColorScheme& s = theme::colorScheme();
  setModal(true);
  setWindowTitle(QStringLiteral("Confirm"));
  setFixedWidth(kConfirmationWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 16);
  layout->setSpacing(theme::kSpacing);

  auto* text = new QLabel(message);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  text->setFont(theme::font(theme::kBodyLarge));
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette tp = text->palette();
  tp.setColor(QPalette::WindowText, s.onPrimaryContainer);
  text->setPalette(tp);
  // Long messages scroll inside the dialog instead of stretching it.
  auto* area = new QScrollArea(this);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(text);
  // Room for the scroll bar beside long text.
  text->setContentsMargins(0, 0, 12, 0);
  const int width = kConfirmationWidth - 48;
  const int needed = text->heightForWidth(width) + 4;
  area->setFixedHeight(std::min(needed, kConfirmationMaxMessageHeight));
  layout->addWidget(area);

  m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(s.error.name()));
  m_continue->setDefault(true);
  addDialogButtonRow(layout, m_cancel, m_continue)->setSpacing(theme::kSpacingSmall);

  connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
  connect(m_continue, &QPushButton::clicked, this, [this] { finish(true); });
}

ConfirmationDialog::~ConfirmationDialog() {
  // A dialog destroyed while open still answers, so no caller waits forever.
  if (!m_reported) {
    m_reported = true;
    Q_EMIT answered(-1);
  }
}

void ConfirmationDialog::finish(std::optional<bool> answer) {
  m_answer = answer;
  QDialog::done(answer ? (*answer ? 1 : 2) : 0);
  if (!m_reported) {
    m_reported = true;
    Q_EMIT answered(answer ? (*answer ? 1 : 0) : -1);
  }
}

void ConfirmationDialog::done(int code) {
  // Escape, the window's close button and reject() arrive here: no answer.
  if (code == QDialog::Rejected || code == QDialog::Accepted) {
    finish(std::nullopt);
    return;
  }
  QDialog::done(code);
}

QCoro::Task<std::optional<bool>> askConfirmation(QPointer<QWidget> parent, QString message) {
  QPointer<ConfirmationDialog> dialog = new ConfirmationDialog(message, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  SignalRelay relay;
  QObject::connect(dialog.data(), &ConfirmationDialog::answered, &relay, &SignalRelay::fire);
  const int code = co_await qCoro(&relay, &SignalRelay::fired);
  if (code < 0) co_return std::nullopt;
  co_return code == 1;
}

QCoro::Task<bool> DialogConfirmationPrompt::ask(const QString& message) {
  QPointer<QWidget> parent = m_parent;
  const QString text = message;
  const std::optional<bool> answer = co_await askConfirmation(parent, text);
  co_return answer.value_or(false);
}

}  // namespace brelo
