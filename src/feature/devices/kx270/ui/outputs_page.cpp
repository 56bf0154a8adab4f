#include "feature/devices/kx270/ui/outputs_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/port_filter.h"
#include "feature/devices/kx270/routing_pages.h"
#include "feature/devices/kx270/ui/inputs_page.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "widgets/theme.h"

namespace brelo::kx270 {

OutputsPage::OutputsPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx270OutputsPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  auto* header = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("Outputs"), this);
  heading->setFont(theme::font(theme::kTitleLarge));
  header->addWidget(heading, 1);
  m_selectAll = selectAllDropdown(this, QStringLiteral("kx270OutputsSelectAll"));
  connect(m_selectAll, &QComboBox::activated, this,
          [this](int index) { routeAllOutputs(*this->device(), m_selectAll->itemData(index).toInt()); });
  header->addWidget(m_selectAll, 1);
  col->addLayout(header);
  col->addWidget(scrollingColumn(this, &m_rows), 1);
  begin();
}

void OutputsPage::redraw() {
  const DevicePtr d = device();
  m_selectAll->clear();
  const QList<ChoiceItem> inputs = selectAllItems(*d, true);
  for (const ChoiceItem& item : inputs) m_selectAll->addItem(item.label, item.value);
  m_selectAll->setCurrentIndex(-1);
  clearLayout(m_rows);
  m_choices.clear();
  for (const Json& entry : getFilteredOutputs(*d)) {
    const int index = multi_switch::lenientInt(entry.value("portIndex", Json())).value_or(0);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
    auto* name = new QLabel(d->getPortName(entry), row);
    name->setFont(theme::font(theme::kBodyLarge));
    name->setAlignment(Qt::AlignCenter);
    line->addWidget(name, 1);
    auto* box = new QFrame(row);
    box->setObjectName(QStringLiteral("kx270OutputBox"));
    box->setStyleSheet(QStringLiteral("#kx270OutputBox{background:%1;border-radius:5px;}").arg(theme::kPrimaryContainer.name()));
    auto* inBox = new QHBoxLayout(box);
    inBox->setContentsMargins(theme::kSpacingSmall, 2, theme::kSpacingSmall, 2);
    auto* combo = new QComboBox(box);
    combo->setObjectName(QStringLiteral("kx270OutputChoice%1").arg(index));
    for (const ChoiceItem& s : inputs) combo->addItem(s.label, s.value);
    const std::optional<int> current = currentInputOf(*d, index);
    combo->setCurrentIndex(current ? combo->findData(*current) : -1);
    connect(combo, &QComboBox::activated, this,
            [this, combo, index](int i) { chooseInputForOutput(*device(), index, combo->itemData(i).toInt()); });
    inBox->addWidget(combo);
    line->addWidget(box, 1);
    m_rows->addWidget(row);
    m_choices << combo;
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::kx270
