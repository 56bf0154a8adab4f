// The group card of the property panel: a grid of buttons with mixed fills,
// a UDP group command, a shared variable and label mappings, and a dropdown
// row with its shared options.
#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_group_editor {

namespace {

using namespace brelo::kx7;

IndexMappingPtr mapping(const char* placeholder, const char* indexName, IndexOperationType op) {
  return std::make_shared<IndexMapping>(placeholder, indexName, 0, op);
}

QWidget* gridGroupPanel() {
  QList<ComponentPtr> page;
  QStringList ids;
  for (int i = 0; i < 4; ++i) {
    auto b = std::make_shared<ButtonComponent>(QStringLiteral("cell_%1").arg(i), QStringLiteral("R%1 C%2").arg(i / 2).arg(i % 2),
                                               40.0 + 130 * (i % 2), 100.0 + 70 * (i / 2), 120, 60);
    if (i == 0) b->backgroundColor = 0xFFE53935;
    page.push_back(b);
    ids.push_back(b->id);
  }
  auto offset = mapping("output", "colIndex", IndexOperationType::offset);
  offset->offset = 1;
  auto group = std::make_shared<ButtonGroup>(
      QStringLiteral("grp_matrix"), QStringLiteral("Matrix"), std::make_shared<QStringList>(ids),
      QStringLiteral("SW {{input}} {{output}}"),
      std::make_shared<IndexMappingList>(IndexMappingList{mapping("input", "rowIndex", IndexOperationType::direct), offset}),
      std::make_shared<IndexMappingList>(IndexMappingList{mapping("rowLabelIndex", "rowIndex", IndexOperationType::direct)}),
      Protocol::udp, QStringLiteral("cmd_switch"));
  group->gridColumns = 2;
  group->sharedVariableId = QStringLiteral("var_source");
  group->appendCrlf = true;
  *group->customLabelIds = QStringList{"cell_3"};
  group->customValueMappings = std::make_shared<Json>(Json{{"zone", "2"}, {"level", "-20"}});
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("cmd_switch");
  a.name = QStringLiteral("Matrix switch");
  a.protocol = Protocol::udp;
  a.payloadString = QStringLiteral("SW {{input}} {{output}}");
  PropertyPanelInputs in;
  in.group = group;
  in.pageComponents = page;
  in.commands = {LayoutCommand::custom(a)};
  in.variables = {std::make_shared<LayoutVariable>(QStringLiteral("var_source"), QStringLiteral("Source"),
                                                   VariableType::number, std::make_shared<Json>(0))};
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  auto* panel = new PropertyPanel;
  panel->setInputs(in);
  return panel;
}

QWidget* dropdownGroupPanel() {
  QList<ComponentPtr> page;
  QStringList ids;
  for (int i = 0; i < 3; ++i) {
    auto d = std::make_shared<DropdownComponent>(QStringLiteral("dd_%1").arg(i), 40.0 + 160 * i, 100, 150, 48,
                                                 QStringList{"hdmi1", "hdmi2"});
    page.push_back(d);
    ids.push_back(d->id);
  }
  auto group = std::make_shared<ButtonGroup>(
      QStringLiteral("grp_zones"), QStringLiteral("Zones"), std::make_shared<QStringList>(ids), QString(),
      std::make_shared<IndexMappingList>(IndexMappingList{mapping("zone", "index", IndexOperationType::direct)}),
      std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  group->childType = GroupChildType::dropdown;
  group->optionsList = std::make_shared<QStringList>(QStringList{"hdmi1", "hdmi2", "usb"});
  group->optionsDisplayLabels = std::make_shared<QStringList>(QStringList{"TV", "", "Laptop"});
  PropertyPanelInputs in;
  in.group = group;
  in.pageComponents = page;
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  auto* panel = new PropertyPanel;
  panel->setInputs(in);
  return panel;
}

const Registrar grid({QStringLiteral("kx7_property_panel_group_grid"), QSize(300, 3000), [] { return gridGroupPanel(); }, {}});
const Registrar dropdowns({QStringLiteral("kx7_property_panel_group_dropdowns"), QSize(300, 2600),
                           [] { return dropdownGroupPanel(); }, {}});

}  // namespace
}  // namespace gallery_kx7_group_editor
}  // namespace brelo::test::gallery
