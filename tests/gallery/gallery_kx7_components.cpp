// One layout page holding every component type in the looks its fields give:
// shapes, fills, label typography, icons, the selected and active looks of a
// bound button, toggle states, text alignments and borders, the selection
// controls, images fitted, tinted and cropped, sliders and stream previews.
// Drawn in run mode and in edit mode.
#include <functional>

#include <QApplication>
#include <QDir>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "common/app_paths.h"
#include "common/json.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/components/ui/control_menu_popup.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_components {

namespace {

using namespace brelo::kx7;

constexpr const char* kPicture = "quadrants.png";
constexpr const char* kSmallPicture = "small.png";

// An opaque 300 x 200 picture in four coloured quarters (red, green / blue,
// yellow), so fit, alignment, crop, corners and grey tones can be measured.
void writePicture(const QString& dir) {
  QImage image(300, 200, QImage::Format_ARGB32);
  QPainter p(&image);
  p.fillRect(0, 0, 150, 100, QColor(0xE5, 0x39, 0x35));
  p.fillRect(150, 0, 150, 100, QColor(0x43, 0xA0, 0x47));
  p.fillRect(0, 100, 150, 100, QColor(0x1E, 0x88, 0xE5));
  p.fillRect(150, 100, 150, 100, QColor(0xFD, 0xD8, 0x35));
  p.end();
  image.save(QDir(dir).filePath(QString::fromLatin1(kPicture)));
  // Smaller than its boxes: "scaleDown" keeps it at its own size.
  image.scaled(60, 40).save(QDir(dir).filePath(QString::fromLatin1(kSmallPicture)));
}

Json everyComponent() {
  Json j = Json::parse(R"({"version":"1.0.0","name":"Components","canvasWidth":1000,"canvasHeight":760,
    "variables":[{"id":"sel","name":"Selection","type":"string","value":"B"},
                 {"id":"act","name":"Activity","type":"string","value":"on"},
                 {"id":"tog0","name":"Toggle 0","type":"string","value":"0"},
                 {"id":"tog1","name":"Toggle 1","type":"string","value":"1"},
                 {"id":"scene","name":"Scene","type":"string","value":"B"},
                 {"id":"label","name":"Label","type":"string","value":"Live value"},
                 {"id":"blank","name":"Blank","type":"string","value":""},
                 {"id":"src","name":"Source","type":"string","value":"hdmi2"},
                 {"id":"mode","name":"Mode","type":"string","value":"Audio"},
                 {"id":"mode2","name":"Mode 2","type":"string","value":"1"},
                 {"id":"vol","name":"Volume","type":"number","value":60}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":1000,"canvasHeight":760,"components":[
      {"type":"button","id":"b_plain","text":"Plain","x":20,"y":20,"width":120,"height":56},
      {"type":"button","id":"b_sel","text":"Selected","x":150,"y":20,"width":120,"height":56,
       "variableId":"sel","selectionValue":"B"},
      {"type":"button","id":"b_nosel","text":"No glow","x":280,"y":20,"width":120,"height":56,
       "variableId":"sel","selectionValue":"B","variableShowSelected":false},
      {"type":"button","id":"b_act","text":"Active","x":410,"y":20,"width":120,"height":56,
       "variableId":"act","selectionValue":"x","activeValue":"on","activeColor":4281236786},
      {"type":"button","id":"b_circle","x":540,"y":20,"width":56,"height":56,"shape":"circle",
       "icon":57419,"backgroundColor":4291176488},
      {"type":"button","id":"b_square","text":"Square","x":610,"y":20,"width":100,"height":56,"shape":"square",
       "backgroundColor":4279592384,"textColor":4294961979},
      {"type":"button","id":"b_rect","text":"Rect","x":720,"y":20,"width":120,"height":56,"shape":"rectangle",
       "italic":true,"underline":true,"fontSize":18},
      {"type":"button","id":"b_outline","text":"Outline","x":850,"y":20,"width":130,"height":56,
       "borderRadius":16,"backgroundColor":4294951175,"textColor":4294967295,"bold":true,"fontSize":20,
       "labelOutline":true,"labelOutlineColor":4278190080},
      {"type":"button","id":"b_flat","text":"Text type","x":20,"y":100,"width":120,"height":56,"buttonType":"text"},
      {"type":"toggleButton","id":"tb0","x":150,"y":100,"width":150,"height":56,"stateLabels":["Off","On"],
       "stateValues":["0","1"],"variableId":"tog0","stateBackgroundArgb":[4291176488,4281236786],
       "stateForegroundArgb":[4294967295,4294961979]},
      {"type":"toggleButton","id":"tb1","x":310,"y":100,"width":150,"height":56,"stateLabels":["Off","On"],
       "stateValues":["0","1"],"variableId":"tog1","stateBackgroundArgb":[4291176488,4281236786],
       "stateForegroundArgb":[4294967295,4294961979],"bold":true,"italic":true},
      {"type":"toggleButton","id":"hold","x":470,"y":100,"width":150,"height":56,"stateLabels":["Idle","Moving"],
       "stateValues":["0","1"],"pressAndHold":true,"backgroundColor":4285143962},
      {"type":"toggleGroup","id":"tg","x":630,"y":100,"width":350,"height":56,"labels":["A","B","C"],
       "stateValues":["A","B","C"],"variableId":"scene"},
      {"type":"text","id":"t_left","text":"Left aligned","x":20,"y":180,"width":180,"height":48},
      {"type":"text","id":"t_center","text":"Centred","x":210,"y":180,"width":180,"height":48,"alignment":"center",
       "borderColor":4294961979,"backgroundColor":4278223759,"bold":true,"fontSize":18},
      {"type":"text","id":"t_right","text":"Right struck","x":400,"y":180,"width":180,"height":48,
       "alignment":"right","strikethrough":true,"italic":true,"underline":true,"color":4294951175},
      {"type":"text","id":"t_var","text":"fallback","x":590,"y":180,"width":180,"height":48,"variableId":"label"},
      {"type":"text","id":"t_blank","text":"Shown when blank","x":780,"y":180,"width":200,"height":48,
       "variableId":"blank"},
      {"type":"dropdown","id":"dd","x":20,"y":250,"width":200,"height":56,"options":["hdmi1","hdmi2"],
       "displayLabels":["HDMI 1","HDMI 2"],"variableId":"src"},
      {"type":"dropdownWithLabel","id":"dwl","x":230,"y":250,"width":200,"height":56,"label":"Input",
       "options":["hdmi1","hdmi2"],"displayLabels":["HDMI 1","HDMI 2"],"variableId":"src",
       "labelColor":4294961979,"valueColor":4294967295,"backgroundColor":4279592384,"borderRadius":12,"bold":true},
      {"type":"dropdownWithLabel","id":"dwl2","x":440,"y":250,"width":160,"height":56,"options":["One","Two"]},
      {"type":"pageJumpButton","id":"pj","x":610,"y":250,"width":170,"height":56,"text":"Audio","targetPageId":"p2",
       "backgroundColor":4282339765,"textColor":4294967295,"underline":true},
      {"type":"pageJumpButton","id":"pj_icon","x":790,"y":250,"width":60,"height":56,"icon":58356,
       "targetPageId":"p2"},
      {"type":"devicePanelButton","id":"dp","x":860,"y":250,"width":120,"height":56,"text":"Amplifier",
       "shape":"square","backgroundColor":4293880832},
      {"type":"pageJumpDropdown","id":"pjd","x":20,"y":330,"width":200,"height":48,"label":"Rooms"},
      {"type":"popupMenu","id":"pm","x":230,"y":330,"width":160,"height":48,"label":"Scenes",
       "items":[{"label":"Day"},{"label":"Night"}],"backgroundColor":4285143962,"textColor":4294961979,
       "bold":true,"italic":true},
      {"type":"popupMenu","id":"pm2","x":400,"y":330,"width":140,"height":48,"label":"Menu"},
      {"type":"radioGroup","id":"r","x":550,"y":330,"width":430,"height":48,"options":["Video","Presentation","Audio"],
       "optionValues":["Video","Presentation","Audio"],"variableId":"mode","backgroundColor":4282339765,
       "borderRadius":12},
      {"type":"radioGroup","id":"rv","x":20,"y":400,"width":160,"height":150,"options":["One","Two","Three"],
       "variableId":"mode2","horizontal":false,"shape":"rectangle"},
      {"type":"image","id":"img_cover","x":200,"y":400,"width":160,"height":150,"fit":"cover","locked":false},
      {"type":"image","id":"img_contain","x":370,"y":400,"width":160,"height":150,"fit":"contain",
       "alignment":"topCenter","locked":false},
      {"type":"image","id":"img_gray","x":540,"y":400,"width":160,"height":150,"fit":"fill","grayscale":true,
       "borderRadius":16,"locked":false},
      {"type":"image","id":"img_tint","x":710,"y":400,"width":130,"height":150,"fit":"contain",
       "tintColor":4294901760,"tintStrength":0.5,"opacity":0.6,"locked":false},
      {"type":"image","id":"img_crop","x":850,"y":400,"width":130,"height":150,"fit":"contain",
       "crop":{"x":0.5,"y":0,"width":0.5,"height":0.5},"locked":true},
      {"type":"slider","id":"s1","x":20,"y":570,"width":300,"height":80,"label":"Volume","variableId":"vol",
       "backgroundColor":4281812815,"borderRadius":12,"activeTrackColor":4294951175,
       "inactiveTrackColor":4284900966,"labelColor":4294961979,"valueColor":4294967295,"valueSuffix":" %"},
      {"type":"slider","id":"s_v","x":330,"y":570,"width":70,"height":170,"vertical":true,"variableId":"vol"},
      {"type":"rtsp","id":"r_default","x":420,"y":570,"width":200,"height":120},
      {"type":"rtsp","id":"r_corner","x":630,"y":570,"width":160,"height":120,"tapTrigger":"corner",
       "tapActions":[{"label":"Open"}],"style":{"rtspBoundaryWidth":4,"rtspBoundaryColor":4294951175}},
      {"type":"rtsp","id":"r_bare","x":800,"y":570,"width":180,"height":120,"style":{"rtspShowBoundary":false}},
      {"type":"placeholder","id":"ph","x":20,"y":670,"width":160,"height":48,"placeholderOriginalType":"knob",
       "placeholderParseError":"unknown type","placeholderRaw":{"type":"knob"}}
    ]},{"id":"p2","name":"Audio","components":[]}]})");
  for (auto& c : j["pages"][0]["components"]) {
    if (c["type"] == "image") c["imagePath"] = kPicture;
  }
  return j;
}

