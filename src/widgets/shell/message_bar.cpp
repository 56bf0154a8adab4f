#include "widgets/icon_names.h"
#include "widgets/icon_font.h"
#include "widgets/shell/message_bar.h"

#include <algorithm>

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/device_driver.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

void setBarTextColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}

// `source` blurred; edges fade into black rather than into transparency.
QImage blurredImage(const QImage& source, qreal radius) {
  QImage plain = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const qreal dpr = plain.devicePixelRatio();
  plain.setDevicePixelRatio(1);
  QGraphicsScene scene;
  auto* item = scene.addPixmap(QPixmap::fromImage(plain));
  auto* effect = new QGraphicsBlurEffect;
  effect->setBlurRadius(radius * dpr);
  effect->setBlurHints(QGraphicsBlurEffect::QualityHint);
  item->setGraphicsEffect(effect);
  QImage out(plain.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::black);
  QPainter painter(&out);
  const QRectF all(QPointF(0, 0), QSizeF(plain.size()));
  scene.render(&painter, all, all);
  painter.end();
  out.setDevicePixelRatio(dpr);
  return out;
}

}  // namespace

// --- page bar ---

PageMessageBar::PageMessageBar(PageContext* context, QWidget* page)
    : QWidget(page), m_label(new QLabel(this)), m_timer(new PreciseTimer(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(theme::kSpacing, 14, theme::kSpacing, 14);
  layout->addWidget(m_label);
  m_label->setWordWrap(true);
  m_label->setFont(theme::font(theme::kBodyMedium));
  setKind(MessageKind::neutral);
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &PageMessageBar::showNext);
  connect(context, &PageContext::messageRequested, this, &PageMessageBar::handleMessage);
  connect(context, &PageContext::messageQueued, this, &PageMessageBar::handleQueued);
  connect(context, &PageContext::clearRequested, this, &PageMessageBar::handleClear);
  page->installEventFilter(this);
  hide();
}

QString PageMessageBar::text() const { return m_label->text(); }
bool PageMessageBar::showing() const { return !isHidden(); }
int PageMessageBar::remainingMs() const { return m_timer->isActive() ? m_timer->remainingTime() : -1; }
QColor PageMessageBar::textColour() const { return m_label->palette().color(QPalette::WindowText); }

void PageMessageBar::setFloatingMargins(const QMargins& margins) {
  m_margins = margins;
  m_floating = true;
  if (showing()) place();
}

void PageMessageBar::setKind(MessageKind kind) {
  m_kind = kind;
  const theme::MessageBarTheme look = theme::messageBarTheme(kind);
  m_background = look.background;
  // Set on the label itself: under an application style sheet a parent's
  // palette does not reach its children.
  setBarTextColour(m_label, look.text);
  update();
}

void PageMessageBar::handleMessage(const QString& text, int durationMs, MessageKind kind) {
  m_queue.clear();
  showNow({text, durationMs, kind});
}

void PageMessageBar::handleQueued(const QString& text, int durationMs, MessageKind kind) {
  if (showing()) {
    const Queued message{text, durationMs, kind};
    // A repeated action or error says the same again: once is enough.
    if (message.sameAs(m_queue.isEmpty() ? m_shown : m_queue.last())) return;
    m_queue.append(message);
    while (m_queue.size() > kMaxQueued) m_queue.removeFirst();
    return;
  }
  showNow({text, durationMs, kind});
}

void PageMessageBar::handleClear() {
  m_queue.clear();
  m_timer->stop();
  m_label->clear();
  hide();
}

void PageMessageBar::showNow(const Queued& message) {
  m_shown = message;
  m_label->setText(message.text);
  setKind(message.kind);
  place();
  show();
  raise();
  m_timer->start(message.durationMs > 0 ? message.durationMs : kDefaultBarSeconds * 1000);
}

void PageMessageBar::showNext() {
  if (m_queue.isEmpty()) {
    handleClear();
    return;
  }
  showNow(m_queue.takeFirst());
}

void PageMessageBar::place() {
  if (!parentWidget()) return;
  const QRect area = parentWidget()->rect().marginsRemoved(m_margins);
  const int w = std::max(area.width(), 0);
  const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
  setGeometry(area.left(), area.bottom() + 1 - h, w, h);
}

void PageMessageBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, m_floating);
  p.setPen(Qt::NoPen);
  p.setBrush(m_background);
  // A floating bar is a card with rounded corners; the edge bar is square.
  const qreal radius = m_floating ? 4.0 : 0.0;
  p.drawRoundedRect(QRectF(rect()), radius, radius);
}

bool PageMessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize) place();
    // A page that builds its widgets again while a message shows would stack
    // them over the bar: the bar stays on top of what comes after it.
    if (event->type() == QEvent::ChildAdded && isVisible()) raise();
  }
  return QWidget::eventFilter(watched, event);
}

// --- global bar ---

