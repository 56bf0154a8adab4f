#include "feature/devices/kx7/device_panel/device_panel_types.h"

#include <algorithm>

namespace brelo::kx7 {

QString devicePanelTitleOf(const DeviceItem& record) { return record.tag.isEmpty() ? record.displayName : record.tag; }

double panelWidthFor(double w) {
  constexpr double kPreferred = 400.0;
  constexpr double kMin = 320.0;
  constexpr double kMax = 420.0;
  constexpr double kWideFrom = 600.0;
  constexpr double kMargin = 36.0;
  constexpr double kNarrowUpTo = 236.0;
  if (w <= 0) return 0;
  if (w >= kWideFrom) return std::min(std::clamp(kPreferred, kMin, kMax), w);
  if (w > kNarrowUpTo) return w - kMargin;
  return w;
}

}  // namespace brelo::kx7
