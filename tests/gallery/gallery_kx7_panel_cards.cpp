// The property panel's remaining cards: a plain dropdown, a device panel
// button, a page jump dropdown, one option of a radio group picked on the
// canvas, a button isolated inside its group, and the ungroup and delete
// component questions.
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_confirm_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_panel_cards {

namespace {

using namespace brelo::kx7;

PropertyPanelInputs inputsFor(const ComponentPtr& c, QList<ComponentPtr> page = {}) {
  PropertyPanelInputs in;
  in.component = c;
  in.selectedComponents = {c};
  in.selectionCount = 1;
  in.pageComponents = page.isEmpty() ? QList<ComponentPtr>{c} : page;
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  return in;
}

QWidget* panelFor(const PropertyPanelInputs& in) {
  auto* panel = new PropertyPanel;
  panel->setInputs(in);
  return panel;
}

QWidget* radioOptionPanel() {
  auto radio = std::make_shared<RadioGroupComponent>("src", 40, 250, 300, 48, QStringList{"TV", "Console", "Music"},
                                                     QStringLiteral("v"));
  auto* panel = new PropertyPanel;
  // The canvas's pick of the second option, owned by the panel here.
  auto* edit = new EditModeController(panel);
  edit->setEditMode(true);
  edit->selectSingleOptionInRadio(radio->id, 1);
  PropertyPanelInputs in = inputsFor(radio);
  in.editController = edit;
  panel->setInputs(in);
  return panel;
}

ComponentPtr memberButton(int i) {
  return std::make_shared<ButtonComponent>(QStringLiteral("btn_%1").arg(i), QStringLiteral("Input %1").arg(i + 1),
                                           40.0 + 130 * i, 100, 120, 60);
}

ComponentPtr memberDropdown(int i) {
  return std::make_shared<DropdownComponent>(QStringLiteral("btn_%1").arg(i), 40.0 + 160 * i, 100, 150, 48,
                                             QStringList{"hdmi1", "hdmi2"});
}

QWidget* isolatedMemberPanel(ComponentPtr (*member)(int) = memberButton) {
  QList<ComponentPtr> page;
  for (int i = 0; i < 3; ++i) page.push_back(member(i));
  auto group = std::make_shared<ButtonGroup>(
      QStringLiteral("grp_inputs"), QStringLiteral("Inputs"),
      std::make_shared<QStringList>(QStringList{"btn_0", "btn_1", "btn_2"}), QString(),
      std::make_shared<IndexMappingList>(), std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  auto* panel = new PropertyPanel;
  auto* edit = new EditModeController(panel);
  edit->setEditMode(true);
  edit->selectSingleInGroup(page[1]->id, group);
  PropertyPanelInputs in = inputsFor(page[1], page);
  in.group = group;
  in.editController = edit;
  panel->setInputs(in);
  return panel;
}

const Registrar dropdown({QStringLiteral("kx7_property_panel_dropdown"), QSize(300, 1100), [] {
                            auto d = std::make_shared<DropdownComponent>("zone", 40, 400, 220, 48,
                                                                         QStringList{"hdmi1", "hdmi2", "usb"});
                            d->displayLabels = QStringList{"TV", "", "Laptop"};
                            return panelFor(inputsFor(d));
                          }, {}});
const Registrar devicePanel({QStringLiteral("kx7_property_panel_device_panel_button"), QSize(300, 1100), [] {
                               auto b = std::make_shared<DevicePanelButtonComponent>("amp", QStringLiteral("Amplifier"),
                                                                                     40, 80, 140, 48);
                               return panelFor(inputsFor(b));
                             }, {}});
const Registrar jumpDropdown({QStringLiteral("kx7_property_panel_page_jump_dropdown"), QSize(300, 800), [] {
                                auto d = std::make_shared<PageJumpDropdownComponent>("rooms", QStringLiteral("Rooms"),
                                                                                     40, 20, 200, 48);
                                return panelFor(inputsFor(d));
                              }, {}});
const Registrar radioOption({QStringLiteral("kx7_property_panel_radio_option"), QSize(300, 600),
                             [] { return radioOptionPanel(); }, {}});
namespace ptxt = property_panel_text;

const Registrar ungroup({QStringLiteral("kx7_property_panel_ungroup"), QSize(440, 300), [] {
                           return new PanelConfirmDialog(QString::fromUtf8(ptxt::kUngroupTitle),
                                                         ungroupDialogMessage(QStringLiteral("Inputs"), 3),
                                                         QString::fromUtf8(ptxt::kUngroup), PropertyPanel::kOrange,
                                                         nullptr);
                         }, {}});
const Registrar deleteComponent({QStringLiteral("kx7_property_panel_delete_component"), QSize(440, 380), [] {
                                   const ButtonComponent power("btn_power", QStringLiteral("Power"), 0, 0, 100, 50);
                                   return new PanelConfirmDialog(QString::fromUtf8(ptxt::kDeleteComponentTitle),
                                                                 deleteComponentDialogMessage(power),
                                                                 QString::fromUtf8(ptxt::kDelete), PropertyPanel::kRed,
                                                                 nullptr);
                                 }, {}});
// Only checked pages: the list of pages under the switch.
const Registrar jumpDropdownPages({QStringLiteral("kx7_property_panel_page_jump_dropdown_pages"), QSize(300, 800), [] {
                                     auto d = std::make_shared<PageJumpDropdownComponent>(
                                         "rooms", QStringLiteral("Rooms"), 40, 20, 200, 48);
                                     d->pageIds = {QStringLiteral("living"), QStringLiteral("patio")};
                                     PropertyPanelInputs in = inputsFor(d);
                                     in.layoutModel->pages->clear();
                                     for (const char* name : {"living", "kitchen", "patio"})
                                       in.layoutModel->pages->push_back(std::make_shared<OperationPage>(name, name));
                                     return panelFor(in);
                                   }, {}});
// A bound button: its feedback check box under the picker.
const Registrar buttonVariable({QStringLiteral("kx7_property_panel_button_variable"), QSize(300, 1800), [] {
                                  auto b = std::make_shared<ButtonComponent>("btn_tv", QStringLiteral("TV"), 40, 80, 160, 64);
                                  b->variableId = QStringLiteral("src");
                                  PropertyPanelInputs in = inputsFor(b);
                                  in.variables = {std::make_shared<LayoutVariable>("src", "Projector source",
                                                                                   VariableType::string, nullptr)};
                                  return panelFor(in);
                                }, {}});
// Press and hold: two states named released and held, start and stop edges.
const Registrar toggleHold({QStringLiteral("kx7_property_panel_cyclic_toggle_hold"), QSize(300, 1500), [] {
                              auto t = std::make_shared<ToggleButtonComponent>(
                                  "jog", 40, 320, 120, 48, QStringList{"Idle", "Moving"}, QStringList{"0", "1"},
                                  QList<std::optional<QString>>{});
                              t->pressAndHold = true;
                              return panelFor(inputsFor(t));
                            }, {}});
const Registrar inGroup({QStringLiteral("kx7_property_panel_in_group"), QSize(300, 900),
                         [] { return isolatedMemberPanel(); }, {}});
const Registrar inGroupDropdown({QStringLiteral("kx7_property_panel_in_group_dropdown"), QSize(300, 900),
                                 [] { return isolatedMemberPanel(memberDropdown); }, {}});

}  // namespace
}  // namespace gallery_kx7_panel_cards
}  // namespace brelo::test::gallery
