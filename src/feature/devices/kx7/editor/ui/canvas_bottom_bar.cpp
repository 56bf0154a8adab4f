#include "feature/devices/kx7/editor/ui/canvas_bottom_bar.h"

#include <algorithm>

#include <QAbstractButton>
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
constexpr BarIcon kMoreIcon{kIconMoreVert, "\u22ee"};
// The least of the pan readout the bar keeps, its "Pan:"; with less room it
// moves into the zoom readout's menu.
constexpr int kPanKeptCharacters = 4;
const QString kEllipsis = QString(QChar(0x2026));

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
    // Stands in for the selection toolbar when the bar folds it.
    m_leadingMenu = iconButton(kMoreIcon, QString(), this);
    m_leadingMenu->hide();
    row->addWidget(m_leadingMenu);
    row->addWidget(m_options.leading);
    m_divider = new QWidget(this);
    m_divider->setFixedSize(1, 28);
    m_divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,60);"));
    row->addWidget(m_divider);
    connect(m_leadingMenu, &QToolButton::clicked, this, &CanvasBottomBar::showLeadingMenu);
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
  arrange();
}

void CanvasBottomBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

namespace {

// What each fold step leaves on the bar, from everything whole to the least.
struct BarArrangement {
  int zoomFolded;  // 0: all; 1: fit folded; 2: reset too; 3: zoom in and out too
  bool panShown;
  bool leadingFolded;
};
constexpr BarArrangement kArrangements[CanvasBottomBar::kFoldSteps + 1] = {
    {0, true, false}, {0, false, false}, {1, false, false}, {2, false, false}, {3, false, false}, {3, false, true},
};

}  // namespace

int CanvasBottomBar::widthWithoutPan(int folded) const {
  const BarArrangement& a = kArrangements[folded];
  const auto* row = static_cast<const QHBoxLayout*>(layout());
  const QMargins margins = row->contentsMargins();
  QList<const QWidget*> shown;
  if (m_options.leading) {
    shown << (a.leadingFolded ? static_cast<const QWidget*>(m_leadingMenu) : m_options.leading) << m_divider;
  }
  if (a.zoomFolded < 3) shown << m_zoomOut;
  shown << m_zoomLabel;
  if (a.zoomFolded < 3) shown << m_zoomIn;
  if (a.zoomFolded < 2) shown << m_reset;
  if (a.zoomFolded < 1) shown << m_fit;
  int width = margins.left() + margins.right() + row->spacing() * (int(shown.size()) - 1);
  // A plain widget (the divider) has no size hint, only its fixed size.
  for (const QWidget* w : shown) width += std::max(w->sizeHint().width(), w->minimumSize().width());
  return width;
}

QSize CanvasBottomBar::minimumSizeHint() const {
  if (!layout()) return QWidget::minimumSizeHint();
  return QSize(widthWithoutPan(m_options.leading ? kFoldSteps : kFoldSteps - 1), kCanvasBottomBarHeight);
}

void CanvasBottomBar::arrange() {
  if (!layout() || m_arranging) return;
  m_arranging = true;
  const int spacing = layout()->spacing();
  m_pan->setText(m_panText);
  const QFontMetrics metrics(m_pan->font());
  const int panFull = m_pan->sizeHint().width();
  // The button's own padding stays; the text takes what is left.
  const int padding = panFull - metrics.horizontalAdvance(m_panText);
  const int panLeast = padding + metrics.horizontalAdvance(m_panText.left(kPanKeptCharacters) + kEllipsis);
  // Without a toolbar to fold, the last step is the zoom controls folded.
  const int steps = m_options.leading ? kFoldSteps : kFoldSteps - 1;
  auto need = [&](int folded) {
    return widthWithoutPan(folded) + (kArrangements[folded].panShown ? spacing + panLeast : 0);
  };
  int folded = 0;
  while (folded < steps && need(folded) > width()) ++folded;
  m_folded = folded;
  const BarArrangement& a = kArrangements[folded];
  m_fit->setVisible(a.zoomFolded < 1);
  m_reset->setVisible(a.zoomFolded < 2);
  m_zoomIn->setVisible(a.zoomFolded < 3);
  m_zoomOut->setVisible(a.zoomFolded < 3);
  if (m_options.leading) {
    m_options.leading->setVisible(!a.leadingFolded);
    m_leadingMenu->setVisible(a.leadingFolded);
  }
  const int room = width() - widthWithoutPan(folded) - spacing;
  if (a.panShown && room >= panFull) {
    m_pan->show();
  } else if (a.panShown) {
    m_pan->show();
    // The button asks a little more than its text for a cut one: cut again
    // by what the row still lacks.
    int textRoom = room - padding;
    for (int attempt = 0; attempt < 4; ++attempt) {
      m_pan->setText(metrics.elidedText(m_panText, Qt::ElideRight, std::max(0, textRoom)));
      layout()->invalidate();
      const int excess = layout()->minimumSize().width() - width();
      if (excess <= 0) break;
      textRoom -= excess;
    }
  } else {
    // Too narrow to keep even "Pan:" beside every zoom control: the readout
    // and its reset move into the zoom readout's menu.
    m_pan->hide();
  }
  m_arranging = false;
}

void CanvasBottomBar::setZoomPreset(double zoom) {
  if (m_controller) m_controller->setZoomAroundPoint(focal(), zoom);
}

void CanvasBottomBar::resetZoom() { setZoomPreset(m_options.zoomSettings.defaultZoom()); }

QMenu* CanvasBottomBar::buildZoomMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The zoom controls folded off the bar come first, in the bar's order.
  bool folded = false;
  for (QToolButton* b : {m_zoomOut, m_zoomIn, m_reset, m_fit}) {
    if (!b->isHidden()) continue;
    QAction* a = menu->addAction(b->toolTip());
    connect(a, &QAction::triggered, b, &QToolButton::click);
    folded = true;
  }
  if (m_pan->isHidden()) {
    QAction* a = menu->addAction(m_panText);
    a->setToolTip(m_pan->toolTip());
    connect(a, &QAction::triggered, m_pan, &QToolButton::click);
    folded = true;
  }
  if (folded) menu->addSeparator();
  const double zoom = m_controller ? m_controller->zoomLevel() : 1.0;
  const int highlighted = highlightedZoomPreset(zoom);
  const auto& presets = canvasZoomPresets();
  for (int i = 0; i < presets.size(); ++i) {
    QAction* a = menu->addAction(formatCanvasZoomPercent(presets[i]));
    a->setCheckable(true);
    a->setChecked(i == highlighted);
    const double preset = presets[i];
    connect(a, &QAction::triggered, this, [this, preset] { setZoomPreset(preset); });
  }
  return menu;
}

QMenu* CanvasBottomBar::buildLeadingMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (!m_options.leading) return menu;
  // Each button of the folded toolbar, by its tool tip, as enabled as it is.
  for (QAbstractButton* b : m_options.leading->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    QAction* a = menu->addAction(b->toolTip());
    a->setEnabled(b->isEnabled());
    connect(a, &QAction::triggered, b, &QAbstractButton::click);
  }
  return menu;
}

// Both menus open above the bar.
void CanvasBottomBar::showPresetMenu() {
  if (!m_controller) return;
  QMenu* menu = buildZoomMenu();
  const QPoint at = m_zoomLabel->mapToGlobal(QPoint(0, 0));
  menu->popup(QPoint(at.x(), at.y() - menu->sizeHint().height()));
}

void CanvasBottomBar::showLeadingMenu() {
  QMenu* menu = buildLeadingMenu();
  const QPoint at = m_leadingMenu->mapToGlobal(QPoint(0, 0));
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
