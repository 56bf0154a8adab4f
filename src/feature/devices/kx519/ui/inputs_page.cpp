#include "feature/devices/kx519/ui/inputs_page.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/main_page_controller.h"
#include "feature/devices/kx519/routing.h"
#include "feature/devices/kx519/ui/kx519_ui_style.h"
#include "feature/devices/kx519/ui/widgets/modes_row.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/dialog_surface.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

namespace inputs_page_detail {

QCoro::Task<void> routeAll(QPointer<SelectInputList> list, DevicePtr device, int input) {
  const bool ok = co_await routeAllOutputs(device, input);
  if (list) Q_EMIT list->routed(ok);
}

QCoro::Task<void> toggle(QPointer<SelectOutputsDialog> dialog, DevicePtr device, int input, int output) {
  const bool ok = co_await toggleOutputOfInput(device, input, output);
  if (dialog) Q_EMIT dialog->sent(output, ok);
}

}  // namespace inputs_page_detail
using namespace inputs_page_detail;

QString connectedText(const Device& device, int port) {
  const QStringList names = device.parseConnectedPorts(port);
  return names.isEmpty() ? QLatin1String(texts::kNoneConnected) : names.join(QLatin1String(texts::kConnectedSeparator));
}

QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* holder = new QWidget(scroll);
  *rows = new QVBoxLayout(holder);
  (*rows)->setContentsMargins(0, 0, theme::kSpacingSmall, 0);
  (*rows)->setSpacing(0);
  scroll->setWidget(holder);
  return scroll;
}

QWidget* portRow(const QString& label, QWidget* control) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
  auto* name = new QLabel(label, row);
  name->setFont(theme::font(theme::kBodyLarge));
  line->addWidget(name, 1);
  line->addWidget(control);
  return row;
}

// --- Select Input ---

SelectInputList::SelectInputList(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* icon = glyphIconLabel(style::kSelectAllGlyph, theme::kOnSurface, 24, this);
  m_combo = new QComboBox(this);
  m_combo->setObjectName(QStringLiteral("kx519SelectInput"));
  m_combo->setMinimumWidth(160);
  m_combo->setPlaceholderText(QLatin1String(texts::kSelectInput));
  row->addWidget(icon);
  row->addWidget(m_combo);
  connect(m_combo, &QComboBox::activated, this, [this](int index) { choose(index); });
  redraw();
}

void SelectInputList::redraw() {
  const QSignalBlocker block(m_combo);
  m_combo->clear();
  for (int port : m_device->inputList) m_combo->addItem(listLabel(m_device->portEntry(port), port), port);
  // It shows no current value: every choice is an action.
  m_combo->setCurrentIndex(-1);
}

QStringList SelectInputList::labels() const {
  QStringList out;
  for (int i = 0; i < m_combo->count(); ++i) out << m_combo->itemText(i);
  return out;
}

void SelectInputList::choose(int row) {
  if (row < 0 || row >= m_combo->count()) return;
  const int input = m_combo->itemData(row).toInt();
  {
    const QSignalBlocker block(m_combo);
    m_combo->setCurrentIndex(-1);
  }
  startDetached(routeAll(this, m_device, input), QStringLiteral("KX519 route every output"));
}

// --- Select Outputs ---

bool SelectOutputsDialog::fedBy(const Device& device, int output, int input) {
  const Json& entry = device.portEntry(output);
  return entry.is_object() && entry.contains(keys::kInput) && entry[keys::kInput].is_number_integer() &&
         entry[keys::kInput].get<int>() == input;
}

SelectOutputsDialog::SelectOutputsDialog(DevicePtr device, int input, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_input(input) {
  setObjectName(QStringLiteral("kx519SelectOutputs"));
  setWindowTitle(QLatin1String(texts::kSelectOutputs));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(texts::kSelectOutputs), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_holder = new QWidget(scroll);
  m_flow = new ChipFlowLayout(m_holder);
  m_flow->setSpacings(4, 4);
  scroll->setWidget(m_holder);
  col->addWidget(scroll, 1);
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QLatin1String(texts::kOk), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("kx519SelectOutputsOk"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  col->addWidget(box);
  resize(520, 360);
  new RedrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

void SelectOutputsDialog::redraw() {
  clearLayout(m_flow);
  m_buttons.clear();
  // Every output, whatever its link and the show-all option.
  QList<int> outputs;
  for (const auto& [k, entry] : m_device->ports().items())
    if (entry.is_object() && entry.contains(keys::kOutPort)) outputs.append(std::stoi(k));
  std::sort(outputs.begin(), outputs.end());
  for (int output : outputs) {
    auto* b = new QPushButton(listLabel(m_device->portEntry(output), output), m_holder);
    b->setObjectName(QStringLiteral("kx519Output%1").arg(output));
    b->setProperty("port", output);
    const bool fed = fedBy(*m_device, output, m_input);
    b->setProperty("fed", fed);
    // Filled primary when this input feeds it; the label is black on both.
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:4px;padding:6px 10px;}")
                         .arg((fed ? theme::kPrimary : theme::kOnPrimaryContainer).name(), theme::kOnPrimary.name()));
    connect(b, &QPushButton::clicked, this, [this, output] {
      startDetached(toggle(this, m_device, m_input, output), QStringLiteral("KX519 toggle output"));
    });
    m_flow->addWidget(b);
    m_buttons.append(b);
  }
}

// --- the page ---

PortListPage::PortListPage(DevicePtr device, const char* title, QWidget* parent) : TabPage(std::move(device), parent) {
  QHBoxLayout* header = nullptr;
  QVBoxLayout* col = beginColumn(title, &header, &m_notice);
  m_selectInput = new SelectInputList(this->device(), this);
  header->addWidget(m_selectInput);
  col->addWidget(m_notice);
  col->addWidget(scrollingColumn(this, &m_rows), 1);
  m_modes = new ModesRow(this->device(), this);
  col->addWidget(m_modes);
}

QList<int> PortListPage::restartRows(const QList<int>& list) {
  const DevicePtr d = device();
  m_selectInput->redraw();
  m_notice->setVisible(noActivePorts(*d, list));
  clearLayout(m_rows);
  m_rowLabels.clear();
  return visiblePorts(*d, list);
}

void PortListPage::addRow(const QString& label, QWidget* control) {
  m_rows->addWidget(portRow(label, control));
  m_rowLabels.append(label);
}

InputsPage::InputsPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent)
    : PortListPage(std::move(device), texts::kSelectInput, parent) {
  setObjectName(QStringLiteral("kx519InputsPage"));
  begin(kTimerOperation, period);
}

SelectOutputsDialog* InputsPage::openSelectOutputs(int port) {
  if (m_dialog) m_dialog->close();
  m_dialog = new SelectOutputsDialog(device(), port, this);
  m_dialog->setAttribute(Qt::WA_DeleteOnClose);
  m_dialog->setWindowModality(Qt::WindowModal);
  m_dialog->show();
  return m_dialog;
}

void InputsPage::redraw() {
  const DevicePtr d = device();
  m_rowButtons.clear();
  for (int port : restartRows(d->inputList)) {
    const QString label = rowLabel(d->portEntry(port), port);
    auto* button = new QPushButton(connectedText(*d, port));
    button->setObjectName(QStringLiteral("kx519InputRow%1").arg(port));
    button->setProperty("port", port);
    button->setMaximumWidth(360);
    connect(button, &QPushButton::clicked, this, [this, port] { openSelectOutputs(port); });
    addRow(label, button);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    m_rows->addWidget(divider);
    m_rowButtons.append(button);
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::kx519
