#include "feature/devices/kx7/editor/ui/layout_selection_toolbar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "feature/devices/kx7/components/ui/button_surface.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace {
// A disabled icon is drawn at this opacity of its colour.
constexpr double kToolbarDisabledOpacity = 0.38;

// The icon font's glyph for each of the toolbar's icons. The font has one
// paste glyph, so the filled and the outlined paste share it; the paste
// button's colours tell a stored clipboard apart.
ushort toolbarGlyph(SelectionToolbarIcon icon) {
  switch (icon) {
    case SelectionToolbarIcon::copyOutlined: return kIconContentCopy;
    case SelectionToolbarIcon::pasteOutlined:
    case SelectionToolbarIcon::pasteFilled: return kIconContentPaste;
    case SelectionToolbarIcon::close: return kIconClose;
    case SelectionToolbarIcon::deleteOutlined: return kIconDeleteOutline;
  }
  return kIconClose;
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
  paintGlyph(p, toolbarGlyph(m_look.icon), box, kToolbarIconSize, colour);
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
