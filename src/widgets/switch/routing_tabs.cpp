#include "widgets/switch/routing_tabs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "feature/devices/local_model/switch_routing.h"
#include "widgets/icon_font.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/switch/custom_chip.h"
#include "widgets/switch/operation_parts.h"
#include "widgets/divider_line.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"

namespace brelo::multi_switch {

namespace routing_tabs_detail {

constexpr int kTabsHeaderButton = 48;
constexpr int kFlowGap = 4;
constexpr int kTabsRowHeight = 48;
constexpr int kDialogWidth = 520;

int portIndexOf(const Json& entry) { return lenientInt(entry.value("portIndex", Json())).value_or(0); }

QString connectedText(const SwitchRouting& routing, int index) {
  return QLatin1Char('[') + routing.connectedPorts(index).join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The heading and select-all dropdown of the inputs and outputs tabs.
QComboBox* tabHeader(RoutingTabPage* page, QVBoxLayout* col, const QString& heading, const QString& dropdownName) {
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(heading, page);
  title->setFont(theme::font(theme::kTitleLarge));
  header->addWidget(title, 1);
  QComboBox* box = selectAllDropdown(page, dropdownName);
  QObject::connect(box, &QComboBox::activated, page,
                   [page, box](int index) { routeAllOutputs(*page->routing(), box->itemData(index).toInt()); });
  auto* right = new QHBoxLayout;
  right->addStretch(1);
  right->addWidget(box);
  header->addLayout(right, 1);
  col->addLayout(header);
  return box;
}

void fillSelectAll(QComboBox* box, const QList<ChoiceItem>& items) {
  box->clear();
  for (const ChoiceItem& item : items) box->addItem(item.label, item.value);
  box->setCurrentIndex(-1);
}

QLabel* nameLabel(const QString& text, QWidget* row) {
  auto* name = new QLabel(text, row);
  name->setFont(theme::font(theme::kBodyLarge));
  name->setAlignment(Qt::AlignCenter);
  return name;
}

}  // namespace routing_tabs_detail
using namespace routing_tabs_detail;

// --- RoutingTabPage ------------------------------------------------------

RoutingTabPage::RoutingTabPage(RoutingPtr routing, QWidget* parent)
    : SwitchTabPage(routing->driver(), parent), m_routing(std::move(routing)) {}

QString RoutingTabPage::named(const QString& name) const { return m_routing->pagePrefix() + name; }

// --- OperationPage -------------------------------------------------------

OperationPage::OperationPage(RoutingPtr routing, QWidget* parent) : RoutingTabPage(std::move(routing), parent) {
  setObjectName(named(QStringLiteral("OperationPage")));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Outputs"), this);
  title->setFont(theme::font(theme::kTitleLarge));
  header->addWidget(title);
  header->addStretch(1);
  m_unlink = headerButton(kIconLinkOff, QStringLiteral("Unlink"), theme::kError, this);
  m_unlink->setObjectName(named(QStringLiteral("Unlink")));
  connect(m_unlink, &QPushButton::clicked, this, [this] { unlinkSelected(*this->routing()); });
  // Holds the header's height while the unlink button is hidden.
  m_unlinkSpace = new QWidget(this);
  m_unlinkSpace->setFixedSize(kTabsHeaderButton, kTabsHeaderButton);
  m_selectAll = headerButton(kIconSelectAll, QStringLiteral("Select all"), theme::kGrey, this);
  m_selectAll->setObjectName(named(QStringLiteral("SelectAll")));
  connect(m_selectAll, &QPushButton::clicked, this, [this] { selectAllOutputs(*this->routing()); });
  header->addWidget(m_unlink);
  header->addWidget(m_unlinkSpace);
  header->addWidget(m_selectAll);
  col->addLayout(header);
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  row->addWidget(chipArea(this, &m_outputHost), 1);
  m_inputArea = chipArea(this, &m_inputHost);
  m_inputArea->setObjectName(named(QStringLiteral("InputColumn")));
  row->addWidget(m_inputArea);
  col->addLayout(row, 1);
  begin();
}

int OperationPage::inputColumnWidth(QSize window) { return multi_switch::inputColumnWidth(window); }

void OperationPage::resizeEvent(QResizeEvent* event) {
  RoutingTabPage::resizeEvent(event);
  m_inputArea->setFixedWidth(inputColumnWidth(window()->size()));
}

void OperationPage::redraw() {
  const RoutingPtr r = routing();
  clearLayout(m_inputHost->layout());
  clearLayout(m_outputHost->layout());
  m_inputs.clear();
  m_outputs.clear();
  const DriverPtr driver = r->driver();
  const auto colour = [&](int index, const QColor& linked) { return r->linkUp(index) ? linked : theme::kGrey; };
  for (const Json& entry : r->shownOutputs()) {
    const int index = portIndexOf(entry);
    auto onSelected = [this, index](bool, int, const QString&, const DriverPtr&) { tapOutputChip(*routing(), index); };
    auto* chip = new SwitchChip(index, QIcon(), colour(index, theme::kPrimary), r->portName(entry), connectedText(*r, index),
                                isSelectedOutput(*r, index), onSelected, QString::fromLatin1(SwitchChipTexts::kOutPort),
                                driver, m_outputHost);
    chip->setObjectName(named(QStringLiteral("OutChip%1").arg(index)));
    m_outputHost->layout()->addWidget(chip);
    m_outputs << chip;
  }
  for (const Json& entry : r->shownInputs()) {
    const int index = portIndexOf(entry);
    auto onSelected = [this, index](bool, int, const QString&, const DriverPtr&) { tapInputChip(*routing(), index); };
    auto* chip = new SwitchChip(index, QIcon(), colour(index, theme::kWarning), r->portName(entry), connectedText(*r, index),
                                false, onSelected, QString::fromLatin1(SwitchChipTexts::kInPort), driver, m_inputHost);
    chip->setObjectName(named(QStringLiteral("InChip%1").arg(index)));
    m_inputHost->layout()->addWidget(chip);
    m_inputs << chip;
  }
  const bool picked = !r->selectedOutputs().isEmpty();
  m_unlink->setVisible(picked);
  m_unlinkSpace->setVisible(!picked);
  m_inputArea->setFixedWidth(inputColumnWidth(window()->size()));
}

// --- OutputsDialog -------------------------------------------------------

OutputsDialog::OutputsDialog(RoutingPtr routing, int input, QWidget* parent)
    : QDialog(parent), m_routing(std::move(routing)), m_input(input) {
  const QString prefix = m_routing->pagePrefix();
  setObjectName(prefix + QStringLiteral("OutputsDialog"));
  setWindowTitle(QStringLiteral("Outputs"));
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumWidth(kDialogWidth);
  setStyleSheet(QStringLiteral("#%1{background:%2;}").arg(objectName(), theme::kPrimaryContainer.name()));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Outputs"), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_flowHost = new QWidget(this);
  auto* flow = new ChipFlowLayout(m_flowHost);
  flow->setSpacings(kFlowGap, kFlowGap);
  col->addWidget(m_flowHost, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(prefix + QStringLiteral("OutputsOk"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(ok);
  col->addLayout(actions);
  redrawOnRefresh(m_routing->driver(), this, [this] { redraw(); });
  redraw();
}

void OutputsDialog::redraw() {
  clearLayout(m_flowHost->layout());
  m_buttons.clear();
  const QString prefix = m_routing->pagePrefix();
  const bool plain = m_routing->plainUnfedOutputs();
  for (const OutputButton& o : multi_switch::outputButtons(*m_routing, m_input)) {
    auto* b = new QPushButton(o.label, m_flowHost);
    b->setObjectName(prefix + QStringLiteral("Output%1").arg(o.port));
    b->setProperty("routed", o.routed);
    // A fed output is filled in primary; the others are filled white or,
    // where the driver asks, drawn as the theme's plain (outlined) button.
    const QString shape = QStringLiteral("padding:6px 12px;border-radius:4px;");
    if (!o.routed && plain) {
      b->setProperty("outlined", true);
      b->setStyleSheet(QStringLiteral("QPushButton{%1}").arg(shape));
    } else {
      const QColor fill = o.routed ? theme::kPrimary : theme::kOnPrimaryContainer;
      // Edged in their fill, so that they are as large as the outlined ones.
      b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %1;%3}")
                           .arg(fill.name(), theme::kOnPrimary.name(), shape));
    }
    const int port = o.port;
    connect(b, &QPushButton::clicked, this, [this, port] { toggleOutputForInput(*m_routing, port, m_input); });
    m_flowHost->layout()->addWidget(b);
    m_buttons << b;
  }
  Q_EMIT redrawn();
}

// A drop-down that shows only the select-all icon: no value, no underline,
// no arrow; its list opens with the port names in the page's own font.
QComboBox* selectAllDropdown(QWidget* parent, const QString& objectName) {
  const QString tip = QStringLiteral("Select all");
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  const QString family = iconFontFamily();
  if (!family.isEmpty()) {
    box->setPlaceholderText(QString(QChar(kIconSelectAll)));
    box->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; padding: 4px;"
                                      " font-family: \"%1\"; font-size: 24px; color: %2; }"
                                      " QComboBox::drop-down { width: 0; border: none; }"
                                      " QComboBox::down-arrow { image: none; width: 0; }")
                           .arg(family, theme::kOnSurface.name()));
    box->view()->setFont(theme::font(theme::kBodyMedium));
    box->view()->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2pt;")
                                   .arg(QApplication::font().family())
                                   .arg(theme::points(theme::kBodyMedium)));
  } else {
    box->setPlaceholderText(tip);  // no icon font: its name
  }
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(1);
  box->view()->setMinimumWidth(240);
  box->setToolTip(tip);
  return box;
}

