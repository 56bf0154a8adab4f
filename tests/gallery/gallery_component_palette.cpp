// The component palette in its left side panel, the presets section open;
// and the palette beside the edit canvas while a button is dragged over it.
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "common/json.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/component_presets.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/editor/ui/layout_editor_sidebar.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "gallery/gallery.h"
#include "widgets/theme.h"

namespace brelo::test::gallery {
namespace gallery_component_palette {

namespace {

using namespace brelo::kx7;

// The palette docked at the left in the editor's collapsible side panel.
QWidget* paletteSidebar(ComponentPaletteView* palette, QWidget* parent) {
  LayoutEditorCollapsibleSidebar::Options o;
  o.title = QLatin1String(palette_texts::kTitle);
  o.dockedLeft = true;
  o.width = kComponentPaletteWidth;
  o.color = theme::kPrimaryContainer;
  o.child = palette;
  return new LayoutEditorCollapsibleSidebar(o, parent);
}

QWidget* paletteSample() {
  auto* host = new QWidget;
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  ComponentPaletteInputs in;
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  // The eight presets as the editor lists them, each with its own icon.
  auto* palette = new ComponentPaletteView(in, componentPresets(nullptr));
  palette->setPresetsExpanded(true);
  column->addWidget(paletteSidebar(palette, host));
  return host;
}

const Registrar palette({QStringLiteral("layout_component_palette"), QSize(200, 1640), [] { return paletteSample(); },
                         {}});

// A button dragged out of the palette hovers over canvas point (123, 87) at
// scale 1: its ghost, the button as the edit canvas draws it, 100 by 50,
// centred on the snapped point (120, 90), over the "Power" button there.
struct DragGhostSample : QWidget {
  DragGhostSample() {
    CanvasDropPointer::instance().clear();
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(Json::parse(R"({"version":"1.0.0","canvasWidth":600,
      "canvasHeight":400,"pages":[{"id":"p1","name":"Main","canvasWidth":600,"canvasHeight":400,"components":[
        {"type":"button","id":"pwr","text":"Power","x":40,"y":40,"width":120,"height":60}]}]})")).release());
    auto env = ControlEnvironment::forLayout(model);
    env->isEditMode = true;
    env->variableManager = std::make_shared<VariableManager>();
    selection = new EditModeController(this);
    selection->setEditMode(true);
    controller = new PanZoomController(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ComponentPaletteInputs pin;
    pin.layoutModel = model;
    palette = new ComponentPaletteView(pin, {});
    row->addWidget(paletteSidebar(palette, this));
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = controller;
    in.editController = selection;
    in.showGrid = true;
    in.onComponentAdded = [](const ComponentPtr&) {};
    canvas = new LayoutCanvas(in, this);
    row->addWidget(canvas, 1);
  }
  // The drag ends over the palette, where it adds nothing.
  ~DragGhostSample() override {
    if (entry && entry->isDragging()) QTest::mouseRelease(entry, Qt::LeftButton, {}, QPoint(20, entry->height() / 2));
    CanvasDropPointer::instance().clear();
  }
  // A point of the canvas viewport in the entry's coordinates.
  QPoint onCanvas(QPoint p) const { return entry->mapFrom(window(), canvas->viewport()->mapTo(window(), p)); }
  bool settled() {
    if (!windowHandle() || !windowHandle()->isExposed() || !canvas->visibilityPassDone()) return false;
    if (!entry) {
      entry = palette->entry(QStringLiteral("Button"));
      if (!entry) return false;
      controller->setPan(QPointF(20, 20));
      const QPoint start(20, entry->height() / 2);
      QTest::mousePress(entry, Qt::LeftButton, {}, start);
      QTest::mouseMove(entry, start + QPoint(40, 2));  // a horizontal move starts the drag
      QTest::mouseMove(entry, onCanvas(controller->canvasToScreen(QPointF(123, 87)).toPoint()));
    }
    return canvas->paletteGhostItem() != nullptr;
  }
  std::shared_ptr<LayoutModel> model;
  EditModeController* selection = nullptr;
  PanZoomController* controller = nullptr;
  ComponentPaletteView* palette = nullptr;
  LayoutCanvas* canvas = nullptr;
  PaletteEntryWidget* entry = nullptr;
};

const Registrar dragGhost({QStringLiteral("layout_palette_drag_ghost"), QSize(760, 420),
                           [] { return new DragGhostSample; },
                           [](QWidget* w) { return static_cast<DragGhostSample*>(w)->settled(); }});

}  // namespace
}  // namespace gallery_component_palette
}  // namespace brelo::test::gallery
