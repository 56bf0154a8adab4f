#include "widgets/shell/message_bar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "common/device_driver.h"
#include "widgets/theme.h"

namespace brelo {

PageMessageBar::PageMessageBar(PageContext* context, QWidget* page)
    : QWidget(page), m_label(new QLabel(this)), m_timer(new QTimer(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  layout->addWidget(m_label);
  m_label->setWordWrap(true);
  m_label->setFont(theme::font(theme::kBodyMedium));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, theme::kOnPrimaryContainer);
  p.setColor(QPalette::WindowText, theme::kPrimaryContainer);
  setPalette(p);
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &PageMessageBar::handleClear);
  connect(context, &PageContext::messageRequested, this, &PageMessageBar::handleMessage);
  connect(context, &PageContext::clearRequested, this, &PageMessageBar::handleClear);
  page->installEventFilter(this);
  hide();
}

QString PageMessageBar::text() const { return m_label->text(); }
bool PageMessageBar::showing() const { return !isHidden(); }

void PageMessageBar::handleMessage(const QString& text, int durationMs) {
  m_label->setText(text);
  place();
  show();
  raise();
  m_timer->start(durationMs > 0 ? durationMs : kDefaultBarSeconds * 1000);
}

void PageMessageBar::handleClear() {
  m_timer->stop();
  m_label->clear();
  hide();
}

void PageMessageBar::place() {
  if (!parentWidget()) return;
  const QSize size = parentWidget()->size();
  const int h = heightForWidth(size.width()) > 0 ? heightForWidth(size.width()) : sizeHint().height();
  setGeometry(0, size.height() - h, size.width(), h);
}

bool PageMessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

GlobalMessageBar::GlobalMessageBar(QWidget* window)
    : QWidget(window), m_label(new QLabel(this)), m_timer(new QTimer(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  layout->addWidget(m_label);
  m_label->setAlignment(Qt::AlignCenter);
  m_label->setWordWrap(true);
  m_label->setFont(theme::font(theme::kBodyMedium));
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &GlobalMessageBar::cancelAll);
  window->installEventFilter(this);
  hide();
}

bool GlobalMessageBar::showing() const { return !isHidden(); }
QString GlobalMessageBar::text() const { return m_label->text(); }

void GlobalMessageBar::cancelAll() {
  m_timer->stop();
  m_overlay = false;
  hide();
}

void GlobalMessageBar::showBar(const AppShell::GlobalBar& bar) {
  m_overlay = bar.loadingOverlay;
  m_label->setText(bar.text);
  place();
  show();
  raise();
  update();
  m_timer->start(bar.durationMs > 0 ? bar.durationMs : kDefaultBarSeconds * 1000);
}

void GlobalMessageBar::place() {
  if (!parentWidget()) return;
  const QRect all = parentWidget()->rect();
  if (m_overlay) {
    setGeometry(all);
  } else {
    const int h = m_label->sizeHint().height() + 2 * theme::kSpacing;
    setGeometry(0, all.height() - h, all.width(), h);
  }
}

void GlobalMessageBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_overlay) {
    p.fillRect(rect(), QColor(0, 0, 0, 138));
  } else {
    p.fillRect(rect(), theme::withOpacity(theme::kPrimary, 0.8));
  }
}

void GlobalMessageBar::mousePressEvent(QMouseEvent* event) {
  // The overlay cannot be dismissed; a plain bar closes on a tap.
  if (!m_overlay) closeAllSnackbars();
  event->accept();
}

bool GlobalMessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && showing()) place();
  return QWidget::eventFilter(watched, event);
}

}  // namespace brelo
