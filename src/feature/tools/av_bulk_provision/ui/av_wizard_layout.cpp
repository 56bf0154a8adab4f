#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"

#include <algorithm>

#include <QWidget>

namespace brelo::avbp {

double AvWizardLayout::sidePanelExtent(QSize window) {
  const double w = window.width();
  if (useWideSidePanel(window)) return std::clamp(0.48 * w, 400.0, std::max(400.0, 0.55 * w));
  // Below 300 the panel takes the whole width: a drawer never overflows it.
  return std::clamp(0.92 * w, std::min(300.0, w), w);
}

QSize AvWizardLayout::windowSizeOf(const QWidget* context) {
  if (!context) return {};
  const QWidget* window = context->window();
  return window ? window->size() : context->size();
}

}  // namespace brelo::avbp
