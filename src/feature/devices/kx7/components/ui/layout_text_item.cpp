#include "feature/devices/kx7/components/ui/layout_text_item.h"

#include <cmath>

#include <QPainter>

#include "feature/devices/kx7/components/ui/button_surface.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

constexpr double kTextBorderOpacity = 0.9;
constexpr double kTextBorderWidth = 1.0;
constexpr double kTextEditFillOpacity = 0.15;

}  // namespace

LayoutTextItem::LayoutTextItem(ControlEnvironmentPtr environment, std::shared_ptr<const TextComponent> component,
                               QGraphicsItem* parent)
    : RuntimeControlItem(environment, QSizeF(textControlWidth(*component), textControlHeight(*component)), parent),
      m_component(std::move(component)) {
  setAcceptedMouseButtons(Qt::NoButton);
  if (m_component->variableId && !m_component->variableId->isEmpty())
    m_variable = environment->variable(m_component->variableId);
  watchVariable(m_variable);
}

QRectF LayoutTextItem::boundingRect() const {
  const QSizeF s = size();
  return QRectF(0, 0, s.width() > 0 ? s.width() : kTextFallbackWidth, s.height() > 0 ? s.height() : kTextFallbackHeight);
}

QString LayoutTextItem::shownText() const { return textControlShownText(*m_component, m_variable); }

QFont LayoutTextItem::font() const {
  // Not inherited from the page: the component's own style only.
  QFont f = theme::font(theme::kBodyMedium);
  f.setPixelSize(std::max(1, int(std::lround(textControlFontSize(*m_component)))));
  f.setWeight(m_component->bold ? QFont::Bold : QFont::Normal);
  f.setItalic(m_component->italic);
  f.setUnderline(m_component->underline);
  f.setStrikeOut(m_component->strikethrough);
  return f;
}

void LayoutTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  const TextComponent& c = *m_component;
  painter->save();
  if (c.backgroundColor) painter->fillRect(box, toQColor(*c.backgroundColor));
  else if (isEditMode()) painter->fillRect(box, theme::withOpacity(Qt::black, kTextEditFillOpacity));
  const QColor border = c.borderColor ? toQColor(*c.borderColor) : theme::withOpacity(theme::kGrey, kTextBorderOpacity);
  painter->setPen(QPen(border, kTextBorderWidth));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
  int align = Qt::AlignVCenter | Qt::TextWordWrap;
  switch (textControlAlignment(c)) {
    case TextControlAlignment::center: align |= Qt::AlignHCenter; break;
    case TextControlAlignment::right: align |= Qt::AlignRight; break;
    case TextControlAlignment::left: align |= Qt::AlignLeft; break;
  }
  // The text sits inside the border, as a bordered box lays out its content.
  const QRectF inner = box.adjusted(kTextBorderWidth, kTextBorderWidth, -kTextBorderWidth, -kTextBorderWidth);
  painter->setClipRect(inner);
  painter->setFont(font());
  painter->setPen(c.color ? toQColor(*c.color) : QColor(Qt::white));
  painter->drawText(inner, align, shownText());
  painter->restore();
}

}  // namespace brelo::kx7
