#include "widgets/sx_matrix/list_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/refresh_timer.h"
#include "feature/devices/local_model/sx_binary_matrix_pages.h"
#include "widgets/clear_layout.h"
#include "widgets/item_colour_list.h"
#include "widgets/redraw_on_change.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::sx_matrix {

namespace list_page_detail {

// Names: at most two lines.
constexpr int kNameLines = 2;
// Items of an opened list other than the current one.
const QColor kOtherItem = theme::kGrey;

}  // namespace list_page_detail
using namespace list_page_detail;

ListPage::ListPage(DriverPtr device, const char* timerTag, QStringList titles, QWidget* parent)
    : QWidget(parent), m_held(this, [this] { rebuild(); }) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  column->setSpacing(theme::kSpacingSmall);
  auto* header = new QHBoxLayout;
  for (const QString& t : titles) {
    auto* label = new QLabel(t, this);
    label->setFont(theme::font(theme::kTitleMedium, true));
    label->setAlignment(Qt::AlignCenter);
    header->addWidget(label, 1);
  }
  column->addLayout(header);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setStyleSheet(QStringLiteral("color:grey;"));
  column->addWidget(rule);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  m_list = new QVBoxLayout(body);
  m_list->setContentsMargins(0, 0, 0, 0);
  m_list->setSpacing(theme::kSpacingSmall);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  // The page's timer replaces the running one and ends with the page.
  if (timerTag) refreshTimer(QLatin1String(timerTag), device, &m_timerContext);
  redrawOnChange(device->refresh, this, [this] { requestRebuild(); });
}

// A poll must not close a drop-down the user has open: the held redraw waits for it.
void ListPage::requestRebuild() { m_held.request(); }

void ListPage::rebuild() {
  clearLayout(m_list);
  m_rows.clear();
  QWidget* body = m_list->parentWidget();
  for (int r = 0, n = rows(); r < n; ++r) {
    const QList<QWidget*> cells = buildRow(r);
    auto* line = new QHBoxLayout;
    for (QWidget* cell : cells) {
      cell->setParent(body);
      // A switch stands under the middle of its column's title, as the
      // centred names and titles do.
      line->addWidget(cell, 1, qobject_cast<QCheckBox*>(cell) ? Qt::AlignHCenter : Qt::Alignment());
      if (cell == cells.first() && ruleAfterName()) {
        auto* rule = new QFrame(body);
        rule->setObjectName(QStringLiteral("sxNameRule"));
        rule->setFrameShape(QFrame::VLine);
        rule->setStyleSheet(QStringLiteral("color:grey;"));
        line->addWidget(rule);
      }
    }
    m_list->addLayout(line);
    m_rows << cells;
  }
  m_list->addStretch(1);
  ++m_redraws;
  Q_EMIT redrawn();
}

void ListPage::rebuildSoon() {
  QPointer<ListPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->requestRebuild();
  });
}

QList<QWidget*> ListPage::row(int r) const { return r >= 0 && r < m_rows.size() ? m_rows[r] : QList<QWidget*>{}; }

QWidget* ListPage::nameCell(const QString& text) {
  auto* name = new QLabel;
  name->setWordWrap(true);
  name->setAlignment(Qt::AlignCenter);
  name->setFont(theme::font(theme::kBodyLarge));
  const QFontMetrics fm(name->font());
  name->setText(fm.elidedText(text, Qt::ElideRight, kNameLines * 150));
  name->setToolTip(text);
  name->setMaximumHeight(fm.lineSpacing() * kNameLines + 2);
  return name;
}

QComboBox* ListPage::choice(const QList<QPair<QString, QVariant>>& items, std::optional<QVariant> current,
                            const QString& hint, std::function<void(QVariant)> chosen, std::optional<QVariant> marked) {
  auto* combo = new QComboBox;
  combo->setPlaceholderText(hint);
  int index = -1;
  int mark = -1;
  const std::optional<QVariant> markedValue = marked ? marked : current;
  for (int i = 0; i < items.size(); ++i) {
    combo->addItem(items[i].first, items[i].second);
    if (current && items[i].second == *current) index = i;
    if (markedValue && items[i].second == *markedValue) mark = i;
  }
  combo->setCurrentIndex(index);
  // In the opened list the marked item is white on blue, every other grey
  // on no background.
  for (int i = 0; i < combo->count(); ++i) combo->setItemData(i, i == mark ? QColor(Qt::white) : kOtherItem, Qt::ForegroundRole);
  if (mark >= 0) combo->setItemData(mark, theme::kPrimary, Qt::BackgroundRole);
  // The current source stands out in the opened list.
  combo->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item:selected{background:%1;color:white;}")
                           .arg(theme::kPrimary.name()));
  showItemColours(combo);
  connect(combo, qOverload<int>(&QComboBox::activated), this,
          [combo, chosen](int i) { chosen(combo->itemData(i)); });
  return combo;
}

QCheckBox* ListPage::toggle(bool on, std::function<void(bool)> switched) {
  auto* box = new ToggleSwitch;
  box->setChecked(on);
  connect(box, &QCheckBox::toggled, this, [switched](bool checked) { switched(checked); });
  return box;
}

QComboBox* ListPage::onOffChoice(const QString& hint, std::function<void(bool)> chosen) {
  const QList<QPair<QString, QVariant>> items{{QLatin1String(sx_binary::texts::kOn), true},
                                              {QLatin1String(sx_binary::texts::kOff), false}};
  return choice(items, std::nullopt, hint, [chosen](const QVariant& v) { chosen(v.toBool()); });
}

}  // namespace brelo::sx_matrix
