#include "feature/devices/kx7/components/ui/layout_popup_menu_item.h"

#include <QPainter>
#include <QPainterPath>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/components/ui/control_menu_popup.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

const QColor kTileFill = theme::kGrey800;
const QColor kTileBorder = theme::kGrey600;
constexpr double kTileRadius = 4.0;
constexpr double kPmPadding = 8.0;
constexpr double kPmDefaultFontSize = 13.0;
constexpr double kPmArrowOpacity = 0.70;

}  // namespace

LayoutPopupMenuItem::LayoutPopupMenuItem(ControlEnvironmentPtr environment,
                                         std::shared_ptr<const PopupMenuComponent> component, QGraphicsItem* parent)
    : RuntimeControlItem(environment, component ? QSizeF(component->width, component->height) : QSizeF(), parent),
      m_logic(new PopupMenuLogic(environment ? PopupMenuInputs::from(*environment, component) : PopupMenuInputs{},
                                 this)) {
  connect(m_logic, &PopupMenuLogic::outcome, this, [this](bool ok) { showFeedback(ok); });
}

void LayoutPopupMenuItem::handleTap() {
  startDetached(m_logic->tap(menuOpenerFor(this)), QStringLiteral("LayoutPopupMenu tap"));
}

void LayoutPopupMenuItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  const auto& c = m_logic->inputs().component;
  if (box.isEmpty() || !c) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QColor fill = c->backgroundColor ? toQColor(*c->backgroundColor) : kTileFill;
  std::optional<QColor> explicitText;
  if (c->textColor) explicitText = toQColor(*c->textColor);
  const QColor text = resolvedLabelColor(fill, explicitText);
  const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
  painter->setPen(QPen(kTileBorder, 1));
  painter->setBrush(fill);
  painter->drawRoundedRect(inner, kTileRadius, kTileRadius);
  QPainterPath clip;
  clip.addRoundedRect(inner, kTileRadius, kTileRadius);
  painter->setClipPath(clip);

  const double fontSize = c->fontSize.value_or(kPmDefaultFontSize);
  const QRectF row = box.adjusted(kPmPadding, 0, -kPmPadding, 0);
  double textRight = row.right();
  if (m_logic->showsArrow()) {
    const double arrow = std::min(fontSize + 8.0, row.height());
    const QRectF arrowBox(row.right() - arrow, row.center().y() - arrow / 2, arrow, arrow);
    paintLayoutIcon(*painter, arrowBox, LayoutIcon::arrowDropDown, theme::withOpacity(text, kPmArrowOpacity), arrow);
    textRight = arrowBox.left();
  }
  OutlinedLabel label;
  label.text = m_logic->tileText();
  label.style = buildLabelTextStyle(c->bold, text, fontSize, c->italic, c->underline);
  label.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  label.outline = c->labelOutline;
  if (c->labelOutlineColor) label.outlineColor = toQColor(*c->labelOutlineColor);
  paintOutlinedLabelText(*painter, QRectF(row.left(), row.top(), std::max(0.0, textRight - row.left()), row.height()),
                         label);
  painter->restore();
}

}  // namespace brelo::kx7
