#include "feature/devices/kx325/ui/routing_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/page_logic.h"
#include "feature/devices/kx325/parser.h"
#include "feature/devices/kx325/ui/kx325_style.h"
#include "feature/devices/kx325/ui/widgets/generic_chip_325.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo::kx325 {

namespace routing_page_detail {
constexpr int kWideInputColumn = 240;
// The header's icon buttons and the empty place of the unlink button.
constexpr int kHeaderButtonSize = 48;

QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(content);
  return area;
}
}  // namespace routing_page_detail
namespace rpd = routing_page_detail;

RoutingPage::RoutingPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx325RoutingPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QString::fromLatin1(texts::kSelectOutput), this);
  title->setFont(theme::font(theme::kTitleLarge));
  header->addWidget(title);
  header->addStretch(1);
  m_unlink = style::glyphButton(style::kLinkOffGlyph, theme::kError, QString(), this);
  m_unlink->setObjectName(QStringLiteral("kx325Unlink"));
  // The button and the space that stands in for it are one size, so the
  // chips below do not move when a selection shows the button.
  m_unlink->setFixedSize(rpd::kHeaderButtonSize, rpd::kHeaderButtonSize);
  m_unlinkSpace = new QWidget(this);
  m_unlinkSpace->setFixedSize(rpd::kHeaderButtonSize, rpd::kHeaderButtonSize);
  m_selectAll = style::glyphButton(style::kSelectAllGlyph, style::kGrey, QString(), this);
  m_selectAll->setFixedSize(rpd::kHeaderButtonSize, rpd::kHeaderButtonSize);
  m_selectAll->setObjectName(QStringLiteral("kx325SelectAll"));
  header->addWidget(m_unlink);
  header->addWidget(m_unlinkSpace);
  header->addWidget(m_selectAll);
  col->addLayout(header);
  auto* body = new QHBoxLayout;
  m_outputs = new QWidget;
  // Both flows centred; one width for all chips so names of different
  // lengths still line up in columns.
  auto* outFlow = new ChipFlowLayout(m_outputs);
  outFlow->setSpacings(4, 4);
  outFlow->setRunAlignment(Qt::AlignHCenter | Qt::AlignTop);
  outFlow->setEvenCells(true);
  m_inputs = new QWidget;
  auto* inFlow = new ChipFlowLayout(m_inputs);
  inFlow->setSpacings(4, 4);
  inFlow->setRunAlignment(Qt::AlignHCenter | Qt::AlignTop);
  inFlow->setEvenCells(true);
  body->addWidget(rpd::scrolling(m_outputs, this), 1);
  m_inputScroll = rpd::scrolling(m_inputs, this);
  body->addWidget(m_inputScroll);
  col->addLayout(body, 1);

  const DevicePtr d = this->device();
  connect(m_selectAll, &QToolButton::clicked, this, [d] { d->selectAllOutputs(); });
  QPointer<RoutingPage> self(this);
  connect(m_unlink, &QToolButton::clicked, this, [self, d] {
    auto run = [](DevicePtr dev, QPointer<RoutingPage> page) -> QCoro::Task<void> {
      co_await dev->unlinkSelected();
      if (page) Q_EMIT page->writesDone();
    };
    startDetached(run(d, self), QStringLiteral("KX325 unlink"));
  });
  startRoutingPage(d, context(), period);
  redrawNow();
}

RoutingPage::~RoutingPage() { stopPageTimer(device()); }

int RoutingPage::inputColumnWidth(QSize window) {
  return window.width() > window.height() ? rpd::kWideInputColumn : window.width() / 4;
}

void RoutingPage::resizeEvent(QResizeEvent* event) {
  TabPage::resizeEvent(event);
  // The window's shape decides, not the page's: below the app bar and the
  // tabs a portrait window still leaves a page wider than high.
  m_inputScroll->setFixedWidth(std::max(80, inputColumnWidth(window()->size())));
}

void RoutingPage::handleChip(int position, const QString& kind) {
  const DevicePtr d = device();
  if (kind == QLatin1String(SwitchChipTexts::kOutPort)) {
    d->toggleOutput(position);
    return;
  }
  if (d->selectedOutputs.isEmpty()) return;
  QPointer<RoutingPage> self(this);
  auto run = [](DevicePtr dev, int p, QPointer<RoutingPage> page) -> QCoro::Task<void> {
    co_await dev->routeToInput(p);
    if (page) Q_EMIT page->writesDone();
  };
  startDetached(run(d, position, self), QStringLiteral("KX325 route"));
}

void RoutingPage::redraw() {
  const DevicePtr d = device();
  const bool any = !d->selectedOutputs.isEmpty();
  m_unlink->setVisible(any);
  m_unlinkSpace->setVisible(!any);
  m_outputChips.clear();
  m_inputChips.clear();
  QPointer<RoutingPage> self(this);
  auto onTap = [self](bool, int position, const QString& kind, const DriverPtr&) {
    if (self) self->handleChip(position, kind);
  };
  for (int pass = 0; pass < 2; ++pass) {
    const bool inputs = pass == 1;
    QWidget* box = inputs ? m_inputs : m_outputs;
    clearKx325Layout(box->layout());
    for (const QString& key : inputs ? d->inputPorts : d->outputPorts) {
      if (key.isEmpty() || !d->ports().contains(key.toStdString())) continue;
      const Json& listed = d->ports()[key.toStdString()];
      // The chip shows the record of the same switch and port.
      const Json& sw = listed.contains(keys::kSwitchId) ? listed[keys::kSwitchId] : Json();
      const Json& port = listed.contains(keys::kPortNumber) ? listed[keys::kPortNumber] : Json();
      const auto own = findPortKey(d->ports(), sw.is_string() ? sw.get<QString>() : QString(),
                                   port.is_number_integer() ? port.get<int>() : -1);
      const Json& record = own ? d->ports()[*own] : listed;
      SwitchChip* chip = generic_chip_325::makeChip(
          record, QLatin1String(inputs ? SwitchChipTexts::kInPort : SwitchChipTexts::kOutPort), d, onTap, box);
      box->layout()->addWidget(chip);
      (inputs ? m_inputChips : m_outputChips) << chip;
    }
  }
}

}  // namespace brelo::kx325
