// Samples of a control-panel layout page: run mode with its controls, and
// edit mode with the grid, the rulers, a device frame and the bottom bar.
#include <QGraphicsView>
#include <QVBoxLayout>
#include <QWidget>

#include "common/json.h"
#include "feature/devices/kx7/components/ui/control_menu_popup.h"
#include "feature/devices/kx7/components/ui/layout_dropdown_item.h"
#include "feature/devices/kx7/editor/component_presets.h"
#include "feature/devices/kx7/components/ui/layout_popup_menu_item.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/editor/layout_editor_toast.h"
#include "feature/devices/kx7/editor/ui/layout_editor_toast_overlay.h"
#include "feature/devices/kx7/editor/selection_toolbar_logic.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/editor/ui/layout_selection_toolbar.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_layout_canvas {

namespace {

using namespace brelo::kx7;

Json meetingRoom() {
  return Json::parse(R"({"version":"1.0.0","name":"Meeting Room","canvasWidth":900,"canvasHeight":560,
    "variables":[{"id":"src","name":"Source","type":"string","value":"1"},
                 {"id":"mode","name":"Mode","type":"string","value":"Video"}],
    "commands":[{"id":"pwr","name":"Power","type":"custom","protocol":"tcp","payload":"PWR","target":"127.0.0.1","port":23}],
    "buttonGroups":[{"id":"g","name":"Sources","componentIds":["s0","s1","s2","s3"],"commandTemplate":"IN{{i}}",
       "sharedVariableId":"src","indexMappings":[{"placeholderName":"i","indexName":"index","indexValue":0}]}],
    "metadata":{"canvasGuides":{"showRuler":true,"deviceIds":["ipad_mini"]}},
    "pages":[{"id":"p1","name":"Main","canvasWidth":900,"canvasHeight":560,"components":[
      {"type":"button","id":"pwr","text":"Power","x":40,"y":40,"width":160,"height":64,"commandId":"pwr",
       "backgroundColor":4293212469,"shape":"roundedRectangle","borderRadius":12,"bold":true,"fontSize":18},
      {"type":"button","id":"s0","text":"Laptop","x":40,"y":140,"width":140,"height":56},
      {"type":"button","id":"s1","text":"Camera","x":190,"y":140,"width":140,"height":56},
      {"type":"button","id":"s2","text":"Signage","x":340,"y":140,"width":140,"height":56},
      {"type":"button","id":"s3","text":"Wireless","x":490,"y":140,"width":140,"height":56},
      {"type":"button","id":"mute","text":"Mute","x":660,"y":40,"width":90,"height":90,"shape":"circle",
       "backgroundColor":4294198070,"labelOutline":true},
      {"type":"radioGroup","id":"r","x":40,"y":230,"width":440,"height":48,"options":["Video","Presentation","Audio"],
       "optionValues":["Video","Presentation","Audio"],"variableId":"mode","backgroundColor":4282339765},
      {"type":"slider","id":"vol","x":40,"y":310,"width":440,"height":48},
      {"type":"text","id":"t","text":"Volume","x":500,"y":310,"width":160,"height":48}
    ]}]})");
}

// The other control types at run time, each with its own look.
Json controlsRoom() {
  return Json::parse(R"({"version":"1.0.0","name":"Controls","canvasWidth":900,"canvasHeight":560,
    "variables":[{"id":"scene","name":"Scene","type":"string","value":"B"}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":900,"canvasHeight":560,"components":[
      {"type":"toggleButton","id":"tb","x":40,"y":40,"width":160,"height":56,"stateLabels":["Muted","Live"],
       "stateValues":["0","1"]},
      {"type":"toggleButton","id":"hold","x":660,"y":190,"width":160,"height":48,"stateLabels":["Idle","Moving"],
       "stateValues":["0","1"],"pressAndHold":true,"backgroundColor":4283215696},
      {"type":"toggleGroup","id":"tg","x":220,"y":40,"width":300,"height":56,"labels":["A","B","C"],
       "stateValues":["A","B","C"],"variableId":"scene"},
      {"type":"dropdownWithLabel","id":"dwl","x":540,"y":40,"width":160,"height":56,"label":"Input",
       "options":["HDMI 1","HDMI 2"]},
      {"type":"dropdown","id":"dd","x":40,"y":120,"width":220,"height":48,"options":["Laptop","Camera"]},
      {"type":"pageJumpButton","id":"pj","x":280,"y":120,"width":140,"height":48,"text":"Audio","targetPageId":"p2"},
      {"type":"pageJumpDropdown","id":"pjd","x":440,"y":120,"width":200,"height":48,"label":"Rooms"},
      {"type":"popupMenu","id":"pm","x":660,"y":120,"width":140,"height":48,"label":"Scenes"},
      {"type":"devicePanelButton","id":"dp","x":40,"y":190,"width":160,"height":48,"text":"Amplifier"},
      {"type":"image","id":"img","x":220,"y":190,"width":200,"height":120,"imagePath":"","locked":true},
      {"type":"text","id":"t","text":"Centred bold","x":440,"y":190,"width":200,"height":48,"alignment":"center",
       "bold":true,"fontSize":18}
    ]},{"id":"p2","name":"Audio","components":[]}]})");
}

