#include "feature/devices/kx7/components/ui/layout_dropdown_item.h"

#include <QPainter>
#include <QPainterPath>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/components/label_color.h"
#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/components/ui/control_menu_popup.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

constexpr double kDdTextPadding = 12.0;
constexpr double kDdArrowSize = 24.0;
constexpr double kDdDisabledOpacity = 0.38;
constexpr double kDefaultCaptionSize = 11.0;
constexpr double kDefaultValueSize = 12.0;

QPainterPath dropdownTileShape(const QRectF& box, ButtonShape shape, double radius) {
  QPainterPath path;
  switch (shape) {
    case ButtonShape::circle: {
      const double d = std::min(box.width(), box.height());
      path.addEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
      break;
    }
    case ButtonShape::roundedRectangle:
      path.addRoundedRect(box, radius, radius);
      break;
    case ButtonShape::square:
    case ButtonShape::rectangle:
      path.addRect(box);
      break;
  }
  return path;
}

}  // namespace

DropdownControlItem::DropdownControlItem(ControlEnvironmentPtr environment, QSizeF size, DropdownInputs&& inputs,
                                         const char* what, QGraphicsItem* parent)
    : RuntimeControlItem(environment, size, parent), m_logic(new DropdownLogic(std::move(inputs), this)), m_what(what) {
  watchVariable(m_logic->inputs().variable);
  connect(m_logic, &DropdownLogic::outcome, this, [this](bool ok) { showFeedback(ok); });
}

void DropdownControlItem::handleTap() {
  startDetached(m_logic->open(menuOpenerFor(this)), QString::fromLatin1(m_what));
}

// ---- plain dropdown -------------------------------------------------------------

LayoutDropdownItem::LayoutDropdownItem(ControlEnvironmentPtr environment, DropdownInputs inputs,
                                       QGraphicsItem* parent)
    : DropdownControlItem(environment, inputs.plain ? QSizeF(inputs.plain->width, inputs.plain->height) : QSizeF(),
                          std::move(inputs), "LayoutDropdown choice", parent) {}

bool LayoutDropdownItem::acceptsTaps() const { return !isEditMode() && logic()->listView().enabled; }

void LayoutDropdownItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  if (box.isEmpty()) return;
  const DropdownLogic::ListView view = logic()->listView();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRect(box);
  painter->setClipPath(clip);
  painter->fillRect(box, theme::kPrimaryContainer);
  QColor text = theme::kOnPrimaryContainer;
  if (!view.enabled) text = theme::withOpacity(text, kDdDisabledOpacity);
  const double arrow = std::min(kDdArrowSize, box.height());
  const QRectF arrowBox(box.right() - arrow - kDdTextPadding / 2, box.center().y() - arrow / 2, arrow, arrow);
  OutlinedLabel label;
  label.text = view.shownText();
  label.style = buildLabelTextStyle(false, text, double(theme::kBodyLarge), false, false);
  label.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  paintOutlinedLabelText(*painter, QRectF(box.left() + kDdTextPadding, box.top(),
                                          std::max(0.0, arrowBox.left() - box.left() - kDdTextPadding), box.height()),
                         label);
  paintLayoutIcon(*painter, arrowBox, LayoutIcon::arrowDropDown, text, arrow);
  painter->restore();
}

// ---- dropdown with label -------------------------------------------------------

LayoutDropdownWithLabelItem::LayoutDropdownWithLabelItem(ControlEnvironmentPtr environment, DropdownInputs inputs,
                                                         QGraphicsItem* parent)
    : DropdownControlItem(environment,
                          inputs.labelled ? QSizeF(inputs.labelled->width, inputs.labelled->height) : QSizeF(),
                          std::move(inputs), "LayoutDropdownWithLabel choice", parent) {}

bool LayoutDropdownWithLabelItem::acceptsTaps() const { return !isEditMode() && !logic()->inputs().isEditMode; }

void LayoutDropdownWithLabelItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  const auto& c = logic()->inputs().labelled;
  if (box.isEmpty() || !c) return;
  const DropdownLogic::TileView view = logic()->tileView();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = dropdownTileShape(box, c->shape, c->borderRadius);
  painter->setClipPath(shape);
  painter->fillPath(shape, c->backgroundColor ? toQColor(*c->backgroundColor) : toQColor(kButtonDefaultFill));
  const QColor captionColor = c->labelColor ? toQColor(*c->labelColor) : QColor(Qt::white);
  const QColor valueColor = c->valueColor ? toQColor(*c->valueColor) : QColor(Qt::white);
  std::optional<QColor> outlineColor;
  if (c->labelOutlineColor) outlineColor = toQColor(*c->labelOutlineColor);
  const double half = box.height() / 2;
  OutlinedLabel caption;
  caption.text = view.caption;
  caption.style = buildLabelTextStyle(c->bold, captionColor, c->fontSize.value_or(kDefaultCaptionSize), c->italic,
                                      c->underline, 1.0);
  caption.outline = c->labelOutline;
  caption.outlineColor = outlineColor;
  OutlinedLabel value = caption;
  value.text = view.valueLine;
  value.style = buildLabelTextStyle(c->bold, valueColor, c->fontSize.value_or(kDefaultValueSize), c->italic,
                                    c->underline, 1.0);
  paintOutlinedLabelText(*painter, QRectF(box.left(), box.top(), box.width(), half), caption);
  paintOutlinedLabelText(*painter, QRectF(box.left(), box.top() + half, box.width(), half), value);
  painter->restore();
}

}  // namespace brelo::kx7
