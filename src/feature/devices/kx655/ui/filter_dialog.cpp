#include "feature/devices/kx655/ui/filter_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

namespace filter_dialog_detail {
int columnIndex(FilterDialogState::Column c) { return c == FilterDialogState::Column::inputs ? 0 : 1; }
}  // namespace filter_dialog_detail
using namespace filter_dialog_detail;

FilterDialog::FilterDialog(std::shared_ptr<Device> device, QWidget* parent, QSize screen)
    : QDialog(parent), m_state(std::move(device)) {
  setObjectName(QStringLiteral("kx655FilterDialog"));
  setWindowTitle(QString::fromLatin1(kFilterTitle));
  const QSize base = parent ? parent->window()->size() : screen;
  resize(int(base.width() * 0.7), int(base.height() * 0.6));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(kFilterTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(12);
  columns->addWidget(buildColumn(FilterDialogState::Column::inputs), 1);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::VLine);
  columns->addWidget(divider);
  columns->addWidget(buildColumn(FilterDialogState::Column::outputs), 1);
  col->addLayout(columns, 1);
  m_done = new QPushButton(QString::fromLatin1(kFilterDone), this);
  m_done->setObjectName(QStringLiteral("kx655FilterDone"));
  connect(m_done, &QPushButton::clicked, this, [this] {
    m_state.done();
    accept();
  });
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(m_done);
  col->addLayout(actions);
}

QWidget* FilterDialog::buildColumn(FilterDialogState::Column column) {
  const int c = columnIndex(column);
  auto* host = new QWidget(this);
  auto* col = new QVBoxLayout(host);
  col->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QString::fromLatin1(c == 0 ? kFilterInputs : kFilterOutputs), host);
  title->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(title, 1);
  for (bool all : {true, false}) {
    QPushButton* b = brelo::FilterDialog::buildSelectButton(QString::fromLatin1(all ? kFilterAll : kFilterNone), host);
    b->setObjectName(QStringLiteral("kx655Filter%1%2").arg(c == 0 ? "Inputs" : "Outputs", all ? "All" : "None"));
    connect(b, &QPushButton::clicked, this, [this, column, all] {
      m_state.setAll(column, all);
      syncColumn(column);
    });
    header->addWidget(b);
    m_select[c * 2 + (all ? 0 : 1)] = b;
  }
  col->addLayout(header);
  QVBoxLayout* rows = nullptr;
  col->addWidget(scrollingColumn(host, &rows), 1);
  for (const FilterDialogState::Row& r : m_state.rows(column)) {
    auto* box = new QCheckBox(r.name);
    box->setObjectName(QStringLiteral("kx655FilterBox%1").arg(r.key));
    box->setFont(theme::font(theme::kBodyMedium));
    box->setChecked(r.checked);
    box->setVisible(r.present);
    const QString key = r.key;
    connect(box, &QCheckBox::toggled, this, [this, column, key](bool on) { m_state.setSelected(column, key, on); });
    rows->addWidget(box);
    m_boxes[c] << box;
  }
  rows->addStretch(1);
  return host;
}

void FilterDialog::syncColumn(FilterDialogState::Column column) {
  const int c = columnIndex(column);
  const auto rows = m_state.rows(column);
  for (int i = 0; i < rows.size() && i < m_boxes[c].size(); ++i) {
    const QSignalBlocker block(m_boxes[c][i]);
    m_boxes[c][i]->setChecked(rows[i].checked);
  }
}

QList<QCheckBox*> FilterDialog::boxes(FilterDialogState::Column column) const { return m_boxes[columnIndex(column)]; }

QPushButton* FilterDialog::selectButton(FilterDialogState::Column column, bool all) const {
  return m_select[columnIndex(column) * 2 + (all ? 0 : 1)];
}

}  // namespace brelo::kx655
