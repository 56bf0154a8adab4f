#include "feature/devices/kx7/ui/layout_page_messages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/pages/layout_group_operations.h"
#include "feature/devices/kx7/pages/layout_page_controller.h"
#include "feature/devices/kx7/ui/layout_delete_confirmation.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace {
constexpr int kQuestionWidth = 400;
// The cautious actions' orange (the destructive red is the questions' own).
const QColor kActionOrange = theme::kOrange;
// The bar floats this far above the page's bottom edge, at most this wide.
constexpr int kBarBottomGap = 60;
constexpr int kBarMaxWidth = 640;
constexpr int kBarSideMargin = 16;
}  // namespace

LayoutPageQuestionDialog::LayoutPageQuestionDialog(const QString& title, const QString& text,
                                                   const QString& cancelText, const QString& actionText,
                                                   QColor actionColour, QWidget* parent)
    : QDialog(parent), m_cancel(new QPushButton(cancelText, this)), m_action(new QPushButton(actionText, this)) {
  if (!actionColour.isValid()) actionColour = theme::colorScheme().primary;
  layOutLayoutQuestion(*this, title, text, kQuestionWidth, m_cancel, m_action, actionColour, true);
}

QCoro::Task<bool> LayoutPageQuestionDialog::ask(QWidget* parent, QString title, QString text, QString cancelText,
                                                QString actionText, QColor actionColour) {
  QPointer<LayoutPageQuestionDialog> dialog =
      new LayoutPageQuestionDialog(title, text, cancelText, actionText, actionColour, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QDialog* shown = dialog.data();
  const int result = co_await showDialogAndWait(shown);
  co_return result == QDialog::Accepted;
}

QColor layoutConfirmationActionColour(const QString& actionText) {
  if (actionText == QLatin1String(group_operation_text::kDelete)) return kLayoutQuestionRed;
  if (actionText == QLatin1String(group_operation_text::kUngroup) ||
      actionText == QLatin1String(group_operation_text::kReset))
    return kActionOrange;
  return {};
}

LayoutPlacementMessageBar::LayoutPlacementMessageBar(QWidget* page, int durationMs)
    : QWidget(page), m_durationMs(durationMs), m_timer(new PreciseTimer(this)) {
  setObjectName(QStringLiteral("layoutPlacementMessageBar"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#layoutPlacementMessageBar { background: %1; border-radius: 4px; }")
                    .arg(theme::colorScheme().onSurface.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 8, 6);
  m_label = new QLabel(this);
  m_label->setWordWrap(true);
  m_label->setFont(theme::font(theme::kBodyMedium));
  QPalette p = m_label->palette();
  p.setColor(QPalette::WindowText, theme::colorScheme().surface);
  m_label->setPalette(p);
  row->addWidget(m_label, 1);
  m_fit = new QPushButton(QString::fromLatin1(layout_page_texts::kFit), this);
  m_fit->setFlat(true);
  m_fit->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; }").arg(theme::kPrimary.name()));
  row->addWidget(m_fit);
  m_dismiss = new QPushButton(this);
  m_dismiss->setIcon(glyphIcon(kIconClose, theme::colorScheme().surface, 20));
  m_dismiss->setIconSize(QSize(20, 20));
  m_dismiss->setFlat(true);
  m_dismiss->setStyleSheet(QStringLiteral("QPushButton { background: transparent; }"));
  row->addWidget(m_dismiss);
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &LayoutPlacementMessageBar::close);
  connect(m_dismiss, &QPushButton::clicked, this, &LayoutPlacementMessageBar::close);
  connect(m_fit, &QPushButton::clicked, this, [this] {
    std::function<void()> fit = m_current.fit;
    close();
    if (fit) fit();
  });
  page->installEventFilter(this);
  hide();
}

QString LayoutPlacementMessageBar::text() const { return m_showing ? m_label->text() : QString(); }

void LayoutPlacementMessageBar::enqueue(const QString& message, std::function<void()> fit) {
  m_queue.push_back({message, std::move(fit), false});
  if (!m_showing) showNext();
}

void LayoutPlacementMessageBar::enqueueNotice(const QString& message) {
  m_queue.push_back({message, {}, true});
  if (!m_showing) showNext();
}

void LayoutPlacementMessageBar::withdraw(const QString& message) {
  std::erase_if(m_queue, [&message](const Entry& e) { return e.message == message; });
  if (m_showing && m_current.message == message) close();
}

void LayoutPlacementMessageBar::showNext() {
  if (m_queue.empty()) return;
  m_current = std::move(m_queue.front());
  m_queue.pop_front();
  m_showing = true;
  m_label->setText(m_current.message);
  m_fit->setVisible(bool(m_current.fit));
  // With "Fit" the bar waits for the user; otherwise it goes by itself.
  if (!m_current.fit && !m_current.stays) m_timer->start(m_durationMs);
  place();
  show();
  raise();
}

void LayoutPlacementMessageBar::close() {
  m_timer->stop();
  m_showing = false;
  m_current = {};
  hide();
  showNext();
}

void LayoutPlacementMessageBar::place() {
  QWidget* page = parentWidget();
  if (!page) return;
  const int width = std::min(kBarMaxWidth, std::max(0, page->width() - 2 * kBarSideMargin));
  const int height = std::max(48, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
  setGeometry((page->width() - width) / 2, page->height() - kBarBottomGap - height, width, height);
}

bool LayoutPlacementMessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && m_showing) place();
  return QWidget::eventFilter(watched, event);
}

}  // namespace brelo::kx7
