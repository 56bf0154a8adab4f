#pragma once
// The run page's picture of its still controls: one opaque image of the
// viewport (the view's background and every control that is not live),
// drawn again only after something on the page changed or the view moved,
// zoomed, resized or changed its pixel ratio. A repaint of the page is then
// one blit plus the live controls, which the scene paints over it as usual.
// The controls inside the picture keep their items (presses, hit tests);
// only their drawing moves here.
#include <functional>

#include <QBrush>
#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QTransform>

class QGraphicsView;

namespace brelo::kx7 {

class ComponentHostItem;

class PagePaintLayer : public QGraphicsItem {
 public:
  // `hosts` gives the page's component hosts, bottom first.
  explicit PagePaintLayer(std::function<QList<ComponentHostItem*>()> hosts);

  QRectF boundingRect() const override { return m_area; }
  // Never the target of a press or a hit test.
  QPainterPath shape() const override { return {}; }
  bool contains(const QPointF&) const override { return false; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // The scene area the layer answers for (the scene's rectangle).
  void setArea(const QRectF& area);
  // Something on the page changed: the picture is drawn again on the next paint.
  void invalidate();
  bool isStale() const { return m_stale; }
  // Off while the view moves or zooms: every control then paints itself
  // from its own cache, as a picture of a moving view would be drawn anew
  // on every frame.
  void setSuspended(bool on);
  bool isSuspended() const { return m_suspended; }
  // The next paint of `view` over `exposedSceneRect` (in scene units, on
  // `painter`) blits the picture over all of it: the layer is shown and not
  // suspended, its area meets the exposed part, the painter draws onto the
  // viewport itself and the picture's background is opaque. The view need
  // not fill its background under it then.
  bool coversExposed(const QGraphicsView& view, const QPainter& painter, const QRectF& exposedSceneRect) const;
  // How often the picture was drawn (for checks that a repaint reused it).
  int buildCount() const { return m_builds; }

 private:
  // Which controls the picture holds: not live, and not above a live one
  // they overlap (that one is painted later, over the picture).
  void sortControls();
  void paintStillControls(QPainter& painter, const QTransform& view, const QRectF& deviceArea, QWidget* widget);
  QBrush backgroundOf(const QWidget* widget) const;

  std::function<QList<ComponentHostItem*>()> m_hosts;
  QRectF m_area;
  QImage m_picture;
  QTransform m_pictureView;
  QBrush m_pictureBackground;
  bool m_stale = true;
  bool m_sorted = false;
  bool m_suspended = false;
  int m_builds = 0;
};

}  // namespace brelo::kx7
