#include "feature/devices/kx7/editor/ui/layout_editor_toast_overlay.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "feature/devices/kx7/editor/layout_editor_toast.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {
const QColor kToastBox{0, 0, 0, 199};           // black at 78 %
const QColor kToastBorder{255, 255, 255, 61};  // white at 24 %
const QColor kToastText{255, 255, 255};
constexpr int kToastBottomGap = 54;
constexpr int kToastPadX = 12;
constexpr int kToastPadY = 6;
constexpr double kToastRadius = 14.0;

QFont toastFont() {
  QFont f = theme::font(theme::kLabelMedium);
  f.setWeight(QFont::Medium);
  return f;
}
}  // namespace

LayoutEditorToastOverlay::LayoutEditorToastOverlay(QWidget* page, LayoutEditorToast* toast) : QWidget(page) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
  if (page) page->installEventFilter(this);
  LayoutEditorToast* source = toast ? toast : &LayoutEditorToast::instance();
  connect(source, &LayoutEditorToast::shown, this, [this](quint64, const QString& message, QObject* context) {
    // A notice for another page's context is that page's to show.
    if (!showsFor(context)) {
      m_message.clear();
      hide();
      return;
    }
    m_message = message;
    place();
    show();
    raise();
    update();
  });
  connect(source, &LayoutEditorToast::removed, this, [this](quint64) {
    m_message.clear();
    hide();
  });
  if (source->isShowing() && showsFor(source->currentContext())) {
    m_message = source->currentMessage().value_or(QString());
    place();
    show();
  }
}

bool LayoutEditorToastOverlay::showsFor(QObject* context) const {
  if (!context) return true;
  const QWidget* page = parentWidget();
  const auto* widget = qobject_cast<const QWidget*>(context);
  return page && widget && (widget == page || page->isAncestorOf(widget));
}

QRect LayoutEditorToastOverlay::noticeRect() const { return geometry(); }

void LayoutEditorToastOverlay::place() {
  const QWidget* page = parentWidget();
  if (!page) return;
  const QFontMetrics fm(toastFont());
  const int w = fm.horizontalAdvance(m_message) + 2 * kToastPadX + 2;
  const int h = fm.height() + 2 * kToastPadY + 2;
  setGeometry((page->width() - w) / 2, page->height() - kToastBottomGap - h, w, h);
}

bool LayoutEditorToastOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void LayoutEditorToastOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(kToastBorder, 1.0));
  p.setBrush(kToastBox);
  p.drawRoundedRect(box, kToastRadius, kToastRadius);
  p.setPen(kToastText);
  p.setFont(toastFont());
  p.drawText(rect(), Qt::AlignCenter, m_message);
}

}  // namespace brelo::kx7
