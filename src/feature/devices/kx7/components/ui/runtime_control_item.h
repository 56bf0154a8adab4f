#pragma once
// The base of every runtime control on a layout page's scene: one item per
// component, sized to the component's box and painting itself in item
// coordinates (0, 0, width, height); the host item places it. It keeps the
// page's environment, redraws when a watched variable changes, turns a
// press-and-release inside its box into a tap (never in edit mode), and
// leaves the green or grey feedback frame over itself.
#include <QGraphicsObject>
#include <QMetaObject>
#include <QPointer>
#include <QSizeF>
#include <QVector>

#include "feature/devices/kx7/components/control_environment.h"

namespace brelo::kx7 {

class RuntimeControlItem;

// Hears of every redraw and every change of place, stacking or visibility of
// the controls on its scene (the page keeps a picture of its still controls).
// `control` is null for a change of a control's host.
class ControlChangeListener {
 public:
  virtual void controlChanged(RuntimeControlItem* control, bool redrawOnly) = 0;

 protected:
  ~ControlChangeListener() = default;
};

// Whether an item change alters what the page shows (place, stacking,
// visibility, look), so the page's picture of its still controls is stale.
bool changeShowsOnPage(QGraphicsItem::GraphicsItemChange change);

class RuntimeControlItem : public QGraphicsObject {
  Q_OBJECT
 public:
  RuntimeControlItem(ControlEnvironmentPtr environment, QSizeF size, QGraphicsItem* parent = nullptr);
  ~RuntimeControlItem() override;

  QRectF boundingRect() const override;
  // The component's box (0, 0, width, height); a control that paints past
  // it (a glow) has a larger bounding rectangle, but taps and menus keep to
  // the box.
  QRectF box() const { return QRectF(QPointF(0, 0), m_size); }
  QSizeF size() const { return m_size; }
  void setSize(QSizeF size);

  const ControlEnvironment& environment() const { return *m_environment; }
  const ControlEnvironmentPtr& environmentPtr() const { return m_environment; }
  bool isEditMode() const { return m_environment->isEditMode; }
  // On a scene that some view shows: feedback and menus can be placed.
  bool isMounted() const;

  // Frames the control green (success) or grey for 2500 ms, when the
  // layout asks for feedback and the control is on screen.
  void showFeedback(bool success);
  // The control's box in the coordinates of its top-level window (the
  // anchor of feedback frames and menus); empty when it is not on screen.
  QRectF windowRect() const;
  // The top-level window that shows the control, or none.
  QWidget* window() const;

  // A press is held on the control (it draws its pressed look).
  bool isHeld() const { return m_pressed; }
  // Drives a tap from code (tests, keyboard); ignored in edit mode.
  void tap();

  // Redraws the control and tells the scene's listener. Hides
  // QGraphicsItem::update, so every redraw a control asks for passes here.
  void update(const QRectF& rect = QRectF());
  // The control changes on its own or under the pointer (a held press, a
  // drag, a running stream): the page paints it over its picture of the
  // still controls instead of inside it.
  virtual bool isLive() const { return m_pressed; }
  // The page's picture holds this control: the scene skips the item and the
  // page paints it when the picture is drawn again.
  bool isPaintedByPage() const { return m_paintedByPage; }
  void setPaintedByPage(bool on);
  // Whether the item draws anything itself (its children may).
  bool hasOwnContents() const { return m_paintedByPage ? !m_hadNoContents : !flags().testFlag(ItemHasNoContents); }

 protected:
  // Redraws on every change of `variable` until unwatched or destroyed.
  void watchVariable(const LayoutVariablePtr& variable);
  void unwatchVariables();
  // Called on a watched variable's change; redraws by default.
  virtual void onVariableChanged();
  // A press released inside the box. Default: nothing.
  virtual void handleTap();
  // Whether the control takes presses at all (default: not in edit mode).
  virtual bool acceptsTaps() const;

  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

 private:
  void notifyScene(bool redrawOnly);

  ControlEnvironmentPtr m_environment;
  QSizeF m_size;
  QVector<QMetaObject::Connection> m_variableConnections;
  bool m_pressed = false;
  bool m_paintedByPage = false;
  bool m_hadNoContents = false;
};

}  // namespace brelo::kx7
