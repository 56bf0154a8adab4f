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

#include "feature/devices/kx-7/components/control_environment.h"

namespace brelo::kx7 {

class RuntimeControlItem : public QGraphicsObject {
  Q_OBJECT
 public:
  RuntimeControlItem(ControlEnvironmentPtr environment, QSizeF size, QGraphicsItem* parent = nullptr);
  ~RuntimeControlItem() override;

  QRectF boundingRect() const override;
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

 private:
  ControlEnvironmentPtr m_environment;
  QSizeF m_size;
  QVector<QMetaObject::Connection> m_variableConnections;
  bool m_pressed = false;
};

}  // namespace brelo::kx7
