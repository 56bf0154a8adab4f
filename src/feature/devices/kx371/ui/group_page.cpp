#include "feature/devices/kx371/ui/group_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx371/groups.h"
#include "feature/devices/kx371/level_box.h"
#include "feature/devices/kx371/page_logic.h"
#include "feature/devices/kx371/routing.h"
#include "widgets/elided_label.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "feature/devices/kx371/ui/level_widgets.h"
#include "widgets/theme.h"

namespace brelo::kx371 {

namespace group_page_detail {

constexpr int kBoxHeight = 125;
constexpr int kGap = 8;
constexpr int kNameWidth = 70;
constexpr int kLevelBoxWidth = 80;
constexpr int kSliderInset = 8;

QString groupCardStyle(bool selected) {
  return QStringLiteral("QFrame#kx371OutputCard{border:%1px solid %2;border-radius:4px;}")
      .arg(selected ? 2 : 1)
      .arg((selected ? theme::kPrimary : theme::kPrimaryContainer.lighter(250)).name());
}

QString buttonStyle(bool selected) {
  const QColor bg = selected ? theme::kPrimary : theme::kPrimaryContainer;
  const QColor fg = selected ? theme::kOnPrimaryContainer : theme::kOnSurface;
  return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:4px;padding:6px 12px;}")
      .arg(bg.name(), fg.name());
}

}  // namespace group_page_detail
using namespace group_page_detail;

VolumeSliderHorizontal::VolumeSliderHorizontal(std::shared_ptr<Device> device, QString key, QPointer<PageContext> context,
                                               QWidget* parent)
    : QFrame(parent), m_device(std::move(device)), m_key(std::move(key)), m_number(m_key.toInt()) {
  setObjectName(QStringLiteral("kx371OutputCard"));
  m_control = new LevelControl(m_device, BoxKind::groupOutput,
                               LevelTarget{QLatin1String(keys::kOutputs), m_key, m_number - 1, false}, context, this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 8, 4, 8);
  column->setSpacing(0);  // the 12 under the first line and the slider's 8 are the whole gaps
  if (!m_control->hasLevel()) {
    auto* err = new QLabel(QString::fromUtf8(texts::kErr), this);
    err->setAlignment(Qt::AlignCenter);
    err->setFixedWidth(70);
    column->addWidget(err, 0, Qt::AlignCenter);
    return;
  }
  auto* top = new QHBoxLayout;
  // The name in its own box, centred, 70 wide at the least and as wide as
  // the name where the card has room, cut only where it has none; the level
  // box at the other end.
  m_name = new ElidedLabel(this);
  m_name->setFont(theme::font(theme::kBodyMedium, true));
  m_name->setAlignment(Qt::AlignCenter);
  m_name->setMinimumWidth(kNameWidth);
  m_box = new LevelEdit(m_control, this);
  m_box->setFixedWidth(kLevelBoxWidth);
  top->addWidget(m_name);
  top->addStretch(1);
  top->addWidget(m_box);
  column->addLayout(top);
  column->addSpacing(12);
  m_inLine = new QLabel(this);
  // One line high: the rest of the card's height is the slider's.
  m_inLine->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  column->addWidget(m_inLine);
  m_slider = new LevelSlider(m_control, Qt::Horizontal, true, this);
  // The track beyond the thumb is grey here, not the theme's faint primary.
  m_slider->setStyleSheet(
      QStringLiteral("QSlider::groove:horizontal{background:%1;}").arg(theme::kGrey.name()));
  // Inset from the card's sides and the line above.
  auto* sliderRow = new QVBoxLayout;
  sliderRow->setContentsMargins(kSliderInset, kSliderInset, kSliderInset, 0);
  // The slider takes the rest of the card's height, its track in the middle.
  sliderRow->addStretch(1);
  sliderRow->addWidget(m_slider);
  sliderRow->addStretch(1);
  column->addLayout(sliderRow, 1);
  setSelected(false);
  redraw();
}

void VolumeSliderHorizontal::setSelected(bool on) {
  m_selected = on;
  setStyleSheet(groupCardStyle(on));
}

void VolumeSliderHorizontal::redraw() {
  if (!m_name) return;
  const Json& ports = m_device->ports();
  const Json rec = ports[keys::kOutputs].contains(m_key.toStdString()) ? ports[keys::kOutputs][m_key.toStdString()] : Json();
  const QString name = portLabel(rec, texts::kOutputPrefix, QString::number(m_number));
  // The name is bold: measured in its own font.
  m_name->setFullText(name);
  m_inLine->setText(inLine(ports, rec));
  m_control->recordChanged();
  m_slider->sync();
}

void VolumeSliderHorizontal::mousePressEvent(QMouseEvent* event) {
  QFrame::mousePressEvent(event);
  Q_EMIT tapped(m_number);
}

