#pragma once
// A one-page layout with an edit-mode controller, the view transformation and
// the gesture state machine, recording what the canvas would be told.
#include <memory>

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/canvas_gestures.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7::gesture_test {

class GestureCanvasTest : public ::testing::Test {
 protected:
  GestureCanvasTest()
      : layout(std::make_unique<LayoutModel>(
            QStringLiteral("1"), std::nullopt, 1920, 1080,
            makeRecordList<OperationPage>({std::make_shared<OperationPage>(QStringLiteral("p1"), QStringLiteral("P"))}),
            false)),
        gestures(edit, panZoom, makeHooks()) {
    gestures.setLayout(layout.get());
    edit.setEditMode(true);
    DebugLog::clearRecent();
  }
  ~GestureCanvasTest() override { CanvasDropPointer::instance().clear(); }

  CanvasGestures::Hooks makeHooks() {
    CanvasGestures::Hooks h;
    h.onComponentsGeometryCommitted = [this](const QList<ComponentPtr>& list) { commits.append(list); };
    h.onComponentUpdated = [this](const ComponentPtr& c) { updated.append(c); };
    h.rebuild = [this] { ++rebuilds; };
    h.componentGeometryChanged = [this](const QString& id) { geometryNotices.append(id); };
    h.isMounted = [this] { return mounted; };
    h.wheelZoomEnabled = [this] { return wheelZoom; };
    return h;
  }

  QList<ComponentPtr>& page() { return layout->pages->first()->components; }

  template <typename T>
  std::shared_ptr<T> add(std::shared_ptr<T> c, qint64 z = 0) {
    c->zIndex = z;
    page().append(c);
    return c;
  }
  std::shared_ptr<ButtonComponent> button(const QString& id, double x, double y, double w = 100, double h = 50,
                                          qint64 z = 0) {
    return add(std::make_shared<ButtonComponent>(id, id, x, y, w, h), z);
  }
  std::shared_ptr<ImageComponent> image(const QString& id, double x, double y, double w, double h, bool locked) {
    return add(std::make_shared<ImageComponent>(id, x, y, w, h, QString(), locked));
  }
  std::shared_ptr<RadioGroupComponent> radio(const QString& id, double x, double y) {
    return add(std::make_shared<RadioGroupComponent>(id, x, y, 100, 80, QStringList{"a", "b"}, QString()));
  }
  ButtonGroupPtr group(const QString& id, const QStringList& members) {
    auto g = std::make_shared<ButtonGroup>(id, id, std::make_shared<QStringList>(members), QString(),
                                           std::make_shared<IndexMappingList>(), std::make_shared<IndexMappingList>(),
                                           Protocol::tcp, std::nullopt);
    layout->addGroup(g);
    return g;
  }

  // Pointer events in view coordinates.
  void press(QPointF p) { gestures.pointerDown({p}); }
  void move(QPointF p) { gestures.pointerMove({p}); }
  void release(QPointF p = {}) { gestures.pointerUp({p}); }
  void tap(QPointF p) {
    press(p);
    release(p);
  }
  void drag(QPointF from, QPointF to) {
    press(from);
    move(to);
    release(to);
  }
  QStringList selected() const { return edit.selectedComponentIds(); }

  EditModeController edit;
  PanZoomController panZoom;
  std::unique_ptr<LayoutModel> layout;
  CanvasGestures gestures;
  QList<QList<ComponentPtr>> commits;
  QList<ComponentPtr> updated;
  QStringList geometryNotices;
  int rebuilds = 0;
  bool mounted = true;
  bool wheelZoom = false;
};

inline QStringList idsOf(const QList<ComponentPtr>& list) {
  QStringList ids;
  for (const auto& c : list) ids.append(c->id);
  return ids;
}

}  // namespace brelo::kx7::gesture_test
