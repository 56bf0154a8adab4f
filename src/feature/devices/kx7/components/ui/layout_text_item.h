#pragma once
// A text component on a layout page: its own text, or the bound variable's
// value, redrawn on each change. No interaction of its own.
#include <memory>

#include "feature/devices/kx7/components/text_control_logic.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

class LayoutTextItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutTextItem(ControlEnvironmentPtr environment, std::shared_ptr<const TextComponent> component,
                 QGraphicsItem* parent = nullptr);

  QString shownText() const;
  QFont font() const;
  // The box: a width or height that is not above 0 gets the default one.
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  bool acceptsTaps() const override { return false; }

 private:
  std::shared_ptr<const TextComponent> m_component;
  LayoutVariablePtr m_variable;
};

}  // namespace brelo::kx7
