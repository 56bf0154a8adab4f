#include "feature/devices/kx734/ui/filter_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/ui/tab_page.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/theme.h"

namespace brelo::kx734 {

namespace filter_dialog_detail {
constexpr double kWidthShare = 0.7;
constexpr double kHeightShare = 0.6;
constexpr int kDividerWidth = 24;
constexpr int kSelectGap = 4;
int columnIndex(FilterDialogState::Column c) { return c == FilterDialogState::Column::inputs ? 0 : 1; }
}  // namespace filter_dialog_detail
using namespace filter_dialog_detail;

FilterDialog::FilterDialog(std::shared_ptr<Device> device, QWidget* parent, QSize window)
    : QDialog(parent), m_state(std::move(device)) {
  setObjectName(QStringLiteral("kx734FilterDialog"));
  setWindowTitle(QString::fromLatin1(filter_texts::kTitle));
  const QSize base = parent ? parent->window()->size() : window;
  resize(static_cast<int>(base.width() * kWidthShare), static_cast<int>(base.height() * kHeightShare));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(filter_texts::kTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(0);
  columns->addWidget(buildColumn(FilterDialogState::Column::inputs), 1);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::VLine);
  divider->setFixedWidth(kDividerWidth);
  columns->addWidget(divider);
  columns->addWidget(buildColumn(FilterDialogState::Column::outputs), 1);
  col->addLayout(columns, 1);
  m_done = new QPushButton(QString::fromLatin1(filter_texts::kDone), this);
  m_done->setObjectName(QStringLiteral("kx734FilterDone"));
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
  header->setSpacing(kSelectGap);
  auto* title = new QLabel(QString::fromLatin1(c == 0 ? filter_texts::kInputs : filter_texts::kOutputs), host);
  title->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(title, 1);
  for (bool all : {true, false}) {
    QPushButton* b = brelo::FilterDialog::buildSelectButton(QString::fromLatin1(all ? filter_texts::kAll : filter_texts::kNone), host);
    b->setObjectName(QStringLiteral("kx734Filter%1%2").arg(c == 0 ? "Inputs" : "Outputs", all ? "All" : "None"));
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
    box->setObjectName(QStringLiteral("kx734FilterBox%1").arg(QString::fromStdString(r.key)));
    box->setFont(theme::font(theme::kBodyMedium));
    box->setChecked(r.checked);
    // A port that has gone is an empty row.
    if (!r.present) box->setEnabled(false);
    const std::string key = r.key;
    connect(box, &QCheckBox::toggled, this, [this, column, key](bool on) { m_state.setSelected(column, key, on); });
    rows->addWidget(box);
    m_boxes[c] << box;
  }
  rows->addStretch(1);
  return host;
}

void FilterDialog::syncColumn(FilterDialogState::Column column) {
  const int c = columnIndex(column);
  const QList<FilterDialogState::Row> rows = m_state.rows(column);
  for (int i = 0; i < rows.size() && i < m_boxes[c].size(); ++i) {
    const QSignalBlocker block(m_boxes[c][i]);
    m_boxes[c][i]->setChecked(rows[i].checked);
  }
}

QList<QCheckBox*> FilterDialog::boxes(FilterDialogState::Column column) const { return m_boxes[columnIndex(column)]; }

QPushButton* FilterDialog::selectButton(FilterDialogState::Column column, bool all) const {
  return m_select[columnIndex(column) * 2 + (all ? 0 : 1)];
}

}  // namespace brelo::kx734
