#pragma once
// The run-mode control of a slider component: an optional label and value
// text over a track with a thumb; dragging or tapping sets the value. Upright
// when the component is vertical (minimum at the bottom). Inert in edit mode.
#include <memory>

#include <QRectF>

#include "feature/devices/kx7/components/slider_control_logic.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

class LayoutSliderItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutSliderItem(ControlEnvironmentPtr environment, std::shared_ptr<const SliderComponent> component,
                   QGraphicsItem* parent = nullptr);
  ~LayoutSliderItem() override;

  SliderControlLogic& logic() const { return *m_logic; }
  // Where the track runs, in item coordinates: from its minimum end to its
  // maximum end (left to right, or bottom to top when vertical).
  QPointF trackStart() const;
  QPointF trackEnd() const;
  bool isDragging() const { return m_dragging; }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  bool isLive() const override { return m_dragging || RuntimeControlItem::isLive(); }

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  bool sceneEvent(QEvent* event) override;

 private:
  // The slider's area below the label and value text.
  QRectF sliderArea() const;
  double trackAt(QPointF pos) const;

  std::unique_ptr<SliderControlLogic> m_logic;
  bool m_dragging = false;
  double m_dragTrack = 0.0;
};

}  // namespace brelo::kx7
