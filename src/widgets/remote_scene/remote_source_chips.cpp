#include "widgets/remote_scene/remote_source_chips.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoroSignal>

#include "widgets/check_list_row.h"
#include "widgets/dialog_button_row.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo {

namespace {

constexpr char kFilterHint[] = "Filter sources";
constexpr char kShowHideTip[] = "Show / hide sources";
constexpr char kDialogTitle[] = "Filter visible sources";
constexpr char kSelectAll[] = "Select all";
constexpr char kSelectNone[] = "Select none";
constexpr char kCancel[] = "Cancel";
constexpr char kApplyButton[] = "Apply";
constexpr int kDialogSide = 360;

qsizetype indexOf(const RemoteSourceVisibility& v, const QString& id) {
  for (qsizetype i = 0; i < v.size(); ++i)
    if (v[i].first == id) return i;
  return -1;
}

}  // namespace

QList<RemoteSourceChipItem> RemoteSourceChipBar::filterItems(const QList<RemoteSourceChipItem>& items, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return items;
  QList<RemoteSourceChipItem> out;
  for (const RemoteSourceChipItem& i : items)
    if (i.label.toLower().contains(q) || i.detail.toLower().contains(q) || i.id.toLower().contains(q)) out << i;
  return out;
}

RemoteSourceChipBar::RemoteSourceChipBar(Config config, QWidget* parent) : QWidget(parent), m_config(std::move(config)) {
  setObjectName(QStringLiteral("sourceChipBar"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  if (m_config.showFilter) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);  // the 4 before the button is the whole gap
    m_field = new QLineEdit(m_config.query, this);
    m_field->setPlaceholderText(QString::fromLatin1(kFilterHint));
    m_field->setClearButtonEnabled(true);
    m_field->setFont(theme::font(theme::kBodySmall));
    theme::addLeadingIcon(m_field, glyphIcon(kIconSearch, theme::kHintText, 18));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 8px; }")
                               .arg(theme::withOpacity(theme::kOnSurface, 0.4).name(QColor::HexArgb)));
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
      if (m_config.onQueryChanged) m_config.onQueryChanged(text);
    });
    row->addWidget(m_field, 1);
    if (m_config.onShowHide) {
      row->addSpacing(4);
      m_showHide = new QPushButton(this);
      m_showHide->setIcon(glyphIcon(kIconFilterList, theme::kPrimary, 20));
      m_showHide->setIconSize(QSize(20, 20));
      m_showHide->setObjectName(QStringLiteral("showHideSources"));
      m_showHide->setToolTip(QString::fromLatin1(kShowHideTip));
      m_showHide->setFlat(true);
      connect(m_showHide, &QPushButton::clicked, this, [this] {
        if (m_config.onShowHide) m_config.onShowHide();
      });
      row->addWidget(m_showHide);
    }
    col->addLayout(row);
  }
  m_chipArea = new QWidget(this);
  col->addWidget(m_chipArea);
  m_empty = new QLabel(this);
  m_empty->setFont(theme::font(theme::kBodySmall));
  m_empty->setStyleSheet(QStringLiteral("color: %1; margin: 8px 0;").arg(theme::kOnSurfaceVariant.name(QColor::HexArgb)));
  m_empty->setAlignment(m_config.alignment | Qt::AlignVCenter);
  col->addWidget(m_empty);
  col->addStretch(1);
  buildChips();
}

void RemoteSourceChipBar::setConfig(Config config) {
  const QString previous = m_config.query;
  m_config = std::move(config);
  if (m_field && m_config.query != previous && m_config.query != m_field->text()) {
    const QSignalBlocker quiet(m_field);
    m_field->setText(m_config.query);
    m_field->setCursorPosition(int(m_config.query.size()));
  }
  buildChips();
}

