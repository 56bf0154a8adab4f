#include "feature/devices/kx655/ui/widgets/modes_row.h"

#include <QPushButton>

#include "common/async/start_detached.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/preset_names.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

ModesRow::ModesRow(std::shared_ptr<Device> device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx655ModesRow"));
  // The presets wrap onto a second line rather than widen the page.
  m_row = new ChipFlowLayout(this);
  m_row->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
  m_row->setSpacings(theme::kSpacingSmall / 2, theme::kSpacingSmall / 2);
  redrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

void ModesRow::redraw() {
  clearLayout(m_row);
  m_buttons.clear();
  const QList<ModeButton> list = modeButtons(*m_device);
  for (int k = 0; k < list.size(); ++k) {
    auto* b = new QPushButton(list[k].name, this);
    b->setObjectName(QStringLiteral("kx655Mode%1").arg(k));
    b->setCheckable(true);
    b->setChecked(list[k].active);
    b->setFont(theme::font(theme::kLabelMedium));
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The running preset filled, the others quiet.
    b->setStyleSheet(list[k].active
                         ? QStringLiteral("QPushButton{background:%1;color:black;font-weight:bold;padding:6px 14px;}")
                               .arg(theme::kPrimary.name())
                         : QStringLiteral("QPushButton{background:#424242;color:white;padding:6px 14px;}"));
    const std::shared_ptr<Device> device = m_device;
    connect(b, &QPushButton::clicked, this, [device, k] {
      startDetached(pressModeButton(device, k), QStringLiteral("KX655 preset"));
    });
    m_row->addWidget(b);
    m_buttons << b;
  }
}

}  // namespace brelo::kx655
