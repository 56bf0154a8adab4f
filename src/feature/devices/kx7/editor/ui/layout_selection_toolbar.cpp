#include "feature/devices/kx7/editor/ui/layout_selection_toolbar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "feature/devices/kx7/components/ui/button_surface.h"

namespace brelo::kx7 {

namespace {
// A disabled icon is drawn at this opacity of its colour.
constexpr double kToolbarDisabledOpacity = 0.38;
constexpr double kToolbarStroke = 1.6;

// The glyphs, drawn in an 18 by 18 box.
void toolbarPaintIcon(QPainter& p, SelectionToolbarIcon icon, const QRectF& box, const QColor& colour) {
  const double u = box.width() / 18.0;
  auto r = [&](double x, double y, double w, double h) { return QRectF(box.x() + x * u, box.y() + y * u, w * u, h * u); };
  QPen pen(colour, kToolbarStroke * u);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case SelectionToolbarIcon::copyOutlined:
      p.drawRoundedRect(r(6, 5, 9, 11), 1.2 * u, 1.2 * u);
      p.drawPolyline(QPolygonF{r(3, 12.5, 0, 0).topLeft(), r(3, 2.5, 0, 0).topLeft(), r(11, 2.5, 0, 0).topLeft()});
      break;
    case SelectionToolbarIcon::pasteOutlined:
    case SelectionToolbarIcon::pasteFilled: {
      const QRectF board = r(3.5, 3.5, 11, 12.5);
      if (icon == SelectionToolbarIcon::pasteFilled) p.setBrush(colour);
      p.drawRoundedRect(board, 1.4 * u, 1.4 * u);
      // The clip on top keeps the background colour visible in the filled form.
      p.setBrush(icon == SelectionToolbarIcon::pasteFilled ? QBrush(colour) : QBrush(Qt::NoBrush));
      p.drawRoundedRect(r(6.5, 1.8, 5, 3.2), 1 * u, 1 * u);
      break;
    }
    case SelectionToolbarIcon::close:
      p.drawLine(r(4.5, 4.5, 0, 0).topLeft(), r(13.5, 13.5, 0, 0).topLeft());
      p.drawLine(r(13.5, 4.5, 0, 0).topLeft(), r(4.5, 13.5, 0, 0).topLeft());
      break;
    case SelectionToolbarIcon::deleteOutlined:
      p.drawLine(r(3, 4.5, 0, 0).topLeft(), r(15, 4.5, 0, 0).topLeft());
      p.drawPolyline(QPolygonF{r(7, 4.5, 0, 0).topLeft(), r(7, 2.5, 0, 0).topLeft(), r(11, 2.5, 0, 0).topLeft(),
                               r(11, 4.5, 0, 0).topLeft()});
      p.drawPolyline(QPolygonF{r(4.5, 4.5, 0, 0).topLeft(), r(5.3, 15.5, 0, 0).topLeft(),
                               r(12.7, 15.5, 0, 0).topLeft(), r(13.5, 4.5, 0, 0).topLeft()});
      p.drawLine(r(7.6, 7.5, 0, 0).topLeft(), r(7.6, 12.5, 0, 0).topLeft());
      p.drawLine(r(10.4, 7.5, 0, 0).topLeft(), r(10.4, 12.5, 0, 0).topLeft());
      break;
  }
}
}  // namespace

LayoutToolbarIconButton::LayoutToolbarIconButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

void LayoutToolbarIconButton::setLook(const SelectionToolbarButton& look) {
  m_look = look;
  setToolTip(look.tooltip);
  setEnabled(look.enabled);
  update();
}

QSize LayoutToolbarIconButton::sizeHint() const { return {kToolbarButtonMinSize, kToolbarButtonMinSize}; }

void LayoutToolbarIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (const auto bg = m_look.background()) {
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(*bg));
    p.drawEllipse(area.center(), area.width() / 2.0, area.height() / 2.0);
  }
  QColor colour = toQColor(m_look.iconColor());
  if (!isEnabled()) colour.setAlphaF(static_cast<float>(colour.alphaF() * kToolbarDisabledOpacity));
  if (isDown()) colour = colour.lighter(130);
  const double size = kToolbarIconSize;
  const QRectF box(area.center().x() - size / 2.0, area.center().y() - size / 2.0, size, size);
  toolbarPaintIcon(p, m_look.icon, box, colour);
}

LayoutSelectionToolbar::LayoutSelectionToolbar(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const auto looks = selectionToolbarButtons({});
  for (const auto& look : looks) {
    auto* b = new LayoutToolbarIconButton(this);
    b->setLook(look);
    row->addWidget(b);
    m_buttons.push_back(b);
  }
  connect(m_buttons[0], &QAbstractButton::clicked, this, &LayoutSelectionToolbar::copyRequested);
  connect(m_buttons[1], &QAbstractButton::clicked, this, &LayoutSelectionToolbar::pasteRequested);
  connect(m_buttons[2], &QAbstractButton::clicked, this, &LayoutSelectionToolbar::clearRequested);
  connect(m_buttons[3], &QAbstractButton::clicked, this, &LayoutSelectionToolbar::deleteRequested);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LayoutSelectionToolbar::setInputs(const SelectionToolbarInputs& inputs) {
  const auto looks = selectionToolbarButtons(inputs);
  for (qsizetype i = 0; i < looks.size() && i < m_buttons.size(); ++i) m_buttons[i]->setLook(looks[i]);
}

LayoutToolbarIconButton* LayoutSelectionToolbar::button(SelectionToolbarAction action) const {
  for (auto* b : m_buttons) {
    if (b->look().action == action) return b;
  }
  return nullptr;
}

}  // namespace brelo::kx7
