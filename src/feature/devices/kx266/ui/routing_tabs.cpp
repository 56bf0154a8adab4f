#include "feature/devices/kx266/ui/routing_tabs.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/protocol.h"
#include "feature/devices/kx266/routing_pages.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/switch/routing_tabs.h"
#include "widgets/divider_line.h"
#include "widgets/theme.h"

namespace brelo::kx266 {

namespace routing_tabs_detail {

int intOf(const Json& entry, const char* key) { return entry.contains(key) ? asInt(entry[key]).value_or(0) : 0; }

constexpr int kDialogGap = 4;

// The select-all icon alone: no value, no hint, no underline.
QComboBox* selectAllBox(QWidget* parent, const QString& name, const Device& d) {
  QComboBox* box = multi_switch::selectAllDropdown(parent, name);
  for (const Json& input : shownPorts(d, kGroupInputs)) box->addItem(inputLabel(input), intOf(input, "inputIndex"));
  box->setCurrentIndex(-1);
  return box;
}

// A port's name in its half of a row: centred.
QLabel* rowName(const QString& text, QWidget* row) {
  auto* name = new QLabel(text, row);
  name->setFont(theme::font(theme::kBodyLarge));
  name->setAlignment(Qt::AlignCenter);
  return name;
}

QLabel* headerTitle(const char* text, QWidget* parent) {
  auto* title = new QLabel(QString::fromLatin1(text), parent);
  title->setFont(theme::font(theme::kTitleLarge));
  return title;
}

QVBoxLayout* pageSkeleton(QWidget* page, QLabel* title, QComboBox** selectAll, QLabel** empty, const QString& boxName, const Device& d) {
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  // The title in the left half, the select-all drop-down at the right of the other.
  auto* header = new QHBoxLayout;
  header->addWidget(title, 1);
  *selectAll = selectAllBox(page, boxName, d);
  auto* right = new QHBoxLayout;
  right->addStretch(1);
  right->addWidget(*selectAll);
  header->addLayout(right, 1);
  col->addLayout(header);
  *empty = new QLabel(QString::fromLatin1(page_texts::kNoActivePorts), page);
  (*empty)->setAlignment(Qt::AlignCenter);
  col->addWidget(*empty);
  QVBoxLayout* rows = nullptr;
  col->addWidget(multi_switch::scrollingColumn(page, &rows, theme::kSpacingSmall), 1);
  return rows;
}

void syncSelectAll(QComboBox* box, const Device& d) {
  const QSignalBlocker block(box);
  box->clear();
  for (const Json& input : shownPorts(d, kGroupInputs)) box->addItem(inputLabel(input), intOf(input, "inputIndex"));
  box->setCurrentIndex(-1);
}

}  // namespace routing_tabs_detail
using namespace routing_tabs_detail;

// --- The outputs dialog of an input.

OutputsDialog::OutputsDialog(DevicePtr device, int inputKey, QWidget* parent) : QDialog(parent), m_device(std::move(device)), m_input(inputKey) {
  setObjectName(QStringLiteral("kx266OutputsDialog"));
  setWindowTitle(QString::fromLatin1(page_texts::kSelectOutputs));
  setStyleSheet(QStringLiteral("#%1{background:%2;}").arg(objectName(), theme::kPrimaryContainer.name()));
  m_device->pauseTimer = true;
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(page_texts::kSelectOutputs), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  // The output buttons wrap, 4 apart.
  QVBoxLayout* rows = nullptr;
  QWidget* list = multi_switch::scrollingColumn(this, &rows, theme::kSpacingSmall);
  col->addWidget(list, 1);
  auto* flowHost = new QWidget;
  auto* flow = new ChipFlowLayout(flowHost);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->setSpacings(kDialogGap, kDialogGap);
  rows->addWidget(flowHost);
  rows->addStretch(1);
  m_rows = flow;
  auto* ok = new QPushButton(QString::fromLatin1(page_texts::kOk), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(ok);
  col->addLayout(actions);
  multi_switch::redrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
  resize(420, 480);
}

OutputsDialog::~OutputsDialog() = default;

void OutputsDialog::redraw() {
  clearLayout(m_rows);
  m_buttons.clear();
  const Json& map = m_device->ports();
  const int count = map.contains(kGroupOutputs) ? static_cast<int>(map[kGroupOutputs].size()) : 0;
  for (int k = 1; k <= count; ++k) {
    const std::string key = std::to_string(k);
    if (!map[kGroupOutputs].contains(key)) continue;
    const Json& output = map[kGroupOutputs][key];
    if (!output.is_object() || (output.contains("show") && output["show"] == false)) continue;
    const QString alias = output.contains("portAlias") && output["portAlias"].is_string() ? output["portAlias"].get<QString>() : QString();
    auto* b = new QPushButton(alias.isEmpty() ? QStringLiteral("Output%1").arg(k) : alias, m_rows->parentWidget());
    b->setObjectName(QStringLiteral("kx266DialogOutput%1").arg(k));
    b->setCheckable(true);
    b->setChecked(outputShowsInput(*m_device, m_input, k));
    // Routed: primary with on-surface text; the others light (on-primary-container)
    // with on-primary text.
    const QColor fill = b->isChecked() ? theme::kPrimary : theme::kOnPrimaryContainer;
    const QColor text = b->isChecked() ? theme::kOnSurface : theme::kOnPrimary;
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:6px;padding:8px;}")
                         .arg(fill.name(), text.name()));
    connect(b, &QPushButton::clicked, this, [this, k] {
      startDetached(toggleOutputOfInput(m_device, m_input, k), QStringLiteral("KX266 dialog route"));
    });
    m_rows->addWidget(b);
    m_buttons << b;
  }
}

