// The property panel's action item cards: a popup menu with one item of each
// action type (some naming what is gone) and a stream preview's tap menu.
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/editor/property_panel/ui/colour_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/field_help.h"
#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_help_texts.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/models/macro.h"
#include "common/json.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_panel_items {

namespace {

using namespace brelo::kx7;

PropertyPanelInputs itemsInputs(ComponentPtr c) {
  PropertyPanelInputs in;
  in.component = c;
  in.selectedComponents = {c};
  in.selectionCount = 1;
  in.pageComponents = {c};
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  layout->variables->push_back(std::make_shared<LayoutVariable>("src", "Source", VariableType::string, nullptr));
  in.layoutModel = layout;
  auto power = std::make_shared<LayoutCommand>();
  power->id = QStringLiteral("pwr");
  power->name = QStringLiteral("Projector power on");
  in.commands = {power};
  return in;
}

const Registrar popupItems({QStringLiteral("kx7_property_panel_popup_items"), QSize(300, 1500), [] {
                              auto m = std::make_shared<PopupMenuComponent>("scenes", QStringLiteral("Scenes"), 40, 80,
                                                                            140, 48);
                              m->items = {LayoutActionItem(QStringLiteral("Projector on")).copyWith({.commandId = "pwr"}),
                                          LayoutActionItem(QStringLiteral("Lobby")).copyWith({.targetPageId = "gone"}),
                                          LayoutActionItem(QStringLiteral("TV remote")).copyWith({.openDeviceId = 42}),
                                          LayoutActionItem(QStringLiteral("Movie")).copyWith(
                                              {.setVariableId = "src", .setVariableValue = JsonValue(Json("hdmi2"))})};
                              auto* panel = new PropertyPanel;
                              panel->setInputs(itemsInputs(m));
                              return panel;
                            }, {}});

const Registrar tapMenu({QStringLiteral("kx7_property_panel_stream_tap_menu"), QSize(300, 2300), [] {
                           StreamUrlTable urls;
                           urls.insert(QStringLiteral("hdmi1"), QStringLiteral("rtsp://127.0.0.1/live/main"));
                           urls.insert(QStringLiteral("hdmi2"), QStringLiteral("rtsp://127.0.0.1/live/sub"));
                           auto r = std::make_shared<RTSPComponent>("cam", 40, 80, 320, 180, urls);
                           r->variableId = QStringLiteral("src");
                           r->tapActions = {LayoutActionItem(QStringLiteral("hdmi1")).copyWith(
                                                {.setVariableId = "src", .setVariableValue = JsonValue(Json("hdmi1"))}),
                                            LayoutActionItem(QStringLiteral("Menu item 2")).copyWith(
                                                {.setVariableId = "src", .setVariableValue = JsonValue(Json("vga"))})};
                           auto* panel = new PropertyPanel;
                           panel->setInputs(itemsInputs(r));
                           return panel;
                         }, {}});

QList<LayoutVariablePtr> sampleVariables() {
  return {std::make_shared<LayoutVariable>("vol", "Main volume", VariableType::number, nullptr),
          std::make_shared<LayoutVariable>("src", "Projector source", VariableType::string, nullptr, QString("p1")),
          std::make_shared<LayoutVariable>("inputs", "Input names", VariableType::list, nullptr, QString("p2"))};
}

const Registrar sliderVariable({QStringLiteral("kx7_property_panel_slider_variable"), QSize(300, 1100), [] {
                                  auto sl = std::make_shared<SliderComponent>("vol_slider", 40, 250, 440, 56);
                                  sl->variableId = QStringLiteral("vol");
                                  PropertyPanelInputs in = itemsInputs(sl);
                                  in.variables = sampleVariables();
                                  in.pageId = QStringLiteral("p1");
                                  auto* panel = new PropertyPanel;
                                  panel->setInputs(in);
                                  return panel;
                                }, {}});

const Registrar variableSheet({QStringLiteral("kx7_variable_picker_sheet"), QSize(400, 520), [] {
                                 VariablePickerConfig config;
                                 config.variables = sampleVariables();
                                 config.selectedVariableId = QStringLiteral("src");
                                 config.showType = true;
                                 config.pageId = QStringLiteral("p1");
                                 auto* sheet = new VariablePickerSheet(config, VariablePickerScope::all);
                                 sheet->setWindowFlags(Qt::Widget);
                                 return sheet;
                               }, {}});

const Registrar variableSheetFallback({QStringLiteral("kx7_variable_picker_sheet_fallback"), QSize(400, 520), [] {
                                         VariablePickerConfig config;
                                         config.variables = sampleVariables();
                                         config.allowedTypes = VariableTypeSet{VariableType::list};
                                         config.pageId = QStringLiteral("p1");
                                         auto* sheet = new VariablePickerSheet(config, VariablePickerScope::thisPage);
                                         sheet->setWindowFlags(Qt::Widget);
                                         return sheet;
                                       }, {}});

const Registrar helpDialog({QStringLiteral("kx7_property_panel_help_stream_urls"), QSize(460, 470), [] {
                              namespace help = property_panel_help;
                              return static_cast<QWidget*>(PropertyPanelFieldHelp::show(
                                  nullptr, QString::fromUtf8(help::kStreamUrlsTitle),
                                  QString::fromUtf8(help::kStreamUrlsMessage)));
                            }, {}});

const Registrar buttonPickers({QStringLiteral("kx7_property_panel_button_pickers"), QSize(300, 700), [] {
                                 auto b = std::make_shared<ButtonComponent>("b1", QStringLiteral("Power"), 40, 80, 160, 64);
                                 b->commandId = QStringLiteral("pwr");
                                 PropertyPanelInputs in = itemsInputs(b);
                                 in.variables = sampleVariables();
                                 auto* panel = new PropertyPanel;
                                 panel->setInputs(in);
                                 return panel;
                               }, {}});

const Registrar toggleGroupPickers({QStringLiteral("kx7_property_panel_toggle_group_pickers"), QSize(300, 1100), [] {
                                      auto tg = std::make_shared<ToggleGroupComponent>(
                                          "tg", 0, 0, 200, 40, QStringList{"On", "Off"}, QStringList{"1", "0"},
                                          QList<std::optional<QString>>{QString("pwr"), std::nullopt});
                                      auto* panel = new PropertyPanel;
                                      panel->setInputs(itemsInputs(tg));
                                      return panel;
                                    }, {}});

const Registrar colourPartial({QStringLiteral("kx7_colour_picker_partial"), QSize(330, 900), [] {
                                 return static_cast<QWidget*>(new ColourPickerDialog(0x80FF0000));
                               }, {}});
const Registrar colourTransparent({QStringLiteral("kx7_colour_picker_transparent"), QSize(330, 900), [] {
                                     return static_cast<QWidget*>(new ColourPickerDialog(0x00000000));
                                   }, {}});

}  // namespace
}  // namespace gallery_kx7_panel_items
}  // namespace brelo::test::gallery