GlobalMessageBar::GlobalMessageBar(QWidget* window)
    : QWidget(window),
      m_barBox(new QWidget(this)),
      m_icon(new QLabel(m_barBox)),
      m_title(new QLabel(m_barBox)),
      m_label(new QLabel(m_barBox)),
      m_action(new QPushButton(m_barBox)),
      m_overlayBox(new QWidget(this)),
      m_spinner(new CircularSpinner(m_overlayBox, kSpinnerSize, 4.0)),
      m_overlayText(new QLabel(m_overlayBox)),
      m_overlayDetail(new QLabel(m_overlayBox)),
      m_overlayAction(new QPushButton(m_overlayBox)),
      m_timer(new PreciseTimer(this)),
      m_slide(new QPropertyAnimation(this, "pos", this)) {
  const theme::ColorScheme& s = theme::colorScheme();
  // The bar: title and text, an optional action on the right.
  auto* row = new QHBoxLayout(m_barBox);
  row->setContentsMargins(theme::kSpacing, 14, theme::kSpacing, 14);
  m_icon->setPixmap(glyphIcon(kIconSignalWifiStatusbarConnectedNoInternet4, s.onPrimaryContainer, 28).pixmap(28, 28));
  m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(m_icon, 0, Qt::AlignVCenter);
  row->addSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  m_title->setFont(theme::font(theme::kTitleSmall, true));
  m_title->setWordWrap(true);
  m_label->setFont(theme::font(theme::kBodyMedium));
  m_label->setWordWrap(true);
  for (QLabel* l : {m_title, m_label}) {
    setBarTextColour(l, s.onPrimaryContainer);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  texts->addWidget(m_title);
  texts->addWidget(m_label);
  row->addLayout(texts, 1);
  m_action->setFlat(true);
  m_action->setCursor(Qt::PointingHandCursor);
  m_action->setStyleSheet(QStringLiteral("QPushButton { color: white; text-decoration: underline; background: transparent; }"));
  row->addWidget(m_action, 0, Qt::AlignVCenter);
  connect(m_action, &QPushButton::clicked, this, &GlobalMessageBar::handleTap);
  // While the overlay covers the window, Esc gives up its wait when it
  // offers that and never reaches the page under it.
  EscapeLayer::attach(
      this,
      [this] {
        if (m_overlay && !m_overlayAction->isHidden()) handleTap();
      },
      [this] { return m_overlay; });

  // The overlay: spinner and message, centred in the top 80 % of the window.
  auto* column = new QVBoxLayout(m_overlayBox);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(theme::kSpacing);
  column->addStretch();
  column->addWidget(m_spinner, 0, Qt::AlignHCenter);
  m_overlayText->setAlignment(Qt::AlignCenter);
  m_overlayText->setWordWrap(true);
  m_overlayText->setFont(theme::font(theme::kBodyLarge));
  setBarTextColour(m_overlayText, s.onPrimaryContainer);
  column->addWidget(m_overlayText);
  m_overlayDetail->setAlignment(Qt::AlignCenter);
  m_overlayDetail->setWordWrap(true);
  m_overlayDetail->setFont(theme::font(theme::kBodyMedium));
  setBarTextColour(m_overlayDetail, s.onPrimaryContainer);
  column->addWidget(m_overlayDetail);
  m_overlayAction->setCursor(Qt::PointingHandCursor);
  m_overlayAction->setFont(theme::font(theme::kLabelLarge));
  column->addWidget(m_overlayAction, 0, Qt::AlignHCenter);
  connect(m_overlayAction, &QPushButton::clicked, this, &GlobalMessageBar::handleTap);
  column->addStretch();

  setFocusPolicy(Qt::StrongFocus);
  m_slide->setDuration(kSlideInMs);
  m_slide->setEasingCurve(QEasingCurve::OutCubic);
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &GlobalMessageBar::cancelAll);
  window->installEventFilter(this);
  hide();
}

bool GlobalMessageBar::showing() const { return !isHidden(); }
QString GlobalMessageBar::text() const { return m_overlay ? m_overlayText->text() : m_label->text(); }
QString GlobalMessageBar::title() const { return m_title->text(); }
QString GlobalMessageBar::detail() const { return m_overlay ? m_overlayDetail->text() : QString(); }

void GlobalMessageBar::setDetail(const QString& detail) {
  if (!overlayShown()) return;
  m_overlayDetail->setText(detail);
  m_overlayDetail->setVisible(!detail.isEmpty());
}
bool GlobalMessageBar::iconShown() const { return !m_icon->isHidden(); }
bool GlobalMessageBar::messageShown() const {
  return m_overlay ? !m_overlayText->isHidden() : !m_label->text().isEmpty();
}
int GlobalMessageBar::remainingMs() const { return m_timer->isActive() ? m_timer->remainingTime() : -1; }

