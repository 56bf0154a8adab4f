#include "feature/devices/kx266/ui/operation_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/protocol.h"
#include "feature/devices/kx266/routing_pages.h"
#include "widgets/icon_names.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/switch/operation_parts.h"
#include "widgets/theme.h"

namespace brelo::kx266 {

namespace operation_page_detail {


int indexOf(const Json& entry, const char* key) { return entry.contains(key) ? asInt(entry[key]).value_or(0) : 0; }

}  // namespace operation_page_detail
using namespace operation_page_detail;
using multi_switch::chipArea;
using multi_switch::headerButton;

OperationPage::OperationPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx266OperationPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QString::fromLatin1(page_texts::kSelectOutput), this);
  title->setFont(theme::font(theme::kTitleLarge));
  header->addWidget(title);
  header->addStretch(1);
  m_unlink = headerButton(kIconLinkOff, QStringLiteral("Unlink"), theme::kError, this);
  m_unlink->setObjectName(QStringLiteral("kx266Unlink"));
  connect(m_unlink, &QPushButton::clicked, this, [this] { startDetached(unlinkSelected(this->device()), QStringLiteral("KX266 unlink")); });
  m_selectAll = headerButton(kIconSelectAll, QStringLiteral("Select all"), QColor(Qt::gray), this);
  m_selectAll->setObjectName(QStringLiteral("kx266SelectAll"));
  connect(m_selectAll, &QPushButton::clicked, this, [this] { selectAllOutputs(*this->device()); });
  header->addWidget(m_unlink);
  header->addWidget(m_selectAll);
  col->addLayout(header);
  m_empty = new QLabel(QString::fromLatin1(page_texts::kNoActivePorts), this);
  m_empty->setAlignment(Qt::AlignCenter);
  col->addWidget(m_empty);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  row->addWidget(chipArea(this, &m_outputHost), 1);
  m_inputArea = chipArea(this, &m_inputHost);
  row->addWidget(m_inputArea);
  col->addLayout(row, 1);
  begin();
}

void OperationPage::resizeEvent(QResizeEvent* event) {
  TabPage::resizeEvent(event);
  m_inputArea->setFixedWidth(multi_switch::inputColumnWidth(window()->size()));
}

void OperationPage::redraw() {
  const DevicePtr d = device();
  const QList<Json> outputs = shownPorts(*d, kGroupOutputs);
  const QList<Json> inputs = shownPorts(*d, kGroupInputs);
  const Json& map = d->ports();
  const bool none = (!map.contains(kGroupInputs) || map[kGroupInputs].empty()) && (!map.contains(kGroupOutputs) || map[kGroupOutputs].empty());
  m_empty->setVisible(none);
  m_unlink->setVisible(!d->selectedOutputs.isEmpty());
  m_inputArea->setFixedWidth(multi_switch::inputColumnWidth(window()->size()));

  // Polls mostly bring what is already on screen: the chips are rebuilt only
  // when a name, a link or a pick changed, not on every poll.
  QString shown;
  for (const Json& entry : outputs) {
    const int index = indexOf(entry, "outputIndex");
    shown += QString::number(index) + QLatin1Char('\x1f') + outputLabel(entry) + QLatin1Char('\x1f') + connectedText(*d, entry) +
             QLatin1Char(d->selectedOutputs.contains(index) ? '+' : '-') + QLatin1Char('\x1e');
  }
  shown += QLatin1Char('\x1d');
  for (const Json& entry : inputs)
    shown += QString::number(indexOf(entry, "inputIndex")) + QLatin1Char('\x1f') + inputLabel(entry) + QLatin1Char('\x1f') +
             connectedText(*d, entry) + QLatin1Char('\x1e');
  if (!m_drawn.changed(std::move(shown))) return;

  clearLayout(m_inputHost->layout());
  clearLayout(m_outputHost->layout());
  m_inputs.clear();
  m_outputs.clear();
  const DriverPtr driver = d;
  for (const Json& entry : outputs) {
    const int index = indexOf(entry, "outputIndex");
    auto onSelected = [this, index](bool, int, const QString&, const DriverPtr&) { tapOutputChip(*device(), index); };
    auto* chip = new SwitchChip(index, QIcon(), theme::kPrimary, outputLabel(entry), connectedText(*d, entry),
                                d->selectedOutputs.contains(index), onSelected, QString::fromLatin1(SwitchChipTexts::kOutPort),
                                driver, m_outputHost);
    chip->setObjectName(QStringLiteral("kx266OutChip%1").arg(index));
    m_outputHost->layout()->addWidget(chip);
    m_outputs << chip;
  }
  for (const Json& entry : inputs) {
    const int index = indexOf(entry, "inputIndex");
    auto onSelected = [this, index](bool, int, const QString&, const DriverPtr&) {
      startDetached(tapInputChip(device(), index), QStringLiteral("KX266 route"));
    };
    auto* chip = new SwitchChip(index, QIcon(), theme::kWarning, inputLabel(entry), connectedText(*d, entry), false, onSelected,
                                QString::fromLatin1(SwitchChipTexts::kInPort), driver, m_inputHost);
    chip->setObjectName(QStringLiteral("kx266InChip%1").arg(index));
    m_inputHost->layout()->addWidget(chip);
    m_inputs << chip;
  }
}

}  // namespace brelo::kx266
