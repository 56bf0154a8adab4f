#include "feature/devices/kx709/ui/kx709_tab_page.h"

#include <QTimer>

namespace brelo::kx709 {

Kx709TabPage::Kx709TabPage(DevicePtr device, QPointer<PageContext> context, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_context(std::move(context)) {}

void Kx709TabPage::scheduleRebuild() {
  if (m_rebuildPending) return;
  m_rebuildPending = true;
  QTimer::singleShot(0, this, [this] { rebuild(); });
}

}  // namespace brelo::kx709
