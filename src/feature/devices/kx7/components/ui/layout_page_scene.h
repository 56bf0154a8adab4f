#pragma once
// The scene of one layout page: one host per component at its stored box,
// stacked by zIndex (page order among equals), each holding the control the
// builder makes. Items are not indexed: pages are small and controls move
// while they are edited.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QSet>

#include "feature/devices/kx7/components/ui/page_paint_layer.h"
#include "feature/devices/kx7/components/ui/runtime_control_builder.h"

namespace brelo::kx7 {

// In run mode the still controls are drawn as one picture (PagePaintLayer)
// that any change of a control, its host or the page draws again.
class LayoutPageScene : public QGraphicsScene, public ControlChangeListener {
  Q_OBJECT
 public:
  LayoutPageScene(ControlEnvironmentPtr environment, QList<ComponentPtr> components, QObject* parent = nullptr);
  ~LayoutPageScene() override;

  // The view settings a layout page is drawn with: no frame, items keep
  // their own painter state, the whole viewport redrawn on a change (cheap
  // with cached controls, and no region bookkeeping on every update).
  static void configureView(QGraphicsView& view);

  const QList<ComponentPtr>& components() const { return m_components; }
  ComponentHostItem* host(const QString& componentId) const { return m_hosts.value(componentId); }
  // Keeps controls only for these ids (and builds the missing ones); the
  // others are dropped until they come near the view again.
  void setMounted(const QSet<QString>& componentIds);
  bool isMounted(const QString& componentId) const { return m_hosts.contains(componentId); }
  // The page's component list changed (added, removed, reordered, new
  // zIndex): hosts of ids still on the page keep their controls.
  void syncComponents(const QList<ComponentPtr>& components);
  // A component's box changed: moves its host, keeps its control.
  void syncGeometry(const QString& componentId);
  // A component's content changed: rebuilds only its control.
  void rebuildControl(const QString& componentId);

  // The picture of the still controls (run mode only, else null).
  PagePaintLayer* pageLayer() const { return m_layer; }
  // Something the picture cannot see changed (the look of the page).
  void invalidatePageLayer();
  void controlChanged(RuntimeControlItem* control, bool redrawOnly) override;
  // The hosts, bottom first.
  QList<ComponentHostItem*> hostsByZ() const;

 protected:
  bool event(QEvent* event) override;

 private:
  ControlEnvironmentPtr m_environment;
  QList<ComponentPtr> m_components;
  void mount(const ComponentPtr& component);
  void restack();

  QHash<QString, ComponentHostItem*> m_hosts;
  QHash<QString, qreal> m_z;               // stacking place by id
  QHash<QString, ComponentPtr> m_byId;     // the first component of each id
  PagePaintLayer* m_layer = nullptr;
};

}  // namespace brelo::kx7