// --- Inputs tab.

InputsPage::InputsPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx266InputsPage"));
  m_rows = pageSkeleton(this, headerTitle(page_texts::kSelectInput, this), &m_selectAll, &m_empty, QStringLiteral("kx266InputsSelectAll"),
                        *this->device());
  connect(m_selectAll, &QComboBox::activated, this, [this](int i) {
    const int input = m_selectAll->itemData(i).toInt();
    startDetached(routeAllToInput(this->device(), input), QStringLiteral("KX266 select all"));
  });
  begin();
}

void InputsPage::redraw() {
  const DevicePtr d = device();
  syncSelectAll(m_selectAll, *d);
  clearLayout(m_rows);
  m_buttons.clear();
  m_empty->setVisible(!d->ports().contains(kGroupInputs) || d->ports()[kGroupInputs].empty());
  bool first = true;
  for (const Json& input : shownPorts(*d, kGroupInputs)) {
    const int index = intOf(input, "inputIndex");
    // Rows are parted by a thin line in the primary container's colour.
    if (!first) m_rows->addWidget(dividerLine(Qt::Horizontal, theme::kPrimaryContainer, nullptr));
    first = false;
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(rowName(inputLabel(input), row), 1);
    const QStringList connected = d->parseConnectedPorts(input, *d);
    auto* button = new QPushButton(connected.isEmpty() ? QString::fromLatin1(page_texts::kNothingConnected) : connected.join(QStringLiteral(", ")), row);
    button->setObjectName(QStringLiteral("kx266InputRow%1").arg(index));
    button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:10px;padding:8px 12px;}")
                              .arg(theme::kPrimaryContainer.name(), theme::kOnPrimaryContainer.name()));
    connect(button, &QPushButton::clicked, this, [this, index] { startDetached(runDialog(index), QStringLiteral("KX266 outputs dialog")); });
    line->addWidget(button, 1);
    m_rows->addWidget(row);
    m_buttons << button;
  }
  m_rows->addStretch(1);
}

QCoro::Task<void> InputsPage::runDialog(int inputKey) {
  QPointer<InputsPage> self(this);
  const DevicePtr d = device();
  QPointer<OutputsDialog> dialog = new OutputsDialog(d, inputKey, this);
  m_dialog = dialog;
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
  d->pauseTimer = false;
  delayRefresh(d, kRouteRefreshDelay);
  if (!d->isDemoMode()) d->persistLocalState();
  Q_UNUSED(self);
}

// --- Outputs tab.

OutputsPage::OutputsPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx266OutputsPage"));
  m_rows = pageSkeleton(this, headerTitle(page_texts::kSelectOutput, this), &m_selectAll, &m_empty, QStringLiteral("kx266OutputsSelectAll"),
                        *this->device());
  connect(m_selectAll, &QComboBox::activated, this, [this](int i) {
    const int input = m_selectAll->itemData(i).toInt();
    startDetached(routeAllToInputKey(this->device(), input), QStringLiteral("KX266 select all"));
  });
  begin();
}

void OutputsPage::redraw() {
  const DevicePtr d = device();
  syncSelectAll(m_selectAll, *d);
  clearLayout(m_rows);
  m_choices.clear();
  m_empty->setVisible(!d->ports().contains(kGroupOutputs) || d->ports()[kGroupOutputs].empty());
  const QList<Json> inputs = shownPorts(*d, kGroupInputs);
  for (const Json& output : shownPorts(*d, kGroupOutputs)) {
    const int index = intOf(output, "outputIndex");
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(rowName(outputLabel(output), row), 1);
    // The drop-down sits in a box of the primary container's colour.
    auto* frame = new QFrame(row);
    frame->setObjectName(QStringLiteral("kx266OutputBox"));
    frame->setStyleSheet(QStringLiteral("#kx266OutputBox{background:%1;border-radius:5px;}").arg(theme::kPrimaryContainer.name()));
    auto* inFrame = new QHBoxLayout(frame);
    inFrame->setContentsMargins(theme::kSpacingSmall, 2, theme::kSpacingSmall, 2);
    auto* box = new QComboBox(frame);
    box->setObjectName(QStringLiteral("kx266OutputChoice%1").arg(index));
    box->addItem(QString::fromLatin1(page_texts::kNone), QVariant());
    for (const Json& input : inputs) box->addItem(inputLabel(input), intOf(input, "inputIndex"));
    const std::optional<int> routed = d->routedInputIndex(output);
    box->setCurrentIndex(routed ? std::max(0, box->findData(*routed)) : 0);
    connect(box, &QComboBox::activated, this, [this, index, box](int i) {
      const QVariant v = box->itemData(i);
      const std::optional<int> input = v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
      startDetached(chooseInputForOutput(device(), index, input), QStringLiteral("KX266 output choice"));
    });
    inFrame->addWidget(box);
    line->addWidget(frame, 1);
    m_rows->addWidget(row);
    m_choices << box;
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::kx266
