#include "feature/devices/kx-7/ui/layout_page.h"

namespace brelo::kx7 {

LayoutPage::LayoutPage(LayoutPageArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {}

LayoutPage::~LayoutPage() = default;

void LayoutPage::updateArgs(LayoutPageArgs args) { m_args = std::move(args); }

void LayoutPage::applyDefaultZoom() {}

void LayoutPage::focusComponentForRecovery(const std::optional<QString>& componentId) { Q_UNUSED(componentId); }

}  // namespace brelo::kx7
