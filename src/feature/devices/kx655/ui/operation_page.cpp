#include "feature/devices/kx655/ui/operation_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/operation.h"
#include "feature/devices/kx655/port_filter.h"
#include "feature/devices/kx655/parser.h"
#include "feature/devices/kx655/routing_pages.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "feature/devices/kx655/ui/widgets/modes_row.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

namespace operation_page_detail {

QWidget* chipColumn(QWidget* parent, const QString& title, QWidget** host, QVBoxLayout* into) {
  auto* heading = new QLabel(title, parent);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  into->addWidget(heading);
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  *host = new QWidget(area);
  auto* flow = new ChipFlowLayout(*host);
  flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  area->setWidget(*host);
  return area;
}

bool picked(Device& d, const Json& entry) {
  for (const Json& p : d.selectedOutputs())
    if (p.value(keys::kOutPort, Json()) == entry.value(keys::kOutPort, Json()) &&
        p.value(keys::kSwitchId, Json()) == entry.value(keys::kSwitchId, Json()))
      return true;
  return false;
}

constexpr int kOutputPreviewW = 160, kOutputPreviewH = 90, kInputPreviewW = 80, kInputPreviewH = 45;
constexpr int kWideScreen = 600;

// A chip with its preview: above it for an output, left of it for an input.
QWidget* withPreview(QWidget* host, SwitchChip* chip, CachedStreamWidget* preview, bool output) {
  auto* box = new QWidget(host);
  QBoxLayout* layout = output ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  preview->setParent(box);
  layout->addWidget(preview);
  chip->setParent(box);
  // Preview and chip form one block: an input chip as high as its preview.
  if (!output) chip->setFixedHeight(kInputPreviewH);
  layout->addWidget(chip);
  return box;
}

QCoro::Task<void> routeTo(QPointer<OperationPage> page, DevicePtr device, Json input) {
  co_await tapInput(device, std::move(input));
  if (page) Q_EMIT page->routed();
}

QCoro::Task<void> unlink(QPointer<OperationPage> page, DevicePtr device) {
  co_await unlinkSelected(device);
  if (page) Q_EMIT page->routed();
}

}  // namespace operation_page_detail
using namespace operation_page_detail;

OperationPage::OperationPage(DevicePtr device, StreamCache& cache, QWidget* parent)
    : TabPage(std::move(device), parent), m_cache(cache) {
  setObjectName(QStringLiteral("kx655OperationPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, 0);
  auto* header = new QHBoxLayout;
  header->addStretch(1);
  m_unlink = new QPushButton(QStringLiteral("\u2298 Unlink"), this);
  m_unlink->setObjectName(QStringLiteral("kx655Unlink"));
  connect(m_unlink, &QPushButton::clicked, this,
          [this] { startDetached(unlink(this, this->device()), QStringLiteral("KX655 unlink")); });
  m_selectAll = new QPushButton(QStringLiteral("\u2611 Select all"), this);
  m_selectAll->setObjectName(QStringLiteral("kx655SelectAll"));
  connect(m_selectAll, &QPushButton::clicked, this, [this] { selectAll(*this->device()); });
  header->addWidget(m_unlink);
  header->addWidget(m_selectAll);
  col->addLayout(header);
  col->addWidget(chipColumn(this, QStringLiteral("Outputs"), &m_outputHost, col), 1);
  col->addWidget(chipColumn(this, QStringLiteral("Inputs"), &m_inputHost, col), 1);
  m_modes = new ModesRow(this->device(), this);
  col->addWidget(m_modes);
  begin();
}

void OperationPage::redraw() {
  const DevicePtr d = device();
  clearLayout(m_inputHost->layout());
  clearLayout(m_outputHost->layout());
  m_inputs.clear();
  m_outputs.clear();
  m_previews.clear();
  const DriverPtr driver = d;
  for (int key : getFilteredOutputs(*d)) {
    const Json entry = d->ports()[std::to_string(key)];
    const QString connected = QLatin1Char('[') + d->parseConnectedPorts(entry).join(QStringLiteral(", ")) + QLatin1Char(']');
    auto onSelected = [this, key](bool, int, const QString&, const DriverPtr&) {
      tapOutput(*device(), device()->ports()[std::to_string(key)]);
    };
    auto* chip = new SwitchChip(key, QIcon(), theme::kPrimary, d->getPortName(entry), connected, picked(*d, entry),
                                onSelected, QString::fromLatin1(keys::kOutPort), driver, m_outputHost);
    chip->setObjectName(QStringLiteral("kx655OutChip%1").arg(key));
    // An output previews the input that feeds it.
    const auto input = entry.contains(keys::kInput) ? replyInt(entry[keys::kInput]) : std::nullopt;
    const auto url = input ? inputStreamUrl(*d, static_cast<int>(*input)) : std::nullopt;
    if (url) {
      auto* preview = new CachedStreamWidget(*url, streamProtocolLabel(*url), m_cache, ImageFit::cover, {});
      preview->setFixedSize(kOutputPreviewW, kOutputPreviewH);
      preview->setObjectName(QStringLiteral("kx655OutPreview%1").arg(key));
      m_outputHost->layout()->addWidget(withPreview(m_outputHost, chip, preview, true));
      m_previews << preview;
    } else {
      m_outputHost->layout()->addWidget(chip);
    }
    m_outputs << chip;
  }
  for (int key : getFilteredInputs(*d)) {
    const Json entry = d->ports()[std::to_string(key)];
    auto onSelected = [this, key](bool, int, const QString&, const DriverPtr&) {
      startDetached(routeTo(this, device(), device()->ports()[std::to_string(key)]), QStringLiteral("KX655 route"));
    };
    auto* chip = new SwitchChip(key, QIcon(), theme::kWarning, d->getPortName(entry), QString(), false, onSelected,
                                QString::fromLatin1(keys::kInPort), driver, m_inputHost);
    chip->setObjectName(QStringLiteral("kx655InChip%1").arg(key));
    const auto inPort = entry.contains(keys::kInPort) ? replyInt(entry[keys::kInPort]) : std::nullopt;
    const auto url = inPort ? inputStreamUrl(*d, static_cast<int>(*inPort)) : std::nullopt;
    if (url && window()->width() > kWideScreen) {
      auto* preview = new CachedStreamWidget(*url, streamProtocolLabel(*url), m_cache, ImageFit::cover, {});
      preview->setFixedSize(kInputPreviewW, kInputPreviewH);
      preview->setObjectName(QStringLiteral("kx655InPreview%1").arg(key));
      m_inputHost->layout()->addWidget(withPreview(m_inputHost, chip, preview, false));
      m_previews << preview;
    } else {
      m_inputHost->layout()->addWidget(chip);
    }
    m_inputs << chip;
  }
  m_unlink->setEnabled(!d->selectedOutputs().empty());
  m_modes->setVisible(outputsShowModesRow(*d));
}

}  // namespace brelo::kx655
