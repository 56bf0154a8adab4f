// The row/grid generator dialogs and the matrix preset dialog with sample
// commands and variables.
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>

#include "feature/devices/kx7/editor/ui/generator_dialogs.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_kx7_generators {

namespace {

using namespace brelo::kx7;

QList<LayoutCommandPtr> sampleCommands() {
  auto tcp = std::make_shared<LayoutCommand>();
  tcp->id = QStringLiteral("route");
  tcp->name = QStringLiteral("Matrix route");
  tcp->payloadString = QStringLiteral("ROUTE {{rowIndex}} {{colIndex}}");
  tcp->target = QStringLiteral("10.0.0.20");
  auto http = std::make_shared<LayoutCommand>();
  http->id = QStringLiteral("preset");
  http->name = QStringLiteral("Recall preset");
  http->protocol = Protocol::http;
  http->httpMethod = HttpMethod::post;
  http->httpAdvancedRequest = QStringLiteral(
      "POST /api/preset/{{index}} HTTP/1.1\nContent-Type: application/json\n\n{\"recall\": {{index}}, \"fade\": 2, "
      "\"zones\": [\"hall\", \"stage\", \"lobby\", \"foyer\", \"bar\", \"terrace\"]}");
  return {tcp, http};
}

QList<LayoutVariablePtr> sampleVariables() {
  return {std::make_shared<LayoutVariable>(QStringLiteral("src"), QStringLiteral("Source"), VariableType::list, nullptr),
          std::make_shared<LayoutVariable>(QStringLiteral("vol"), QStringLiteral("Volume"), VariableType::number,
                                           nullptr)};
}

const Registrar rowGrid({QStringLiteral("kx7_row_grid_dialog"), QSize(440, 260),
                         [] { return new RowGridDialog(sampleCommands(), true, sampleVariables()); },
                         {}});

const Registrar buttonGrid({QStringLiteral("kx7_button_grid_dialog"), QSize(660, 900),
                            [] {
                              auto* d = new ButtonGridDialog(sampleCommands(), RowGridCellControlType::button);
                              d->combo(QStringLiteral("command"))->setCurrentIndex(1);
                              d->combo(QStringLiteral("columnSource"))->setCurrentIndex(1);
                              d->field(QStringLiteral("columnList"))->setText(QStringLiteral("HDMI1|HDMI2|DP1|VGA"));
                              return d;
                            },
                            {}});

// The same form scrolled to its end: the linear index and the two axis sections.
bool scrolledToEnd(QWidget* w) {
  auto* area = w->findChild<QScrollArea*>();
  if (!area) return true;
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  return true;
}
const Registrar buttonGridEnd({QStringLiteral("kx7_button_grid_dialog_end"), QSize(660, 900),
                               [] {
                                 auto* d = new ButtonGridDialog(sampleCommands(), RowGridCellControlType::button);
                                 d->combo(QStringLiteral("command"))->setCurrentIndex(1);
                                 d->combo(QStringLiteral("columnSource"))->setCurrentIndex(1);
                                 d->field(QStringLiteral("columnList"))->setText(QStringLiteral("HDMI1|HDMI2|DP1|VGA"));
                                 return d;
                               },
                               scrolledToEnd});

const Registrar toggleGrid({QStringLiteral("kx7_button_grid_dialog_cycle"), QSize(660, 800),
                            [] { return new ButtonGridDialog({}, RowGridCellControlType::toggleButton); },
                            {}});

const Registrar buttonRow({QStringLiteral("kx7_button_row_dialog"), QSize(560, 640),
                           [] {
                             // A long request: its preview keeps to two lines.
                             auto* d = new ButtonRowDialog(sampleCommands(), RowGridCellControlType::button);
                             d->combo(QStringLiteral("command"))->setCurrentIndex(2);
                             return d;
                           },
                           {}});

const Registrar matrix({QStringLiteral("kx7_matrix_preset_dialog"), QSize(480, 640),
                        [] { return new MatrixPresetDialog(); },
                        {}});

const Registrar dropdownGrid({QStringLiteral("kx7_dropdown_group_dialog"), QSize(510, 900),
                              [] { return new DropdownGroupDialog(sampleCommands(), true, sampleVariables(), false); },
                              {}});

const Registrar dropdownButtonRow(
    {QStringLiteral("kx7_dropdown_with_label_group_dialog"), QSize(510, 900),
     [] { return new DropdownGroupDialog(sampleCommands(), false, sampleVariables(), true); },
     {}});

}  // namespace
}  // namespace gallery_kx7_generators
}  // namespace brelo::test::gallery
