#include "feature/devices/kx270/ui/inputs_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

namespace inputs_page_detail {
constexpr int kFlowGap = 4;
constexpr int kRowHeight = 48;
constexpr int kDialogWidth = 520;
}  // namespace inputs_page_detail
using namespace inputs_page_detail;

OutputsDialog::OutputsDialog(DevicePtr device, int input, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_input(input) {
  setObjectName(QStringLiteral("kx270OutputsDialog"));
  setWindowTitle(QStringLiteral("Outputs"));
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumWidth(kDialogWidth);
  setStyleSheet(QStringLiteral("#kx270OutputsDialog{background:%1;}").arg(theme::kPrimaryContainer.name()));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Outputs"), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_flowHost = new QWidget(this);
  auto* flow = new ChipFlowLayout(m_flowHost);
  flow->setSpacings(kFlowGap, kFlowGap);
  col->addWidget(m_flowHost, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("kx270OutputsOk"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(ok);
  col->addLayout(actions);
  redrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

void OutputsDialog::redraw() {
  clearLayout(m_flowHost->layout());
  m_buttons.clear();
  for (const OutputButton& o : kx270::outputButtons(*m_device, m_input)) {
    auto* b = new QPushButton(o.label, m_flowHost);
    b->setObjectName(QStringLiteral("kx270Output%1").arg(o.port));
    b->setProperty("routed", o.routed);
    const QColor fill = o.routed ? theme::kPrimary : theme::kOnPrimaryContainer;
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:black;padding:6px 12px;border-radius:4px;}").arg(fill.name()));
    const int port = o.port;
    connect(b, &QPushButton::clicked, this, [this, port] { toggleOutputForInput(*m_device, port, m_input); });
    m_flowHost->layout()->addWidget(b);
    m_buttons << b;
  }
  Q_EMIT redrawn();
}

QComboBox* selectAllDropdown(QWidget* parent, const QString& objectName) {
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  box->setPlaceholderText(QStringLiteral("\u2611"));
  box->setToolTip(QStringLiteral("Select all"));
  return box;
}

InputsPage::InputsPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx270InputsPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  auto* header = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("Inputs"), this);
  heading->setFont(theme::font(theme::kTitleLarge));
  header->addWidget(heading, 1);
  m_selectAll = selectAllDropdown(this, QStringLiteral("kx270InputsSelectAll"));
  connect(m_selectAll, &QComboBox::activated, this,
          [this](int index) { routeAllOutputs(*this->device(), m_selectAll->itemData(index).toInt()); });
  header->addWidget(m_selectAll, 1);
  col->addLayout(header);
  col->addWidget(scrollingColumn(this, &m_rows), 1);
  begin();
}

void InputsPage::chipOnSelected(bool selected, int portIndex, const QString& kind) {
  if (!selected || kind != QLatin1String(SwitchChipTexts::kInPort)) return;
  if (m_dialog) m_dialog->close();
  m_dialog = new OutputsDialog(device(), portIndex, window());
  m_dialog->open();
}

void InputsPage::redraw() {
  const DevicePtr d = device();
  m_selectAll->clear();
  for (const ChoiceItem& item : selectAllItems(*d, wideWindow())) m_selectAll->addItem(item.label, item.value);
  m_selectAll->setCurrentIndex(-1);
  clearLayout(m_rows);
  m_rowButtons.clear();
  bool first = true;
  for (const Json& entry : getFilteredInputs(*d)) {
    const int index = multi_switch::lenientInt(entry.value("portIndex", Json())).value_or(0);
    if (!first) {
      auto* divider = new QFrame;
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background:%1;").arg(theme::kPrimaryContainer.name()));
      m_rows->addWidget(divider);
    }
    first = false;
    auto* row = new QWidget;
    row->setMinimumHeight(kRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
    auto* name = new QLabel(d->getPortName(entry), row);
    name->setFont(theme::font(theme::kBodyLarge));
    name->setAlignment(Qt::AlignCenter);
    line->addWidget(name, 1);
    auto* button = new QPushButton(routedOutputsText(*d, index), row);
    button->setObjectName(QStringLiteral("kx270InputRow%1").arg(index));
    button->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:10px;padding:8px 12px;}")
                              .arg(theme::kPrimaryContainer.lighter(160).name()));
    connect(button, &QPushButton::clicked, this,
            [this, index] { chipOnSelected(true, index, QString::fromLatin1(SwitchChipTexts::kInPort)); });
    line->addWidget(button, 1);
    m_rows->addWidget(row);
    m_rowButtons << button;
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::kx270
