#include "feature/devices/kx7/components/ui/layout_page_jump_item.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/components/ui/control_menu_popup.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

const QColor kDropdownFill = theme::kGrey800;
const QColor kDropdownBorder = theme::kGrey600;
constexpr double kDropdownRadius = 4.0;
constexpr double kPjPadding = 8.0;
constexpr double kPjLabelSize = 10.0;
constexpr double kPjLabelOpacity = 0.70;
constexpr double kPjEntrySize = 12.0;
constexpr double kPjHintOpacity = 0.54;
constexpr double kPjArrowSize = 20.0;

ButtonSurfaceLook pageJumpButtonLook(const PageJumpButtonComponent& c) {
  return buttonLookOf(c);
}

}  // namespace

// ---- button ---------------------------------------------------------------------

LayoutPageJumpButtonItem::LayoutPageJumpButtonItem(ControlEnvironmentPtr environment,
                                                   std::shared_ptr<const PageJumpButtonComponent> component,
                                                   QGraphicsItem* parent)
    : RuntimeControlItem(environment, component ? QSizeF(component->width, component->height) : QSizeF(), parent),
      m_logic(new PageJumpButtonLogic(std::move(component),
                                      environment ? PageJumpInputs::from(*environment) : PageJumpInputs{}, this)) {
  connect(m_logic, &PageJumpButtonLogic::outcome, this, [this](bool ok) { showFeedback(ok); });
}

void LayoutPageJumpButtonItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  ButtonSurfaceLook look = pageJumpButtonLook(m_logic->component());
  look.pressed = isHeld();
  paintButtonSurface(*painter, boundingRect(), look);
}



void LayoutPageJumpButtonItem::handleTap() {
  startDetached(m_logic->press(), QStringLiteral("LayoutPageJumpButton press"));
}

// ---- dropdown -------------------------------------------------------------------

LayoutPageJumpDropdownItem::LayoutPageJumpDropdownItem(ControlEnvironmentPtr environment,
                                                       std::shared_ptr<const PageJumpDropdownComponent> component,
                                                       QGraphicsItem* parent)
    : RuntimeControlItem(environment, component ? QSizeF(component->width, component->height) : QSizeF(), parent),
      m_logic(new PageJumpDropdownLogic(std::move(component),
                                        environment ? PageJumpInputs::from(*environment) : PageJumpInputs{}, this)) {
  connect(m_logic, &PageJumpDropdownLogic::outcome, this, [this](bool ok) { showFeedback(ok); });
  connect(m_logic, &PageJumpDropdownLogic::changed, this, [this] { update(); });
}

bool LayoutPageJumpDropdownItem::acceptsTaps() const { return !isEditMode() && m_logic->acceptsChoices(); }

void LayoutPageJumpDropdownItem::handleTap() {
  startDetached(m_logic->open(menuOpenerFor(this)), QStringLiteral("LayoutPageJumpDropdown choice"));
}

void LayoutPageJumpDropdownItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  if (box.isEmpty()) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
  painter->setPen(QPen(kDropdownBorder, 1));
  painter->setBrush(kDropdownFill);
  painter->drawRoundedRect(inner, kDropdownRadius, kDropdownRadius);
  QPainterPath clip;
  clip.addRoundedRect(inner, kDropdownRadius, kDropdownRadius);
  painter->setClipPath(clip);

  const PageJumpDropdownComponent& c = m_logic->component();
  const QRectF content = box.adjusted(kPjPadding, 0, -kPjPadding, 0);
  QRectF row = content;
  if (c.label && !c.label->isEmpty()) {
    const double half = content.height() / 2;
    OutlinedLabel label;
    label.text = *c.label;
    label.style = buildLabelTextStyle(false, theme::withOpacity(Qt::white, kPjLabelOpacity), kPjLabelSize, false, false);
    label.alignment = Qt::AlignLeft | Qt::AlignBottom;
    paintOutlinedLabelText(*painter, QRectF(content.left(), content.top(), content.width(), half), label);
    row = QRectF(content.left(), content.top() + half, content.width(), half);
  }
  const std::optional<QString> shown = m_logic->shownPageId();
  OutlinedLabel entry;
  entry.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  if (shown) {
    for (const auto& e : m_logic->entries())
      if (e.pageId == *shown) entry.text = e.name;
    entry.style = buildLabelTextStyle(false, Qt::white, kPjEntrySize, false, false);
  } else {
    entry.text = m_logic->placeholderText();
    entry.style = buildLabelTextStyle(false, theme::withOpacity(Qt::white, kPjHintOpacity), kPjEntrySize, false, false);
  }
  const double arrow = std::min(kPjArrowSize, row.height());
  const QRectF arrowBox(row.right() - arrow, row.center().y() - arrow / 2, arrow, arrow);
  paintOutlinedLabelText(*painter, QRectF(row.left(), row.top(), std::max(0.0, arrowBox.left() - row.left()),
                                          row.height()),
                         entry);
  const QColor arrowColor = m_logic->acceptsChoices() ? QColor(Qt::white) : theme::withOpacity(Qt::white, kPjHintOpacity);
  paintLayoutIcon(*painter, arrowBox, LayoutIcon::arrowDropDown, arrowColor, arrow);
  painter->restore();
}

}  // namespace brelo::kx7
