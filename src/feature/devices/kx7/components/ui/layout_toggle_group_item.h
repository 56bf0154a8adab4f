#pragma once
// The run-mode control of a toggle-group component: a joined row of
// segments, one shown selected; in edit mode the row is inert.
#include <memory>

#include <QList>
#include <QRectF>

#include "feature/devices/kx7/components/toggle_group_logic.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

class LayoutToggleGroupItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutToggleGroupItem(ControlEnvironmentPtr environment, std::shared_ptr<const ToggleGroupComponent> component,
                        QGraphicsItem* parent = nullptr);
  ~LayoutToggleGroupItem() override;

  ToggleGroupLogic& logic() const { return *m_logic; }
  // Each segment's box in item coordinates: the row at its natural size,
  // scaled down (never up) to fit and centred.
  QList<QRectF> segmentRects() const;
  // The segment under `pos`, or -1.
  int segmentAt(QPointF pos) const;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  double rowScale(double naturalWidth, double naturalHeight) const;

  std::unique_ptr<ToggleGroupLogic> m_logic;
  int m_pressedSegment = -1;
};

}  // namespace brelo::kx7