// --- InputsPage ----------------------------------------------------------

InputsPage::InputsPage(RoutingPtr routing, QWidget* parent) : RoutingTabPage(std::move(routing), parent) {
  setObjectName(named(QStringLiteral("InputsPage")));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  m_selectAll = tabHeader(this, col, QStringLiteral("Inputs"), named(QStringLiteral("InputsSelectAll")));
  col->addWidget(scrollingColumn(this, &m_rows, 0), 1);
  begin();
}

void InputsPage::chipOnSelected(bool selected, int portIndex, const QString& kind) {
  if (!selected || kind != QLatin1String(SwitchChipTexts::kInPort)) return;
  if (m_dialog) m_dialog->close();
  m_dialog = new OutputsDialog(routing(), portIndex, window());
  m_dialog->open();
}

void InputsPage::redraw() {
  const RoutingPtr r = routing();
  fillSelectAll(m_selectAll, selectAllItems(*r, wideWindow()));
  clearLayout(m_rows);
  m_rowButtons.clear();
  bool first = true;
  for (const Json& entry : r->inputRows()) {
    const int index = portIndexOf(entry);
    // Rows are parted by a thin line in the primary container's colour.
    if (!first) m_rows->addWidget(dividerLine(Qt::Horizontal, theme::kPrimaryContainer, nullptr));
    first = false;
    auto* row = new QWidget;
    row->setMinimumHeight(kTabsRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
    line->addWidget(nameLabel(r->portName(entry), row), 1);
    auto* button = new QPushButton(routedOutputsText(*r, index), row);
    button->setObjectName(named(QStringLiteral("InputRow%1").arg(index)));
    button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:10px;padding:8px 12px;}")
                              .arg(theme::kPrimaryContainer.name(), theme::kOnPrimaryContainer.name()));
    connect(button, &QPushButton::clicked, this,
            [this, index] { chipOnSelected(true, index, QString::fromLatin1(SwitchChipTexts::kInPort)); });
    line->addWidget(button, 1);
    m_rows->addWidget(row);
    m_rowButtons << button;
  }
  m_rows->addStretch(1);
}