void GlobalMessageBar::cancelAll() {
  const bool was = showing();
  m_timer->stop();
  m_slide->stop();
  m_overlay = false;
  m_closesWithPage = false;
  m_blurBehind = false;
  m_onTap = nullptr;
  m_backdrop = QImage();
  hide();
  if (was) Q_EMIT closed();
}

void GlobalMessageBar::pageChanged() {
  if (showing() && m_closesWithPage) cancelAll();
}

void GlobalMessageBar::showBar(const AppShell::GlobalBar& bar) {
  cancelAll();
  m_overlay = bar.loadingOverlay;
  m_closesWithPage = bar.closesWithPage;
  m_onTap = bar.onTap;
  m_barBox->setVisible(!m_overlay);
  m_overlayBox->setVisible(m_overlay);
  if (m_overlay) {
    m_overlayText->setText(bar.text);
    m_overlayText->setVisible(!bar.text.isEmpty());
    m_overlayDetail->setText(bar.detail);
    m_overlayDetail->setVisible(!bar.detail.isEmpty());
    m_overlayAction->setText(bar.actionText);
    m_overlayAction->setVisible(!bar.actionText.isEmpty());
    takeBackdrop(kOverlayBlurRadius);
  } else {
    m_icon->setVisible(bar.icon == QLatin1String(kBarIconWifiOff));
    m_title->setText(bar.title);
    m_title->setVisible(!bar.title.isEmpty());
    m_label->setText(bar.text);
    m_action->setText(bar.actionText);
    m_action->setVisible(!bar.actionText.isEmpty());
    m_blurBehind = !bar.title.isEmpty();
    if (m_blurBehind) takeBackdrop(kBarBlurRadius);
  }
  place();
  // Titled bars slide in from below; the plain bar and the overlay just appear.
  m_slideIn = !m_overlay && !bar.title.isEmpty();
  if (m_slideIn && parentWidget()) {
    const QPoint end = pos();
    m_slide->setStartValue(QPoint(end.x(), parentWidget()->height()));
    m_slide->setEndValue(end);
    move(end.x(), parentWidget()->height());
  }
  show();
  raise();
  if (m_overlay) setFocus(Qt::OtherFocusReason);
  if (m_slideIn) m_slide->start();
  update();
  if (!bar.untilDismissed) m_timer->start(bar.durationMs > 0 ? bar.durationMs : kDefaultBarSeconds * 1000);
}

void GlobalMessageBar::takeBackdrop(qreal radius) {
  QWidget* window = parentWidget();
  if (!window || window->size().isEmpty()) return;
  // This bar is hidden here, so the grab shows the window alone.
  const QImage shot = window->grab().toImage();
  m_backdrop = blurredImage(shot, radius);
}

void GlobalMessageBar::place() {
  if (!parentWidget()) return;
  const QRect all = parentWidget()->rect();
  if (m_overlay) {
    setGeometry(all);
    m_overlayBox->setGeometry(0, 0, all.width(), all.height() * 8 / 10);
  } else {
    m_barBox->setFixedWidth(all.width());
    m_barBox->ensurePolished();
    m_barBox->layout()->activate();
    const int h = m_barBox->heightForWidth(all.width()) > 0 ? m_barBox->heightForWidth(all.width())
                                                            : m_barBox->sizeHint().height();
    setGeometry(0, all.height() - h, all.width(), h);
    m_barBox->setGeometry(0, 0, all.width(), h);
  }
}

void GlobalMessageBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_overlay) {
    if (!m_backdrop.isNull()) p.drawImage(rect(), m_backdrop);
    p.fillRect(rect(), theme::withOpacity(Qt::black, kOverlayDim));
  } else {
    if (m_blurBehind && !m_backdrop.isNull()) {
      const qreal dpr = m_backdrop.devicePixelRatio();
      const QRectF behind(QPointF(geometry().topLeft()) * dpr, QSizeF(size()) * dpr);
      p.drawImage(QRectF(rect()), m_backdrop, behind);
    }
    p.fillRect(rect(), theme::withOpacity(theme::colorScheme().primary, 0.8));
  }
}

void GlobalMessageBar::handleTap() {
  std::function<void()> onTap = m_onTap;
  // Tapping runs closeAllSnackbars(); without a shell the bar closes itself.
  closeAllSnackbars();
  if (showing()) cancelAll();
  if (onTap) onTap();
}

void GlobalMessageBar::mousePressEvent(QMouseEvent* event) {
  // The overlay cannot be dismissed; a bar closes on a tap.
  if (!m_overlay) handleTap();
  event->accept();
}

void GlobalMessageBar::keyPressEvent(QKeyEvent* event) {
  // While the overlay covers the window its keys go nowhere; Escape gives
  // up the wait when the overlay offers that.
  if (m_overlay) {
    if (event->key() == Qt::Key_Escape && !m_overlayAction->isHidden()) handleTap();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool GlobalMessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && showing()) {
    m_slide->stop();
    place();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brelo