// Components that get no control of their own: an unreadable one, a radio
// group without options and a type name the app does not know.
Json noticesRoom() {
  return Json::parse(R"({"version":"1.0.0","name":"Notices","canvasWidth":900,"canvasHeight":200,
    "variables":[{"id":"mode","name":"Mode","type":"string","value":"Video"}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":900,"canvasHeight":200,"components":[
      {"type":"placeholder","id":"bad","x":40,"y":40,"width":200,"height":60,"placeholderOriginalType":"image"},
      {"type":"placeholder","id":"bad2","x":260,"y":40,"width":200,"height":60},
      {"type":"radioGroup","id":"empty","x":480,"y":40,"width":200,"height":60,"options":[],
       "variableId":"mode"}
    ]}]})");
}

class OddTypeComponent : public UIComponent {
 public:
  OddTypeComponent() : UIComponent(QStringLiteral("Button"), QStringLiteral("caps"), 700, 40, 180, 60) {}
  Json toJson() const override { return Json::object(); }
};

// The ready-made presets side by side, as the palette places them.
void addPresets(LayoutModel& model) {
  int n = 0;
  const PresetIdGenerator ids = [&n] { return QStringLiteral("preset_%1").arg(++n); };
  const struct {
    ComponentPresetResult (*build)(const PresetIdGenerator&);
    double x, y;
  } presets[] = {{&buildDpad5, 20, 20},     {&buildDpad4, 200, 20},  {&buildNumpad12, 380, 20},
                 {&buildNumpad10, 560, 20}, {&buildTransport, 20, 260}, {&buildVolume, 320, 260}};
  for (const auto& p : presets) {
    for (const ComponentPtr& c : p.build(ids).components) {
      c->x += p.x;
      c->y += p.y;
      model.pages->first()->components.append(c);
    }
  }
}

struct PageSample : QWidget {
  explicit PageSample(bool editMode, bool withSelection = false, bool otherControls = false, bool notices = false,
                      bool presets = false, double zoom = 1.0, bool withClipboard = false) {
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(notices || presets ? noticesRoom()
                                                               : otherControls    ? controlsRoom()
                                                                                  : meetingRoom())
                                             .release());
    if (presets) model->pages->first()->components.clear();
    if (presets) addPresets(*model);
    if (notices) model->pages->first()->components.append(std::make_shared<OddTypeComponent>());
    auto env = ControlEnvironment::forLayout(model);
    env->isEditMode = editMode;
    env->variableManager = std::make_shared<VariableManager>();
    for (const auto& v : *model->variables) env->variableManager->registerVariable(v);
    controller = new PanZoomController(this);
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = controller;
    in.showGrid = editMode;
    in.zoomSettings = CanvasZoomSettings::fromMetadata(model->metadata.get());
    if (editMode) in.guidesSettings = CanvasGuidesSettings::fromMetadata(model->metadata.get());
    if (withSelection) {
      selection = new EditModeController(this);
      selection->setEditMode(true);
      // The meeting room shows two controls selected; the other controls one
      // locked picture with its lock chip.
      if (otherControls) selection->selectMultiple({QStringLiteral("img")});
      else selection->selectMultiple({QStringLiteral("pwr"), QStringLiteral("mute")});
      in.editController = selection;
      auto* toolbar = new LayoutSelectionToolbar;
      SelectionToolbarInputs inputs =
          selectionToolbarInputs(layoutSelectionOf(*selection), *model->pages->first(), std::nullopt);
      if (withClipboard) {
        // Just after copying the two controls: the copy flash and a stored clipboard.
        inputs.hasClipboard = true;
        inputs.clipboardCount = 2;
        inputs.flash = LayoutSelectionFlash::copy;
      }
      toolbar->setInputs(inputs);
      in.bottomBarLeading = toolbar;
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new LayoutCanvas(in, this), 1);
    if (editMode) controller->setPan(QPointF(30, 30));
    if (zoom != 1.0) controller->setZoom(zoom);
  }
  std::shared_ptr<LayoutModel> model;
  PanZoomController* controller = nullptr;
  EditModeController* selection = nullptr;
};

const Registrar runPage({QStringLiteral("layout_page_run"), QSize(960, 620), [] { return new PageSample(false); }, {}});
const Registrar runNotices({QStringLiteral("layout_page_run_notices"), QSize(960, 200),
                            [] { return new PageSample(false, false, false, true); }, {}});