// The values the first page leaves out: the six layout icons, the other
// fits and alignments, zoom and opacity, a toggle's fallback colours,
// typography on a labelled dropdown and a menu, round radio options, a slider's
// decimals without a caption, and the stream frame's bounds and readings
// (and a tap trigger of another text, which shows no corner button), and a
// light fill whose caption turns black, and a picture whose asset is missing.
Json variants() {
  Json j = Json::parse(R"({"version":"1.0.0","name":"Variants","canvasWidth":1000,"canvasHeight":480,
    "variables":[{"id":"tog0","name":"Toggle 0","type":"string","value":"0"},
                 {"id":"src","name":"Source","type":"string","value":"hdmi1"},
                 {"id":"mode","name":"Mode","type":"string","value":"1"},
                 {"id":"vol","name":"Volume","type":"number","value":60}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":1000,"canvasHeight":480,"components":[
      {"type":"button","id":"i0","x":20,"y":20,"width":60,"height":56,"icon":59447},
      {"type":"button","id":"i1","x":90,"y":20,"width":60,"height":56,"icon":57954},
      {"type":"button","id":"i2","x":160,"y":20,"width":60,"height":56,"icon":58821},
      {"type":"button","id":"i3","x":230,"y":20,"width":60,"height":56,"icon":59894},
      {"type":"button","id":"i4","x":300,"y":20,"width":60,"height":56,"icon":58356},
      {"type":"button","id":"i5","x":370,"y":20,"width":60,"height":56,"icon":57419},
      {"type":"button","id":"i_big","x":440,"y":20,"width":80,"height":56,"icon":57419,"fontSize":28},
      {"type":"dropdownWithLabel","id":"dwl3","x":530,"y":20,"width":200,"height":56,"label":"Styled",
       "options":["hdmi1"],"displayLabels":["HDMI 1"],"variableId":"src","shape":"square","fontSize":16,
       "italic":true,"underline":true,"labelOutline":true,"labelOutlineColor":4278190080},
      {"type":"radioGroup","id":"rc","x":740,"y":20,"width":240,"height":56,"options":["1","2","3"],
       "variableId":"mode","shape":"circle"},
      {"type":"image","id":"f_contain","x":20,"y":100,"width":110,"height":100,"fit":"contain"},
      {"type":"image","id":"f_fill","x":140,"y":100,"width":110,"height":100,"fit":"fill"},
      {"type":"image","id":"f_width","x":260,"y":100,"width":110,"height":100,"fit":"fitWidth"},
      {"type":"image","id":"f_height","x":380,"y":100,"width":110,"height":100,"fit":"fitHeight"},
      {"type":"image","id":"f_down","x":500,"y":100,"width":110,"height":100,"fit":"scaleDown"},
      {"type":"image","id":"f_none","x":620,"y":100,"width":110,"height":100,"fit":"none","alignment":"bottomRight"},
      {"type":"image","id":"f_zoom","x":740,"y":100,"width":110,"height":100,"scale":2,"focalX":0.25,"focalY":0.25},
      {"type":"image","id":"f_faded","x":860,"y":100,"width":110,"height":100,"opacity":0.5},
      {"type":"toggleButton","id":"tb_fb","x":20,"y":230,"width":160,"height":56,"stateLabels":["Standby","Run"],
       "stateValues":["0","1"],"variableId":"tog0","backgroundColor":4282339765,"foregroundColor":4294961979,
       "stateBackgroundArgb":[null,4281236786]},
      {"type":"toggleButton","id":"tb_big","x":190,"y":230,"width":180,"height":56,"stateLabels":["Large"],
       "fontSize":22,"underline":true},
      {"type":"slider","id":"s_dec","x":380,"y":230,"width":290,"height":72,"label":"","variableId":"vol",
       "valueDecimals":2},
      {"type":"slider","id":"s_hidden","x":690,"y":230,"width":290,"height":72,"label":"Hidden value",
       "variableId":"vol","showValue":false},
      {"type":"rtsp","id":"r_wide","x":20,"y":330,"width":200,"height":120,
       "style":{"rtspBoundaryWidth":20,"rtspBoundaryColor":"4281236786"}},
      {"type":"rtsp","id":"r_text","x":240,"y":330,"width":200,"height":120,
       "style":{"rtspShowBoundary":"no","rtspBoundaryWidth":"3","rtspBoundaryColor":"green"}},
      {"type":"rtsp","id":"r_zero","x":460,"y":330,"width":200,"height":120,"style":{"rtspBoundaryWidth":0},
       "tapTrigger":"edge","tapActions":[{"label":"Open"}]},
      {"type":"popupMenu","id":"pm_styled","x":680,"y":330,"width":200,"height":56,"label":"Presets",
       "items":[{"label":"One"},{"label":"Two"}],"fontSize":18,"underline":true,"labelOutline":true,
       "labelOutlineColor":4291176488},
      {"type":"button","id":"b_light","text":"Light","x":900,"y":330,"width":80,"height":56,
       "backgroundColor":4294961979},
      {"type":"image","id":"f_missing","x":680,"y":400,"width":200,"height":70,"imagePath":"missing.png"}
    ]}]})");
  for (auto& c : j["pages"][0]["components"]) {
    if (c["type"] == "image" && !c.contains("imagePath"))
      c["imagePath"] = c["id"] == "f_down" ? kSmallPicture : kPicture;
  }
  return j;
}

