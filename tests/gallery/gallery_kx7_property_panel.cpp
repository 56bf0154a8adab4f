// The property panel in its states: nothing selected, one control, several
// controls (alignment), a whole group, and the panel's confirmation dialog.
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_confirm_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "common/json.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_property_panel {

namespace {

using namespace brelo::kx7;

struct PanelSample {
  QList<ComponentPtr> page;
  ButtonGroupPtr group;
  std::shared_ptr<LayoutModel> layout;
};

PanelSample sampleData() {
  PanelSample s;
  for (int i = 0; i < 3; ++i)
    s.page.push_back(std::make_shared<ButtonComponent>(QStringLiteral("btn_%1").arg(i), QStringLiteral("Input %1").arg(i),
                                                       40.0 + 150 * i, 120, 140, 56));
  s.group = std::make_shared<ButtonGroup>(QStringLiteral("grp_inputs"), QStringLiteral("Inputs"),
                                          std::make_shared<QStringList>(QStringList{"btn_0", "btn_1", "btn_2"}),
                                          QString(), std::make_shared<IndexMappingList>(),
                                          std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  s.layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  return s;
}

QWidget* panelWith(int mode) {
  const PanelSample s = sampleData();
  PropertyPanelInputs in;
  in.pageComponents = s.page;
  in.layoutModel = s.layout;
  if (mode == 1) {
    in.component = s.page[1];
    in.selectedComponents = {s.page[1]};
    in.selectionCount = 1;
  } else if (mode == 2) {
    in.component = s.page[0];
    in.selectedComponents = s.page;
    in.selectionCount = 3;
  } else if (mode == 3) {
    in.group = s.group;
  }
  auto* panel = new PropertyPanel;
  panel->setInputs(in);
  return panel;
}

const Registrar none({QStringLiteral("kx7_property_panel_empty"), QSize(300, 400), [] { return panelWith(0); }, {}});
const Registrar single({QStringLiteral("kx7_property_panel_single"), QSize(300, 520), [] { return panelWith(1); }, {}});
const Registrar multi({QStringLiteral("kx7_property_panel_multi"), QSize(300, 520), [] { return panelWith(2); }, {}});
const Registrar group({QStringLiteral("kx7_property_panel_group"), QSize(300, 2600), [] { return panelWith(3); }, {}});
// A group with a command template, one mapping of each kind and a named value.
const Registrar groupMappings({QStringLiteral("kx7_property_panel_group_mappings"), QSize(300, 3000), [] {
                                 PanelSample s = sampleData();
                                 s.group = ButtonGroup::fromJson(Json::parse(R"({"id":"grp_inputs","name":"Inputs",
                                   "componentIds":["btn_0","btn_1","btn_2"],"commandTemplate":"IN{{input}} ZONE{{zone}}",
                                   "indexMappings":[{"placeholderName":"input","indexName":"index","indexValue":1}],
                                   "labelIndexMappings":[{"placeholderName":"rowLabelIndex","indexName":"index",
                                                          "indexValue":1}],
                                   "customValueMappings":{"zone":"2"}})"));
                                 PropertyPanelInputs in;
                                 in.pageComponents = s.page;
                                 in.layoutModel = s.layout;
                                 in.group = s.group;
                                 auto* panel = new PropertyPanel;
                                 panel->setInputs(in);
                                 return panel;
                               },
                               {}});
// A command template long enough to fill the preview's three lines and more.
const Registrar groupLongTemplate({QStringLiteral("kx7_property_panel_group_long_template"), QSize(300, 2800), [] {
                                     PanelSample s = sampleData();
                                     s.group = ButtonGroup::fromJson(Json::parse(R"({"id":"grp_inputs","name":"Inputs",
                                       "componentIds":["btn_0","btn_1","btn_2"],
                                       "commandTemplate":"ROUTE IN{{input}} TO ZONE{{zone}} GAIN -12 FADE 250 QUEUE yes RETRY 3 THEN REPORT STATUS AND LOG every reply quietly",
                                       "indexMappings":[{"placeholderName":"input","indexName":"index","indexValue":1}],
                                       "customValueMappings":{"zone":"2"}})"));
                                     PropertyPanelInputs in;
                                     in.pageComponents = s.page;
                                     in.layoutModel = s.layout;
                                     in.group = s.group;
                                     auto* panel = new PropertyPanel;
                                     panel->setInputs(in);
                                     return panel;
                                   },
                                   {}});
const Registrar dialog({QStringLiteral("kx7_property_panel_delete_group"), QSize(440, 330), [] {
                          return new PanelConfirmDialog(QString::fromUtf8(property_panel_text::kDeleteGroupTitle),
                                                        deleteGroupDialogMessage(QStringLiteral("Inputs"), 3),
                                                        QString::fromUtf8(property_panel_text::kDelete),
                                                        PropertyPanel::kRed, nullptr);
                        }, {}});

QWidget* editorOf(ComponentPtr c) {
  PropertyPanelInputs in;
  in.component = c;
  in.selectedComponents = {c};
  in.selectionCount = 1;
  in.pageComponents = {c};
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  auto* panel = new PropertyPanel;
  panel->setInputs(in);
  return panel;
}

const Registrar buttonCard({QStringLiteral("kx7_property_panel_button"), QSize(300, 1700), [] {
                              auto b = std::make_shared<ButtonComponent>("btn_power", QStringLiteral("Power"), 40, 80,
                                                                         160, 64);
                              b->backgroundColor = 0xFFE53935;
                              b->bold = true;
                              b->labelOutline = true;
                              b->activeColor = 0xFF43A047;
                              b->customValueMappings = JsonValue(Json{{"zone", "2"}, {"level", "-20"}});
                              return editorOf(b);
                            }, {}});
const Registrar textCard({QStringLiteral("kx7_property_panel_text"), QSize(300, 900), [] {
                            auto t = std::make_shared<TextComponent>("title", QStringLiteral("Living Room"), 40, 20,
                                                                     300, 40);
                            t->italic = true;
                            return editorOf(t);
                          }, {}});

const Registrar pageJump({QStringLiteral("kx7_property_panel_page_jump"), QSize(300, 1100), [] {
                            auto b = std::make_shared<PageJumpButtonComponent>("jump", QStringLiteral("Audio"), 40,
                                                                               80, 120, 48);
                            b->targetPageId = QStringLiteral("gone");
                            return editorOf(b);
                          }, {}});
const Registrar placeholder({QStringLiteral("kx7_property_panel_placeholder"), QSize(300, 600), [] {
                               auto p = std::make_shared<PlaceholderComponent>(
                                   "broken", 40, 80, 120, 48, 0, JsonValue{}, QStringLiteral("slider"),
                                   QStringLiteral("TypeError: \"min\" is not a number"));
                               return editorOf(p);
                             }, {}});

const Registrar stream({QStringLiteral("kx7_property_panel_stream"), QSize(300, 1700), [] {
                          StreamUrlTable urls;
                          urls.insert(QStringLiteral("hdmi1"), QStringLiteral("rtsp://127.0.0.1/live/main"));
                          auto r = std::make_shared<RTSPComponent>("cam", 40, 80, 320, 180, urls);
                          r->mpvOptions = QStringLiteral("hwdec=auto\nframedrop=vo");
                          r->lockAspectRatio = true;
                          r->aspectRatio = 16.0 / 9.0;
                          r->sourceWidth = 1920;
                          r->sourceHeight = 1080;
                          return editorOf(r);
                        }, {}});

// Bound to a variable and locked on the canvas: the source menu can be built
// and the lock shows closed, in amber.
const Registrar streamBound({QStringLiteral("kx7_property_panel_stream_bound"), QSize(300, 1700), [] {
                               StreamUrlTable urls;
                               urls.insert(QStringLiteral("hdmi1"), QStringLiteral("rtsp://127.0.0.1/live/main"));
                               urls.insert(QStringLiteral("hdmi2"), QStringLiteral("rtsp://127.0.0.1/live/sub"));
                               auto r = std::make_shared<RTSPComponent>("cam", 40, 80, 320, 180, urls);
                               r->variableId = QStringLiteral("source");
                               r->locked = true;
                               return editorOf(r);
                             }, {}});

const Registrar slider({QStringLiteral("kx7_property_panel_slider"), QSize(300, 2000), [] {
                          auto sl = std::make_shared<SliderComponent>("vol", 40, 250, 440, 56);
                          sl->label = QStringLiteral("Volume");
                          sl->valueMode = SliderValueMode::curved;
                          sl->backgroundColor = 0xFF263238;
                          sl->commandOnDragEnd = false;
                          return editorOf(sl);
                        }, {}});
// Discrete levels: the levels field grows with its wrapped text to three lines.
const Registrar sliderDiscrete({QStringLiteral("kx7_property_panel_slider_discrete"), QSize(300, 1900), [] {
                                  auto sl = std::make_shared<SliderComponent>("zone", 40, 250, 440, 56);
                                  sl->label = QStringLiteral("Zone level");
                                  sl->valueMode = SliderValueMode::discrete;
                                  sl->levels = {"Off",    "Quiet", "Low",       "Medium low", "Medium", "Medium high",
                                                "High",   "Loud",  "Very loud", "Party",      "Maximum", "Stage"};
                                  sl->valueSuffix = QStringLiteral(" dB");
                                  sl->valueDecimals = 1;
                                  return editorOf(sl);
                                }, {}});
const Registrar radio({QStringLiteral("kx7_property_panel_radio"), QSize(300, 1700), [] {
                         return editorOf(std::make_shared<RadioGroupComponent>(
                             "src", 40, 250, 300, 48, QStringList{"TV", "Console", "Music"}, QStringLiteral("v")));
                       }, {}});

const Registrar toggle({QStringLiteral("kx7_property_panel_cyclic_toggle"), QSize(300, 1500), [] {
                          auto t = std::make_shared<ToggleButtonComponent>(
                              "mute", 40, 320, 120, 48, QStringList{"Muted", "Live"}, QStringList{"0", "1"},
                              QList<std::optional<QString>>{});
                          t->backgroundColor = 0xFFFFEB3B;
                          t->stateBackgroundArgb = {std::nullopt, 0xFF43A047};
                          return editorOf(t);
                        }, {}});

const Registrar dropdownLabel({QStringLiteral("kx7_property_panel_dropdown_label"), QSize(300, 1500), [] {
                            auto d = std::make_shared<DropdownWithLabelComponent>(
                                "input", 40, 400, 260, 56, QStringLiteral("Input"), QStringList{"hdmi1", "hdmi2"});
                            d->displayLabels = QStringList{"HDMI 1", "HDMI 2"};
                            return editorOf(d);
                          }, {}});

const Registrar image({QStringLiteral("kx7_property_panel_image"), QSize(300, 1700), [] {
                         auto i = std::make_shared<ImageComponent>("logo", 600, 20, 200, 100,
                                                                   QStringLiteral("https://127.0.0.1/logo.png"), false);
                         i->lockAspectRatio = true;
                         i->aspectRatio = 2.0;
                         i->opacity = 0.8;
                         return editorOf(i);
                       }, {}});

}  // namespace
}  // namespace gallery_kx7_property_panel
}  // namespace brelo::test::gallery