const Registrar runPresets({QStringLiteral("layout_page_run_presets"), QSize(760, 420),
                            [] { return new PageSample(false, false, false, false, true); }, {}});
const Registrar runControls({QStringLiteral("layout_page_run_controls"), QSize(960, 400),
                             [] { return new PageSample(false, false, true); }, {}});
// The labelled dropdown's value menu, opened by a tap on the control.
bool valueMenuOpen(QWidget* page) {
  if (openControlMenuIn(page->window())) return true;
  if (page->property("menuTapped").toBool()) return false;
  for (auto* view : page->findChildren<QGraphicsView*>()) {
    for (QGraphicsItem* item : view->scene()->items()) {
      if (auto* dropdown = dynamic_cast<LayoutDropdownWithLabelItem*>(item)) {
        page->setProperty("menuTapped", true);
        dropdown->tap();
        return openControlMenuIn(page->window()) != nullptr;
      }
    }
  }
  return false;
}
const Registrar valueMenu({QStringLiteral("layout_page_run_value_menu"), QSize(960, 400),
                           [] { return new PageSample(false, false, true); }, valueMenuOpen});
const Registrar editControls({QStringLiteral("layout_page_edit_controls"), QSize(960, 400),
                              [] { return new PageSample(true, false, true); }, {}});
const Registrar editLockedImage({QStringLiteral("layout_page_edit_locked_image"), QSize(960, 400),
                                 [] { return new PageSample(true, true, true); }, {}});
// The editor's notice after a copy, over the canvas in edit mode.
QWidget* toastSample() {
  auto* page = new PageSample(true);
  auto* toast = new LayoutEditorToast(std::chrono::hours(1), page);
  new LayoutEditorToastOverlay(page, toast);
  toast->show(clipboardCopiedText(2));
  return page;
}
const Registrar editToast({QStringLiteral("layout_page_edit_toast"), QSize(960, 660), toastSample, {}});
const Registrar editPage({QStringLiteral("layout_page_edit"), QSize(960, 660), [] { return new PageSample(true); }, {}});
const Registrar editSelection({QStringLiteral("layout_page_edit_selection"), QSize(960, 660),
                               [] { return new PageSample(true, true); }, {}});
// Just after a copy: the toolbar's copy flash and its paste button with a clipboard.
const Registrar editClipboard({QStringLiteral("layout_page_edit_clipboard"), QSize(960, 660),
                               [] { return new PageSample(true, true, false, false, false, 1.0, true); }, {}});
// Zoomed out to half: the rulers' coarser labels and the whole device frame with its badge.
const Registrar editZoomedOut({QStringLiteral("layout_page_edit_zoomed_out"), QSize(960, 660),
                               [] { return new PageSample(true, false, false, false, false, 0.5); }, {}});

// A popup-menu control's action menu, opened by a tap: one entry per action,
// a label too long for the menu's width cut with an ellipsis.
QWidget* actionMenuPage() {
  auto* page = new QWidget;
  auto model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(Json::parse(R"({"version":"1.0.0","name":"Menu",
    "canvasWidth":700,"canvasHeight":360,"commands":[{"id":"c","name":"Scene","type":"custom","protocol":"tcp",
      "payloadString":"S","target":"127.0.0.1","port":23}],
    "pages":[{"id":"p1","name":"Main","components":[
      {"type":"popupMenu","id":"pm","x":60,"y":40,"width":200,"height":48,"label":"Scenes",
       "items":[{"label":"Presentation","commandId":"c"},{"label":"Video call","commandId":"c"},
                {"label":"All displays off and the projector screen raised","commandId":"c"}]}]}]})")).release());
  auto env = ControlEnvironment::forLayout(model);
  env->isEditMode = false;
  env->variableManager = std::make_shared<VariableManager>();
  auto* controller = new PanZoomController(page);
  LayoutCanvasInputs in;
  in.layout = model;
  in.environment = env;
  in.panZoomController = controller;
  in.zoomSettings = CanvasZoomSettings::fromMetadata(model->metadata.get());
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(new LayoutCanvas(in, page), 1);
  return page;
}

bool actionMenuOpen(QWidget* page) {
  if (openControlMenuIn(page->window())) return true;
  if (page->property("menuTapped").toBool()) return false;
  for (auto* view : page->findChildren<QGraphicsView*>()) {
    for (QGraphicsItem* item : view->scene()->items()) {
      if (auto* menu = dynamic_cast<LayoutPopupMenuItem*>(item)) {
        page->setProperty("menuTapped", true);
        menu->tap();
        return openControlMenuIn(page->window()) != nullptr;
      }
    }
  }
  return false;
}
const Registrar actionMenu({QStringLiteral("layout_page_run_action_menu"), QSize(700, 360), actionMenuPage,
                            actionMenuOpen});

}  // namespace
}  // namespace gallery_layout_canvas
}  // namespace brelo::test::gallery
