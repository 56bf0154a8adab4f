#pragma once
// Builds the control of one component of the shown page, in run form or
// (with the environment's edit flag) in its edit form, and places it on a
// host item at the component's box. Types whose control does not exist
// draw a labelled outline so the page still shows where they are.
#include <functional>

#include <QGraphicsObject>
#include <QHash>
#include <QString>

#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

using ControlMaker = std::function<RuntimeControlItem*(const ControlEnvironmentPtr& environment,
                                                       const ComponentPtr& component,
                                                       const QList<ComponentPtr>& pageComponents)>;

class RuntimeControlBuilder {
 public:
  // The control of `component`; never null (unknown types get the outline).
  static RuntimeControlItem* build(const ControlEnvironmentPtr& environment, const ComponentPtr& component,
                                   const QList<ComponentPtr>& pageComponents);
  static bool hasControlFor(const QString& type);

 private:
  static const QHash<QString, ControlMaker>& makers();
};

// The tile of a component without a control: "Broken: <type>" on a
// translucent deep-orange tile for a component that could not be read,
// "Unknown component: <type>" on a light grey one for a type the app does
// not know, and the notice of a radio group without options.
class ComponentNoticeItem : public RuntimeControlItem {
 public:
  enum class Kind { broken, unknown, emptyRadio };
  ComponentNoticeItem(ControlEnvironmentPtr environment, ComponentPtr component, Kind kind,
                      QGraphicsItem* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  QString text() const;
  Kind kind() const { return m_kind; }

 protected:
  // A broken tile gives the touch feedback and does nothing else.
  bool acceptsTaps() const override { return m_kind == Kind::broken && !isEditMode(); }

 private:
  ComponentPtr m_component;
  Kind m_kind;
};

// The options of a radio group: one button per option, side by side or
// stacked, each writing its value to the group's variable.
class RadioGroupItem : public RuntimeControlItem {
 public:
  RadioGroupItem(const ControlEnvironmentPtr& environment, const ComponentPtr& component,
                 QGraphicsItem* parent = nullptr);
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
  QList<RuntimeControlItem*> options() const { return m_options; }

 private:
  QList<RuntimeControlItem*> m_options;
};

// One component's place on the page: positioned at its x and y, holding
// its control. The canvas moves a host without rebuilding its control.
class ComponentHostItem : public QGraphicsObject {
 public:
  ComponentHostItem(ComponentPtr component, RuntimeControlItem* control, QGraphicsItem* parent = nullptr);
  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

  const ComponentPtr& component() const { return m_component; }
  RuntimeControlItem* control() const { return m_control; }
  // Follows the component's stored box (geometry changes).
  void syncGeometry();
  // Replaces the control (content changes).
  void setControl(RuntimeControlItem* control);

 protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

 private:
  ComponentPtr m_component;
  RuntimeControlItem* m_control = nullptr;
};

}  // namespace brelo::kx7