GroupPage::GroupPage(std::shared_ptr<Device> device, int groupListIndex, QPointer<PageContext> context, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_index(groupListIndex), m_context(std::move(context)) {
  setObjectName(QStringLiteral("kx371GroupPage"));
  build();
  connect(&m_device->refresh, &IntNotifier::changed, this, [this] { redraw(); });
}

void GroupPage::build() {
  m_group = currentGroup(m_device->settings(), m_index);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  if (isInvalidGroup(m_group)) {
    auto* error = new QLabel(QString::fromUtf8(texts::kGroupLoadError), this);
    error->setAlignment(Qt::AlignCenter);
    column->addWidget(error);
    return;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  m_grid = new QWidget(scroll);
  // One wrapping row of boxes, centred, padded at the sides.
  m_gridLayout = new ChipFlowLayout(m_grid);
  m_gridLayout->setContentsMargins(kGap, kGap, kGap, kGap);
  m_gridLayout->setSpacings(kGap, kGap);
  m_gridLayout->setRunAlignment(Qt::AlignHCenter);
  scroll->setWidget(m_grid);
  column->addWidget(scroll, 1);
  for (const PortEntry& e : groupPorts(m_device->ports(), keys::kOutputs, portList(m_group, keys::kOutputs))) {
    auto* card = new VolumeSliderHorizontal(m_device, QString::fromStdString(e.key), m_context, m_grid);
    connect(card, &VolumeSliderHorizontal::tapped, this, &GroupPage::handleTap);
    m_outputs << card;
  }
  layoutOutputs();
  m_inputIds = portList(m_group, keys::kInputs);
  auto* selectorScroll = new QScrollArea(this);
  selectorScroll->setWidgetResizable(true);
  selectorScroll->setFrameShape(QFrame::NoFrame);
  selectorScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_selector = new QWidget(selectorScroll);
  m_selectorRows = new QVBoxLayout(m_selector);
  m_selectorRows->setContentsMargins(kGap, 4, kGap, 4);
  m_selectorRows->setSpacing(4);
  // The strip's spare height goes around the rows, not between them.
  m_selectorRows->setAlignment(Qt::AlignVCenter);
  selectorScroll->setWidget(m_selector);
  column->addWidget(selectorScroll, 0);
  auto* divider = new QFrame(this);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background:%1;").arg(theme::kGrey.name()));
  column->addWidget(divider);
  rebuildSelector();
  selectorScroll->setFixedHeight(m_inputButtons.isEmpty() ? 0 : m_selector->sizeHint().height() + 4);
}

void GroupPage::layoutOutputs() {
  if (!m_gridLayout) return;
  const int width = std::max(this->width(), 1);
  const int box = outputBoxWidth(width);
  for (VolumeSliderHorizontal* card : m_outputs) {
    if (m_gridLayout->indexOf(card) < 0) m_gridLayout->addWidget(card);
    card->setFixedSize(box, kBoxHeight);
  }
}

void GroupPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutOutputs();
}

void GroupPage::rebuildSelector() {
  if (!m_selectorRows) return;
  for (QPushButton* b : m_inputButtons) {
    b->hide();
    b->deleteLater();
  }
  m_inputButtons.clear();
  while (QLayoutItem* item = m_selectorRows->takeAt(0)) {
    if (QLayout* l = item->layout()) {
      while (QLayoutItem* inner = l->takeAt(0)) delete inner;
    }
    delete item;
  }
  const std::vector<PortEntry> inputs = groupPorts(m_device->ports(), keys::kInputs, m_inputIds);
  const auto [first, second] = selectorRows(static_cast<int>(inputs.size()));
  const Json& outputs = m_device->ports()[keys::kOutputs];
  const std::string selectedKey = m_selected ? std::to_string(*m_selected) : std::string();
  int at = 0;
  for (const int count : {first, second}) {
    if (count == 0) continue;
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch();
    for (int k = 0; k < count; ++k, ++at) {
      const PortEntry& e = inputs[static_cast<size_t>(at)];
      auto* button = new QPushButton(portLabel(e.record, texts::kInputPrefix, QString::fromStdString(e.key)), m_selector);
      const bool selected = m_selected && outputs.contains(selectedKey) && isRouted(m_device->ports(), selectedKey, e.number - 1);
      button->setStyleSheet(buttonStyle(selected));
      button->setProperty("routed", selected);
      const int id = e.number;
      connect(button, &QPushButton::clicked, this, [this, id] { startDetached(pressInput(id), QStringLiteral("kx371 route")); });
      row->addWidget(button);
      m_inputButtons << button;
    }
    row->addStretch();
    m_selectorRows->addLayout(row);
  }
}

void GroupPage::redraw() {
  for (VolumeSliderHorizontal* card : m_outputs) {
    card->setSelected(m_selected && *m_selected == card->portNumber());
    card->redraw();
  }
  rebuildSelector();
}

void GroupPage::handleTap(int portNumber) {
  if (m_selected && *m_selected == portNumber) m_selected.reset();
  else m_selected = portNumber;
  redraw();
}

QCoro::Task<void> GroupPage::pressInput(int inputId) {
  QPointer<GroupPage> self(this);
  const std::shared_ptr<Device> device = m_device;
  const std::optional<int> selected = m_selected;
  const QPointer<PageContext> context = m_context;
  co_await routeInputToSelectedOutput(device, selected, inputId, context);
  if (self) Q_EMIT self->routed(inputId);
}

}  // namespace brelo::kx371
