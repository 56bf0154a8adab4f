#include "feature/devices/kx270/ui/operation_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/port_filter.h"
#include "feature/devices/kx270/routing_pages.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/theme.h"

namespace brelo::kx270 {

namespace operation_page_detail {

constexpr int kChipGap = 4;
constexpr int kColumnWidth = 240;
constexpr int kHeaderButton = 48;

QScrollArea* chipArea(QWidget* parent, QWidget** host) {
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  *host = new QWidget(area);
  auto* flow = new ChipFlowLayout(*host);
  flow->setSpacings(kChipGap, kChipGap);
  flow->setRunAlignment(Qt::AlignHCenter | Qt::AlignTop);
  area->setWidget(*host);
  return area;
}

QPushButton* headerButton(const QString& glyph, const QString& tip, const QColor& color, QWidget* parent) {
  auto* b = new QPushButton(glyph, parent);
  b->setToolTip(tip);
  b->setFlat(true);
  b->setFixedSize(kHeaderButton, kHeaderButton);
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;font-size:22px;border:none;background:transparent;}").arg(color.name()));
  return b;
}

int portIndexOf(const Json& entry) { return multi_switch::lenientInt(entry.value("portIndex", Json())).value_or(0); }

}  // namespace operation_page_detail
using namespace operation_page_detail;

OperationPage::OperationPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx270OperationPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Outputs"), this);
  title->setFont(theme::font(theme::kTitleLarge));
  header->addWidget(title);
  header->addStretch(1);
  m_unlink = headerButton(QStringLiteral("\u2298"), QStringLiteral("Unlink"), theme::kError, this);
  m_unlink->setObjectName(QStringLiteral("kx270Unlink"));
  connect(m_unlink, &QPushButton::clicked, this, [this] { unlinkSelected(*this->device()); });
  // Holds the header's height while the unlink button is hidden.
  m_unlinkSpace = new QWidget(this);
  m_unlinkSpace->setFixedSize(kHeaderButton, kHeaderButton);
  m_selectAll = headerButton(QStringLiteral("\u2611"), QStringLiteral("Select all"), QColor(Qt::gray), this);
  m_selectAll->setObjectName(QStringLiteral("kx270SelectAll"));
  connect(m_selectAll, &QPushButton::clicked, this, [this] { selectAllOutputs(*this->device()); });
  header->addWidget(m_unlink);
  header->addWidget(m_unlinkSpace);
  header->addWidget(m_selectAll);
  col->addLayout(header);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  row->addWidget(chipArea(this, &m_outputHost), 1);
  m_inputArea = chipArea(this, &m_inputHost);
  m_inputArea->setObjectName(QStringLiteral("kx270InputColumn"));
  row->addWidget(m_inputArea);
  col->addLayout(row, 1);
  begin();
}

int OperationPage::inputColumnWidth(QSize window) {
  return window.width() > window.height() ? kColumnWidth : window.width() / 4;
}

void OperationPage::resizeEvent(QResizeEvent* event) {
  TabPage::resizeEvent(event);
  m_inputArea->setFixedWidth(inputColumnWidth(window()->size()));
}

void OperationPage::redraw() {
  const DevicePtr d = device();
  clearLayout(m_inputHost->layout());
  clearLayout(m_outputHost->layout());
  m_inputs.clear();
  m_outputs.clear();
  const DriverPtr driver = d;
  const auto colour = [&](int index, const QColor& linked) { return d->linkUpPorts.contains(index) ? linked : QColor(Qt::gray); };
  for (const Json& entry : getFilteredOutputs(*d)) {
    const int index = portIndexOf(entry);
    const QString connected =
        QLatin1Char('[') + d->parseConnectedPorts(index).join(QStringLiteral(", ")) + QLatin1Char(']');
    auto onSelected = [this, index](bool, int, const QString&, const DriverPtr&) { tapOutputChip(*device(), index); };
    auto* chip = new SwitchChip(index, QIcon(), colour(index, theme::kPrimary), d->getPortName(entry), connected,
                                isSelectedOutput(*d, index), onSelected, QString::fromLatin1(SwitchChipTexts::kOutPort),
                                driver, m_outputHost);
    chip->setObjectName(QStringLiteral("kx270OutChip%1").arg(index));
    m_outputHost->layout()->addWidget(chip);
    m_outputs << chip;
  }
  for (const Json& entry : getFilteredInputs(*d)) {
    const int index = portIndexOf(entry);
    auto onSelected = [this, index](bool, int, const QString&, const DriverPtr&) { tapInputChip(*device(), index); };
    const QString connected =
        QLatin1Char('[') + d->parseConnectedPorts(index).join(QStringLiteral(", ")) + QLatin1Char(']');
    auto* chip = new SwitchChip(index, QIcon(), colour(index, theme::kWarning), d->getPortName(entry), connected, false,
                                onSelected, QString::fromLatin1(SwitchChipTexts::kInPort), driver, m_inputHost);
    chip->setObjectName(QStringLiteral("kx270InChip%1").arg(index));
    m_inputHost->layout()->addWidget(chip);
    m_inputs << chip;
  }
  const bool picked = !d->selectedOutputs.isEmpty();
  m_unlink->setVisible(picked);
  m_unlinkSpace->setVisible(!picked);
  m_inputArea->setFixedWidth(inputColumnWidth(window()->size()));
}

}  // namespace brelo::kx270
