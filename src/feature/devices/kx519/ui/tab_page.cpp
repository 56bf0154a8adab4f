#include "feature/devices/kx519/ui/tab_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include "feature/devices/kx519/constants.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/main_page_controller.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

TabPage::TabPage(DevicePtr device, QWidget* parent) : HeldRedrawTab(parent), m_device(std::move(device)) {
  new RedrawOnRefresh(m_device, this, [this] { requestRebuild(); });
}

void TabPage::begin(const char* tag, std::chrono::milliseconds period) {
  startPageTimer(m_device, tag, &m_context, period);
  requestRebuild();
}

QVBoxLayout* TabPage::beginColumn(const char* title, QHBoxLayout** header, QLabel** notice) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, 0);
  auto* row = new QHBoxLayout;
  auto* heading = new QLabel(QLatin1String(title), this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  row->addWidget(heading);
  row->addStretch(1);
  col->addLayout(row);
  *header = row;
  *notice = new QLabel(QLatin1String(texts::kNoActivePorts), this);
  (*notice)->setAlignment(Qt::AlignCenter);
  return col;
}

}  // namespace brelo::kx519
