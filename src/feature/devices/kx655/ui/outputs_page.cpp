#include "feature/devices/kx655/ui/outputs_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/port_filter.h"
#include "feature/devices/kx655/routing_pages.h"
#include "feature/devices/kx655/ui/widgets/modes_row.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

OutputsPage::OutputsPage(DevicePtr device, QWidget* parent)
    : RouteAllPage(std::move(device), kSelectOutput, QStringLiteral("kx655OutputsRouteAll"), parent) {
  setObjectName(QStringLiteral("kx655OutputsPage"));
  connect(m_routeAll, &QComboBox::activated, this, [this](int index) {
    routeAllOutputs(this->device(), m_routeAll->itemData(index).toInt());
  });
  begin();
}

void OutputsPage::redraw() {
  const DevicePtr d = device();
  m_routeAll->clear();
  for (const ChoiceItem& item : outputRouteAllItems(*d)) m_routeAll->addItem(item.label, item.value);
  m_routeAll->setCurrentIndex(-1);
  clearLayout(m_rows);
  m_choices.clear();
  const QList<ChoiceItem> sources = outputSourceItems(*d);
  for (int key : getFilteredOutputs(*d)) {
    const Json entry = d->ports()[std::to_string(key)];
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
    auto* name = new QLabel(d->getPortName(entry), row);
    name->setFont(theme::font(theme::kBodyLarge));
    name->setAlignment(Qt::AlignCenter);
    line->addWidget(name, 1);
    auto* combo = new QComboBox(row);
    combo->setObjectName(QStringLiteral("kx655OutputChoice%1").arg(key));
    for (const ChoiceItem& s : sources) combo->addItem(s.label, s.value);
    const auto current = outputCurrentSource(*d, entry);
    combo->setCurrentIndex(current ? combo->findData(*current) : -1);
    connect(combo, &QComboBox::activated, this, [this, combo, key](int index) {
      const Json output = device()->ports()[std::to_string(key)];
      chooseOutputSource(device(), output, combo->itemData(index).toString());
    });
    line->addWidget(combo, 1);
    m_rows->addWidget(row);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    m_rows->addWidget(divider);
    m_choices << combo;
  }
  m_rows->addStretch(1);
  m_modes->setVisible(outputsShowModesRow(*d));
}

}  // namespace brelo::kx655