// Sends a held press (no release) to the control at `scenePos`.
void pressAt(QGraphicsView* view, QPointF scenePos) {
  const QPoint at = view->mapFromScene(scenePos);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
}

struct ComponentsSample : QWidget {
  ComponentsSample(bool editMode, const Json& layout) : previousAssets(Assets::root()) {
    // The pictures are assets of a folder of the sample's own.
    writePicture(assets.path());
    Assets::setRoot(assets.path());
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(layout).release());
    auto env = ControlEnvironment::forLayout(model);
    env->isEditMode = editMode;
    env->variableManager = std::make_shared<VariableManager>();
    for (const auto& v : *model->variables) env->variableManager->registerVariable(v);
    auto* controller = new PanZoomController(this);
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = controller;
    in.showGrid = editMode;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    canvas = new LayoutCanvas(in, this);
    col->addWidget(canvas, 1);
  }
  ~ComponentsSample() override { Assets::setRoot(previousAssets); }
  QString previousAssets;
  QTemporaryDir assets;
  std::shared_ptr<LayoutModel> model;
  LayoutCanvas* canvas = nullptr;
};

// A press held on the control at `at` (one at a time: the first press
// grabs the pointer): the plain button's splash, the press-and-hold toggle
// in its second state.
std::function<bool(QWidget*)> pressHeldAt(QPointF at) {
  return [at](QWidget* w) {
    auto* view = w->findChild<QGraphicsView*>();
    if (!view || !view->isVisible()) return false;
    if (!w->property("pressed").toBool()) {
      w->setProperty("pressed", true);
      pressAt(view, at);
    }
    return true;
  };
}

