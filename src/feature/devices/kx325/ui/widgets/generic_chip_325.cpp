#include "feature/devices/kx325/ui/widgets/generic_chip_325.h"

#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/page_logic.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx325 {

namespace chip_325_detail {
const QColor kOrange = theme::kOrange;
const QColor kBlue = theme::kBlue;
// The chip draws its icon 16 px square, tinted with its text colour.
constexpr int kChipIconSize = 16;
}  // namespace chip_325_detail
namespace c325 = chip_325_detail;

// An outlined circle for an input, a TV for an output.
QIcon generic_chip_325::inputIcon() { return glyphIcon(kIconRadioButtonUnchecked, theme::kOnSurface, c325::kChipIconSize); }

QIcon generic_chip_325::outputIcon() { return glyphIcon(kIconTv, theme::kOnSurface, c325::kChipIconSize); }

SwitchChip* generic_chip_325::makeChip(const Json& record, const QString& kind, const DevicePtr& device,
                                       SwitchChip::OnSelected onTap, QWidget* parent) {
  const bool input = kind == QLatin1String(SwitchChipTexts::kInPort);
  const int position = record.is_object() && record.contains(keys::kPosition) && record[keys::kPosition].is_number_integer()
                           ? record[keys::kPosition].get<int>()
                           : -1;
  const QString type = record.is_object() && record.contains(keys::kType) && record[keys::kType].is_string()
                           ? record[keys::kType].get<QString>()
                           : QString();
  const bool selected = input ? device->selectedInputs.contains(position) && type == QLatin1String(kTypeTx)
                              : device->selectedOutputs.contains(position) && type == QLatin1String(kTypeRx);
  const QString name = record.is_object() && record.contains(keys::kName) && record[keys::kName].is_string()
                           ? record[keys::kName].get<QString>()
                           : QString();
  const QString connections = connectedText(generic_chip_325::parseConnectedPorts(record, *device));
  return new SwitchChip(position, input ? inputIcon() : outputIcon(), input ? c325::kOrange : c325::kBlue, name, connections,
                        selected, std::move(onTap), kind, device, parent);
}

}  // namespace brelo::kx325
