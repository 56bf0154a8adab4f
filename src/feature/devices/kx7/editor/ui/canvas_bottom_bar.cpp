#include "feature/devices/kx7/editor/ui/canvas_bottom_bar.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

#include "feature/devices/kx7/components/ui/button_surface.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace {

const QString kZoomOut = QStringLiteral("Zoom out");
const QString kZoomIn = QStringLiteral("Zoom in");
const QString kSetZoom = QStringLiteral("Set zoom level");
const QString kResetZoomTo = QStringLiteral("Reset zoom to ");
const QString kFitLayout = QStringLiteral("Fit layout to screen");
const QString kResetPan = QStringLiteral("Reset pan to origin");

// Material glyphs of the bar's icons, with a plain text stand-in for a
// machine without the icon font.
struct BarIcon {
  char32_t glyph;
  const char* fallback;
};
constexpr BarIcon kMinusIcon{kIconRemove, "\u2212"};
constexpr BarIcon kPlusIcon{kIconAdd, "+"};
constexpr BarIcon kCentreFocusIcon{kIconCenterFocusStrong, "1:1"};
constexpr BarIcon kFitScreenIcon{kIconZoomOutMap, "Fit"};

QToolButton* barButton(const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setFont(theme::font(theme::kBodyMedium));
  b->setStyleSheet(QStringLiteral("QToolButton { color: white; padding: 4px 8px; }"));
  return b;
}

QToolButton* iconButton(const BarIcon& icon, const QString& tip, QWidget* parent) {
  const QString family = materialIconFontFamily();
  if (family.isEmpty()) return barButton(QString::fromUtf8(icon.fallback), tip, parent);
  auto* b = barButton(QString::fromUcs4(&icon.glyph, 1), tip, parent);
  QFont f(family);
  f.setPixelSize(22);
  b->setFont(f);
  return b;
}

}  // namespace

CanvasBottomBar::CanvasBottomBar(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_controller(m_options.controller) {
  setFixedHeight(kCanvasBottomBarHeight);
  setAttribute(Qt::WA_StyledBackground, false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(4);
  if (m_options.leading) {
    row->addWidget(m_options.leading);
    auto* divider = new QWidget(this);
    divider->setFixedSize(1, 28);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,60);"));
    row->addWidget(divider);
  }
  row->addStretch(1);
  m_zoomOut = iconButton(kMinusIcon, kZoomOut, this);
  m_zoomLabel = barButton(QString(), kSetZoom, this);
  QFont bold = m_zoomLabel->font();
  bold.setBold(true);
  m_zoomLabel->setFont(bold);
  m_zoomIn = iconButton(kPlusIcon, kZoomIn, this);
  m_reset = iconButton(kCentreFocusIcon, kResetZoomTo + formatCanvasZoomPercent(m_options.zoomSettings.defaultZoom()),
                       this);
  m_fit = iconButton(kFitScreenIcon, kFitLayout, this);
  for (QWidget* w : {static_cast<QWidget*>(m_zoomOut), static_cast<QWidget*>(m_zoomLabel),
                     static_cast<QWidget*>(m_zoomIn), static_cast<QWidget*>(m_reset), static_cast<QWidget*>(m_fit)})
    row->addWidget(w);
  row->addStretch(1);
  m_pan = barButton(QString(), kResetPan, this);
  m_pan->setFont(theme::font(theme::kLabelSmall));
  row->addWidget(m_pan);

  connect(m_zoomOut, &QToolButton::clicked, this, [this] {
    if (m_controller) m_controller->zoomOut(focal());
  });
  connect(m_zoomIn, &QToolButton::clicked, this, [this] {
    if (m_controller) m_controller->zoomIn(focal());
  });
  connect(m_zoomLabel, &QToolButton::clicked, this, &CanvasBottomBar::showPresetMenu);
  m_zoomLabel->installEventFilter(this);
  connect(m_reset, &QToolButton::clicked, this, &CanvasBottomBar::resetZoom);
  connect(m_fit, &QToolButton::clicked, this, [this] {
    if (m_options.fitToContent) m_options.fitToContent();
  });
  connect(m_pan, &QToolButton::clicked, this, [this] {
    if (m_controller) m_controller->setPan(QPointF(0, 0));
  });
  if (m_controller) connect(m_controller, &PanZoomController::changed, this, &CanvasBottomBar::refresh);
  refresh();
}

QPointF CanvasBottomBar::focal() const {
  if (m_options.focalPoint) return m_options.focalPoint();
  const QWidget* w = window();
  return QPointF(w->width() / 2.0, w->height() / 2.0);
}

void CanvasBottomBar::refresh() {
  if (!m_controller) return;
  m_zoomLabel->setText(formatCanvasZoomPercent(m_controller->zoomLevel()));
  m_panText = canvasPanReadout(m_controller->panOffset());
  fitPanReadout();
}

void CanvasBottomBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitPanReadout();
}

void CanvasBottomBar::fitPanReadout() {
  if (!layout()) return;
  m_pan->setText(m_panText);
  const int full = m_pan->sizeHint().width();
  const int room = width() - (layout()->minimumSize().width() - full);
  if (room >= full) return;
  // The button's own padding stays; the text takes what is left.
  const QFontMetrics metrics(m_pan->font());
  const int padding = full - metrics.horizontalAdvance(m_panText);
  m_pan->setText(metrics.elidedText(m_panText, Qt::ElideRight, std::max(0, room - padding)));
}

void CanvasBottomBar::setZoomPreset(double zoom) {
  if (m_controller) m_controller->setZoomAroundPoint(focal(), zoom);
}

void CanvasBottomBar::resetZoom() { setZoomPreset(m_options.zoomSettings.defaultZoom()); }

void CanvasBottomBar::showPresetMenu() {
  if (!m_controller) return;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const int highlighted = highlightedZoomPreset(m_controller->zoomLevel());
  const auto& presets = canvasZoomPresets();
  for (int i = 0; i < presets.size(); ++i) {
    QAction* a = menu->addAction(formatCanvasZoomPercent(presets[i]));
    a->setCheckable(true);
    a->setChecked(i == highlighted);
    const double zoom = presets[i];
    connect(a, &QAction::triggered, this, [this, zoom] { setZoomPreset(zoom); });
  }
  // Above the bar.
  const QPoint at = m_zoomLabel->mapToGlobal(QPoint(0, 0));
  menu->popup(QPoint(at.x(), at.y() - menu->sizeHint().height()));
}

bool CanvasBottomBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_zoomLabel && event->type() == QEvent::MouseButtonDblClick) {
    resetZoom();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CanvasBottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 204));  // black at 80 %
  p.setPen(QPen(theme::kGrey, 1));
  p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

}  // namespace brelo::kx7
