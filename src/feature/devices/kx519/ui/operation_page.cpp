#include "feature/devices/kx519/ui/operation_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/main_page_controller.h"
#include "feature/devices/kx519/routing.h"
#include "feature/devices/kx519/ui/kx519_ui_style.h"
#include "feature/devices/kx519/ui/widgets/modes_row.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

namespace operation_page_detail {

QCoro::Task<void> routeTo(QPointer<SwitchChipWrap> wrap, DevicePtr device, int input, QPointer<PageContext> context) {
  const bool ok = co_await routeSelectedOutputs(device, input, context);
  if (wrap) Q_EMIT wrap->routed(ok);
}

QCoro::Task<void> disconnectPicked(QPointer<OperationPage> page, DevicePtr device, QPointer<PageContext> context) {
  const bool ok = co_await disconnectSelectedOutputs(device, context);
  if (page) Q_EMIT page->disconnected(ok);
}

}  // namespace operation_page_detail
using namespace operation_page_detail;

SwitchChipWrap::SwitchChipWrap(DevicePtr device, QString portKey, PageContext* context, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_portKey(std::move(portKey)), m_context(context) {
  setObjectName(m_portKey == QLatin1String(keys::kInPort) ? QStringLiteral("kx519InputChips")
                                                          : QStringLiteral("kx519OutputChips"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* holder = new QWidget(m_scroll);
  m_flow = new ChipFlowLayout(holder);
  m_flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  // Centred, and one width for all chips so names of different lengths
  // still line up in columns.
  m_flow->setRunAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_flow->setEvenCells(true);
  m_scroll->setWidget(holder);
  col->addWidget(m_scroll);
}

void SwitchChipWrap::redraw() {
  const bool inputs = m_portKey == QLatin1String(keys::kInPort);
  const QList<int> ports = visiblePorts(*m_device, inputs ? m_device->inputList : m_device->outputList);
  // Polls mostly bring what is already on screen: the chips are rebuilt only
  // when a name, a link or a pick changed, not on every poll.
  QString shown;
  for (int port : ports)
    shown += QString::number(port) + QLatin1Char('\x1f') + descpOf(m_device->ports()[std::to_string(port)]) + QLatin1Char('\x1f') +
             routedText(*m_device, port) + QLatin1Char(m_device->selectedOutputs.contains(port) ? '+' : '-') + QLatin1Char('\x1e');
  if (!m_drawn.changed(std::move(shown))) return;
  clearLayout(m_flow);
  m_chips.clear();
  QPointer<SwitchChipWrap> self(this);
  const SwitchChip::OnSelected onSelected = [self](bool, int index, const QString& key, const DriverPtr&) {
    if (self) self->chipOnSelected(index, key);
  };
  for (int port : ports) {
    const Json& entry = m_device->ports()[std::to_string(port)];
    const QString connected = QLatin1Char('[') + routedText(*m_device, port) + QLatin1Char(']');
    auto* chip = new SwitchChip(port, inputs ? QIcon() : style::screenIcon(), inputs ? style::kInputColour : style::kOutputColour,
                                descpOf(entry), connected, m_device->selectedOutputs.contains(port), onSelected, m_portKey,
                                m_device, m_scroll->widget());
    chip->setObjectName(QStringLiteral("kx519Chip%1").arg(port));
    m_flow->addWidget(chip);
    m_chips.append(chip);
  }
}

void SwitchChipWrap::chipOnSelected(int index, const QString& portKey) {
  if (portKey == QLatin1String(keys::kOutPort)) {
    toggleOutputSelection(*m_device, index);
    return;
  }
  if (m_device->selectedOutputs.isEmpty()) return;
  startDetached(routeTo(this, m_device, index, m_context), QStringLiteral("KX519 route picked outputs"));
}

OperationPage::OperationPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent)
    : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx519OperationPage"));
  QHBoxLayout* header = nullptr;
  QVBoxLayout* col = beginColumn(texts::kSelectOutput, &header, &m_notice);
  m_disconnect = style::glyphButton(style::kLinkOffGlyph, theme::kError, QLatin1String(texts::kDisconnectTip), this);
  m_disconnect->setObjectName(QStringLiteral("kx519Disconnect"));
  // The button's place stays reserved while it is hidden.
  QSizePolicy keep = m_disconnect->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  m_disconnect->setSizePolicy(keep);
  m_selectAll = style::glyphButton(style::kSelectAllGlyph, theme::kOnSurface, QLatin1String(texts::kSelectAllTip), this);
  m_selectAll->setObjectName(QStringLiteral("kx519SelectAll"));
  header->addWidget(m_disconnect);
  header->addWidget(m_selectAll);
  m_notice->setFont(theme::font(theme::kBodyMedium));
  col->addWidget(m_notice);
  auto* area = new QHBoxLayout;
  m_outputs = new SwitchChipWrap(this->device(), QLatin1String(keys::kOutPort), context(), this);
  m_inputs = new SwitchChipWrap(this->device(), QLatin1String(keys::kInPort), context(), this);
  area->addWidget(m_outputs, 1);
  area->addWidget(m_inputs);
  col->addLayout(area, 1);
  m_modes = new ModesRow(this->device(), this);
  col->addWidget(m_modes);
  connect(m_selectAll, &QToolButton::clicked, this, [this] { selectAllOutputs(*this->device()); });
  connect(m_disconnect, &QToolButton::clicked, this, [this] {
    if (this->device()->selectedOutputs.isEmpty()) return;
    startDetached(disconnectPicked(this, this->device(), context()), QStringLiteral("KX519 disconnect picked outputs"));
  });
  begin(kTimerOperation, period);
}

int OperationPage::inputColumnWidth(QSize window) {
  const bool wide = window.height() > 0 && window.width() > window.height();
  return wide ? 240 : window.width() / 4;
}

void OperationPage::redraw() {
  const DevicePtr d = device();
  m_disconnect->setVisible(!d->selectedOutputs.isEmpty());
  m_notice->setVisible(noActivePorts(*d, d->outputList));
  m_outputs->redraw();
  m_inputs->redraw();
}

void OperationPage::resizeEvent(QResizeEvent* event) {
  TabPage::resizeEvent(event);
  const QWidget* win = window();
  m_inputs->setFixedWidth(inputColumnWidth(win ? win->size() : size()));
}

}  // namespace brelo::kx519
