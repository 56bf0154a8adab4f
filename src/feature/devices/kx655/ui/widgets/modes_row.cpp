#include "feature/devices/kx655/ui/widgets/modes_row.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "common/async/start_detached.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/preset_names.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

ModesRow::ModesRow(std::shared_ptr<Device> device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx655ModesRow"));
  m_row = new QHBoxLayout(this);
  m_row->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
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
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (list[k].active) {
      QPalette p = b->palette();
      p.setColor(QPalette::Button, theme::kPrimary);
      b->setPalette(p);
    }
    const std::shared_ptr<Device> device = m_device;
    connect(b, &QPushButton::clicked, this, [device, k] {
      startDetached(pressModeButton(device, k), QStringLiteral("KX655 preset"));
    });
    m_row->addWidget(b);
    m_buttons << b;
  }
}

}  // namespace brelo::kx655