// A tap on the control at `at`, then shown once the menu it opens is up: the
// labelled dropdown's values.
std::function<bool(QWidget*)> menuOpenedAt(QPointF at) {
  return [at](QWidget* w) {
    auto* view = w->findChild<QGraphicsView*>();
    if (!view || !view->isVisible()) return false;
    if (!w->property("tapped").toBool()) {
      w->setProperty("tapped", true);
      pressAt(view, at);
      const QPoint p = view->mapFromScene(at);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(view->viewport()->mapToGlobal(p)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(view->viewport(), &release);
    }
    return openControlMenuIn(w) != nullptr;
  };
}

const Registrar runSample({QStringLiteral("kx7_components_run"), QSize(1000, 760),
                           [] { return new ComponentsSample(false, everyComponent()); }, {}});
const Registrar editSample({QStringLiteral("kx7_components_edit"), QSize(1000, 820),
                            [] { return new ComponentsSample(true, everyComponent()); }, {}});
const Registrar pressedButton({QStringLiteral("kx7_components_pressed_button"), QSize(1000, 760),
                               [] { return new ComponentsSample(false, everyComponent()); },
                               pressHeldAt(QPointF(80, 48))});
const Registrar pressedHold({QStringLiteral("kx7_components_pressed_hold"), QSize(1000, 760),
                             [] { return new ComponentsSample(false, everyComponent()); },
                             pressHeldAt(QPointF(545, 128))});
const Registrar dropdownMenu({QStringLiteral("kx7_components_dropdown_menu"), QSize(1000, 760),
                              [] { return new ComponentsSample(false, everyComponent()); },
                              menuOpenedAt(QPointF(330, 278))});
const Registrar variantsRun({QStringLiteral("kx7_components_variants_run"), QSize(1000, 480),
                             [] { return new ComponentsSample(false, variants()); }, {}});
const Registrar variantsEdit({QStringLiteral("kx7_components_variants_edit"), QSize(1000, 540),
                              [] { return new ComponentsSample(true, variants()); }, {}});

}  // namespace
}  // namespace gallery_kx7_components
}  // namespace brelo::test::gallery
