#include "widgets/switch/port_filter_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/devices/local_model/switch_routing.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/switch/switch_tab_page.h"
#include "widgets/theme.h"

namespace brelo::multi_switch {

namespace port_filter_dialog_detail {
constexpr double kWidthShare = 0.7;
constexpr double kHeightShare = 0.6;
constexpr int kDividerWidth = 24;
constexpr int kSelectGap = 4;
int columnIndex(PortFilterColumn c) { return c == PortFilterColumn::inputs ? 0 : 1; }
}  // namespace port_filter_dialog_detail
using namespace port_filter_dialog_detail;

PortFilterDialog::PortFilterDialog(PortFilterLook look, QWidget* parent, QSize window) : QDialog(parent), m_look(std::move(look)) {
  setObjectName(m_look.prefix + QStringLiteral("FilterDialog"));
  setWindowTitle(QString::fromLatin1(filter_texts::kTitle));
  const QSize base = parent ? parent->window()->size() : window;
  m_contentSize = QSize(static_cast<int>(base.width() * kWidthShare), static_cast<int>(base.height() * kHeightShare));
}

void PortFilterDialog::build(PortFilterSource& source) {
  m_source = &source;
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(filter_texts::kTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  auto* box = new QWidget(this);
  box->setFixedSize(m_contentSize);
  auto* columns = new QHBoxLayout(box);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  columns->addWidget(buildColumn(PortFilterColumn::inputs), 1);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::VLine);
  divider->setFixedWidth(kDividerWidth);
  columns->addWidget(divider);
  columns->addWidget(buildColumn(PortFilterColumn::outputs), 1);
  col->addWidget(box, 1);
  m_done = new QPushButton(QString::fromLatin1(filter_texts::kDone), this);
  m_done->setObjectName(m_look.prefix + QStringLiteral("FilterDone"));
  connect(m_done, &QPushButton::clicked, this, [this] {
    m_source->finish();
    accept();
  });
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(m_done);
  col->addLayout(actions);
  adjustSize();
}

QWidget* PortFilterDialog::buildColumn(PortFilterColumn column) {
  const int c = columnIndex(column);
  auto* host = new QWidget(this);
  auto* col = new QVBoxLayout(host);
  col->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout;
  header->setSpacing(kSelectGap);
  auto* title = new QLabel(QString::fromLatin1(c == 0 ? filter_texts::kInputs : filter_texts::kOutputs), host);
  title->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(title, 1);
  for (bool all : {true, false}) {
    QPushButton* b = brelo::FilterDialog::buildSelectButton(QString::fromLatin1(all ? filter_texts::kAll : filter_texts::kNone), host,
                                                            theme::kLabelMedium);
    b->setObjectName(m_look.prefix + QStringLiteral("Filter%1%2").arg(c == 0 ? "Inputs" : "Outputs", all ? "All" : "None"));
    connect(b, &QPushButton::clicked, this, [this, column, all] {
      m_source->selectAllPorts(column, all);
      syncColumn(column);
    });
    header->addWidget(b);
    m_select[c * 2 + (all ? 0 : 1)] = b;
  }
  col->addLayout(header);
  QVBoxLayout* rows = nullptr;
  QWidget* list = scrollingColumn(host, &rows, m_look.rowSpacing);
  col->addWidget(list, 1);
  for (const PortFilterRow& r : m_source->filterRows(column)) {
    auto* box = new QCheckBox(r.name);
    box->setObjectName(m_look.prefix + QStringLiteral("FilterBox%1").arg(r.key));
    box->setFont(theme::font(theme::kBodyMedium));
    box->setChecked(r.checked);
    if (!r.present) {
      if (m_look.hideGoneRows) box->setVisible(false);
      else box->setEnabled(false);
    }
    const QString key = r.key;
    connect(box, &QCheckBox::toggled, this, [this, column, key](bool on) { m_source->selectPort(column, key, on); });
    rows->addWidget(box);
    m_boxes[c] << box;
  }
  rows->addStretch(1);
  return host;
}

void PortFilterDialog::syncColumn(PortFilterColumn column) {
  const int c = columnIndex(column);
  const QList<PortFilterRow> rows = m_source->filterRows(column);
  for (int i = 0; i < rows.size() && i < m_boxes[c].size(); ++i) {
    const QSignalBlocker block(m_boxes[c][i]);
    m_boxes[c][i]->setChecked(rows[i].checked);
  }
}

QList<QCheckBox*> PortFilterDialog::boxes(PortFilterColumn column) const { return m_boxes[columnIndex(column)]; }

QPushButton* PortFilterDialog::selectButton(PortFilterColumn column, bool all) const {
  return m_select[columnIndex(column) * 2 + (all ? 0 : 1)];
}

SwitchFilterDialog::SwitchFilterDialog(std::shared_ptr<SwitchRouting> routing, QWidget* parent, QSize window)
    : PortFilterDialog({routing->pagePrefix(), false, 0}, parent, window), m_state(routing) {
  build(m_state);
}

}  // namespace brelo::multi_switch