void RemoteSourceChipBar::buildChips() {
  for (QPushButton* c : m_chips) c->deleteLater();
  m_chips.clear();
  delete m_chipArea->layout();
  auto* flow = new ChipFlowLayout(m_chipArea);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->setSpacings(4, 4);
  flow->setRunAlignment(m_config.alignment);
  const QList<RemoteSourceChipItem> shown =
      m_config.showFilter ? filterItems(m_config.items, m_config.query) : m_config.items;
  for (const RemoteSourceChipItem& item : shown) {
    auto* chip = new QPushButton(item.label, m_chipArea);
    chip->setObjectName(QStringLiteral("sourceChip"));
    QFont f = theme::font(12);
    f.setPixelSize(12);
    f.setWeight(item.selected ? QFont::Bold : QFont::Medium);
    chip->setFont(f);
    chip->setToolTip(item.detail.isEmpty() ? item.label : item.detail);
    chip->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 6px; border-radius: 8px; border: 1px solid %1; "
                                       "background: %2; color: %3; }")
                            .arg(theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb),
                                 item.selected ? theme::kPrimaryContainer.name() : QStringLiteral("transparent"),
                                 theme::kOnSurface.name()));
    const QString id = item.id;
    connect(chip, &QPushButton::clicked, this, [this, id] {
      if (m_config.onTap) m_config.onTap(id);
    });
    flow->addWidget(chip);
    m_chips << chip;
  }
  m_empty->setText(m_config.emptyText);
  m_empty->setVisible(shown.isEmpty());
  m_chipArea->setVisible(!shown.isEmpty());
}

RemoteSourceVisibilityDialog::RemoteSourceVisibilityDialog(QList<RemoteSourceVisibilityRow> rows, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)) {
  setObjectName(QStringLiteral("sourceVisibilityDialog"));
  setWindowTitle(QString::fromLatin1(kDialogTitle));
  // A later row with the same id shares the earlier one's entry.
  for (const RemoteSourceVisibilityRow& r : m_rows) {
    const qsizetype i = indexOf(m_visible, r.id);
    if (i >= 0) m_visible[i].second = r.visible;
    else m_visible << qMakePair(r.id, r.visible);
  }
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(kDialogTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  col->addWidget(title);
  auto* content = new QWidget(this);
  // As wide as the dialog, so an address is cut only where the dialog ends.
  content->setMinimumWidth(kDialogSide);
  content->setFixedHeight(kDialogSide);
  auto* cl = new QVBoxLayout(content);
  cl->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  m_all = new QPushButton(QString::fromLatin1(kSelectAll), content);
  m_none = new QPushButton(QString::fromLatin1(kSelectNone), content);
  m_all->setFlat(true);
  m_none->setFlat(true);
  top->addWidget(m_all);
  top->addWidget(m_none);
  top->addStretch(1);
  cl->addLayout(top);
  auto* scroll = new QScrollArea(content);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // Long addresses are cut with an ellipsis, never scrolled to sideways.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  auto* ll = new QVBoxLayout(list);
  ll->setSpacing(2);
  for (const RemoteSourceVisibilityRow& r : m_rows) {
    auto* box = new CheckListRow(r.label, r.detail, list);
    box->setObjectName(QStringLiteral("sourceRow"));
    const QString id = r.id;
    connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
      const qsizetype i = indexOf(m_visible, id);
      if (i >= 0) m_visible[i].second = on;
      redraw();
    });
    m_boxes << box;
    ll->addWidget(box);
  }
  ll->addStretch(1);
  scroll->setWidget(list);
  cl->addWidget(scroll, 1);
  col->addWidget(content);
  m_cancel = new QPushButton(QString::fromLatin1(kCancel), this);
  m_apply = new QPushButton(QString::fromLatin1(kApplyButton), this);
  m_apply->setDefault(true);
  addDialogButtonRow(col, m_cancel, m_apply);
  connect(m_all, &QPushButton::clicked, this, [this] { setAll(true); });
  connect(m_none, &QPushButton::clicked, this, [this] { setAll(false); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(m_apply, &QPushButton::clicked, this, [this] {
    m_outcome = m_visible;
    accept();
  });
  redraw();
}

void RemoteSourceVisibilityDialog::setAll(bool visible) {
  for (auto& entry : m_visible) entry.second = visible;
  redraw();
}

void RemoteSourceVisibilityDialog::redraw() {
  for (qsizetype i = 0; i < m_boxes.size(); ++i) {
    const qsizetype at = indexOf(m_visible, m_rows[i].id);
    const QSignalBlocker quiet(m_boxes[i]);
    m_boxes[i]->setChecked(at < 0 || m_visible[at].second);
  }
}

QCoro::Task<std::optional<RemoteSourceVisibility>> showRemoteSourceVisibilityDialog(QWidget* parent,
                                                                                    QList<RemoteSourceVisibilityRow> rows) {
  QPointer<RemoteSourceVisibilityDialog> dialog = new RemoteSourceVisibilityDialog(std::move(rows), parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->open();
  co_await qCoro(dialog.data(), &QDialog::finished);
  if (!dialog) co_return std::nullopt;
  const std::optional<RemoteSourceVisibility> outcome = dialog->outcome();
  dialog->deleteLater();
  co_return outcome;
}

}  // namespace brelo