// --- OutputsPage ---------------------------------------------------------

OutputsPage::OutputsPage(RoutingPtr routing, QWidget* parent) : RoutingTabPage(std::move(routing), parent) {
  setObjectName(named(QStringLiteral("OutputsPage")));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  m_selectAll = tabHeader(this, col, QStringLiteral("Outputs"), named(QStringLiteral("OutputsSelectAll")));
  col->addWidget(scrollingColumn(this, &m_rows, 0), 1);
  begin();
}

void OutputsPage::redraw() {
  const RoutingPtr r = routing();
  const QList<ChoiceItem> inputs = selectAllItems(*r, true);
  fillSelectAll(m_selectAll, inputs);
  clearLayout(m_rows);
  m_choices.clear();
  const QString boxName = named(QStringLiteral("OutputBox"));
  for (const Json& entry : r->outputRows()) {
    const int index = portIndexOf(entry);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, theme::kSpacingSmall / 2, 0, theme::kSpacingSmall / 2);
    line->addWidget(nameLabel(r->portName(entry), row), 1);
    auto* box = new QFrame(row);
    box->setObjectName(boxName);
    box->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:5px;}").arg(boxName, theme::kPrimaryContainer.name()));
    auto* inBox = new QHBoxLayout(box);
    inBox->setContentsMargins(theme::kSpacingSmall, 2, theme::kSpacingSmall, 2);
    auto* combo = new QComboBox(box);
    combo->setObjectName(named(QStringLiteral("OutputChoice%1").arg(index)));
    for (const ChoiceItem& s : inputs) combo->addItem(s.label, s.value);
    const std::optional<int> current = currentInputOf(*r, index);
    combo->setCurrentIndex(current ? combo->findData(*current) : -1);
    connect(combo, &QComboBox::activated, this,
            [this, combo, index](int i) { chooseInputForOutput(*routing(), index, combo->itemData(i).toInt()); });
    inBox->addWidget(combo);
    line->addWidget(box, 1);
    m_rows->addWidget(row);
    m_choices << combo;
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::multi_switch
