#pragma once
// The router's port chips: an input (orange, outlined circle) or an output
// (blue, TV) over the shared switch chip, captioned with what it plays.
#include <QIcon>

#include "common/json.h"
#include "feature/devices/kx325/main_page_controller.h"
#include "widgets/switch/custom_chip.h"

namespace brelo::kx325 {

namespace generic_chip_325 {
QIcon inputIcon();
QIcon outputIcon();
// The chip of one port record; `kind` is "inPort" or "outPort".
SwitchChip* makeChip(const Json& record, const QString& kind, const DevicePtr& device, SwitchChip::OnSelected onTap,
                     QWidget* parent);
}  // namespace generic_chip_325

}  // namespace brelo::kx325
