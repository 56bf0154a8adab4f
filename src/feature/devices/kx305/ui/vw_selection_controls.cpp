#include "feature/devices/kx305/ui/vw_selection_controls.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/routing_page_logic.h"
#include "feature/devices/kx305/source_selection.h"
#include "widgets/scale_down_label.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

namespace vw_controls_detail {

const QColor kSelectedFill{0x37, 0x47, 0x4F};  // dark blue grey
// The decoder a cell stands for (its "aliasName").
constexpr const char* kCellAlias = "aliasName";

// The wall in miniature: rows of 16:9 blue boxes.
class WallMiniature : public QWidget {
 public:
  WallMiniature(int rows, int cols, QWidget* parent) : QWidget(parent), m_rows(rows), m_cols(cols) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumWidth(48);
  }
  QSize sizeHint() const override { return {m_cols * 30, 60}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_rows <= 0) return;
    QPainter p(this);
    const double boxH = std::min(double(height()) / m_rows, double(width()) / m_cols * 9.0 / 16.0);
    const double boxW = boxH * 16.0 / 9.0;
    const double top = (height() - boxH * m_rows) / 2;
    for (int r = 0; r < m_rows; ++r)
      for (int c = 0; c < m_cols; ++c)
        p.fillRect(QRectF(c * boxW + 2, top + r * boxH + 2, boxW - 4, boxH - 4), theme::kPrimary);
  }

 private:
  int m_rows;
  int m_cols;
};

// A box with both diagonals, for an empty place of the wall.
class PlaceholderBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(kSelectedFill, 2));
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
  }
};

QString fillStyle(bool selected) {
  return QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:4px;color:white;padding:2px;}")
      .arg((selected ? kSelectedFill : theme::kSurface).name(), theme::kPrimary.name());
}

QString cellText(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) ? textOf(record[key]) : QString();
}

}  // namespace vw_controls_detail
using namespace vw_controls_detail;

WallPresetsColumn::WallPresetsColumn(DevicePtr305 device, Json* wall, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_wall(wall) {
  setObjectName(QStringLiteral("kx305WallPresets"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  m_heading = new ScaleDownLabel(QString::fromUtf8(texts::kWallPresets), this);
  m_heading->setFont(theme::font(theme::kTitleMedium));
  m_heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  m_heading->setFixedHeight(m_heading->sizeHint().height());
  col->addWidget(m_heading);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget(scroll);
  auto* buttons = new QVBoxLayout(list);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);  // each button keeps 2 above and below itself
  for (int n = 1; n <= 9; ++n) {
    auto* b = new QPushButton(QString::fromUtf8(texts::kPresetPrefix) + padSlotId(QString::number(n)), list);
    b->setObjectName(QStringLiteral("kx305WallPreset%1").arg(n));
    connect(b, &QPushButton::clicked, this, [this, n] { pressWallPreset(*m_device, *m_wall, n); });
    buttons->addWidget(b);
    m_buttons.push_back(b);
  }
  buttons->addStretch(1);
  scroll->setWidget(list);
  col->addWidget(scroll, 1);
  redraw();
}

void WallPresetsColumn::redraw() {
  const QString current = wallCurrentPreset(*m_wall);
  for (int i = 0; i < m_buttons.size(); ++i) {
    const bool on = padSlotId(QString::number(i + 1)) == current;
    // Plain buttons, so the current one's blue text stands out.
    m_buttons[i]->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:8px;"
                                               "padding:4px 6px;margin:2px 0;}")
                                    .arg(theme::kPrimaryContainer.name(), (on ? theme::kPrimary : theme::kOnSurface).name(),
                                         theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb)));
    m_buttons[i]->setProperty("current", on);
  }
}

VideoWallOutputSelectionGrid::VideoWallOutputSelectionGrid(Json* wall, Json wallRows, Json* selection, QWidget* parent)
    : QWidget(parent), m_wall(wall), m_rows(std::make_unique<Json>(std::move(wallRows))), m_selection(selection) {
  setObjectName(QStringLiteral("kx305OutputSelection"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);  // the gaps below are the whole gaps
  auto* heading = new QLabel(QString::fromUtf8(texts::kOutputSelection), this);
  heading->setFont(theme::font(theme::kTitleMedium));
  col->addWidget(heading);
  col->addSpacing(4);
  m_whole = new QPushButton(this);
  m_whole->setObjectName(QStringLiteral("kx305WholeWall"));
  m_whole->setMaximumHeight(80);
  m_whole->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* wholeRow = new QHBoxLayout(m_whole);
  wholeRow->setContentsMargins(8, 4, 8, 4);
  wholeRow->addWidget(new WallMiniature(wallLayoutRows(*m_wall), wallLayoutColumns(*m_wall), m_whole), 1);
  m_wholeName = new ScaleDownLabel(videoWallDisplayName(m_wall->value(keys::kVideoWallName, Json())), m_whole);
  m_wholeName->setFont(theme::font(theme::kBodyLarge, true));
  m_wholeName->setMaxLines(2);
  m_wholeName->setTextColour(theme::kOnSurface);
  m_wholeName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  m_wholeName->setAttribute(Qt::WA_TransparentForMouseEvents);
  wholeRow->addWidget(m_wholeName, 1);
  connect(m_whole, &QPushButton::clicked, this, [this] {
    selectWholeWall(*m_selection, *m_wall);
    redraw();
    Q_EMIT selectionChanged();
  });
  col->addWidget(m_whole, 1);
  col->addSpacing(8);
  auto* grid = new QGridLayout;
  // Every decoder box keeps 2 of margin on each side.
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(4);
  const int columns = m_rows->empty() || !(*m_rows)[0].is_array() || (*m_rows)[0].empty()
                          ? 1
                          : static_cast<int>((*m_rows)[0].size());
  const int rowCount = std::max<int>(1, static_cast<int>(m_rows->size()));
  for (int r = 0; r < rowCount; ++r) {
    QList<QPushButton*> cellRow;
    const Json row = r < static_cast<int>(m_rows->size()) ? (*m_rows)[r] : Json::array();
    for (int c = 0; c < columns; ++c) {
      const bool has = row.is_array() && c < static_cast<int>(row.size()) && row[c].is_object() && !row[c].empty();
      if (!has) {
        grid->addWidget(new PlaceholderBox(this), r, c);
        cellRow.push_back(nullptr);
        continue;
      }
      const Json decoder = row[c];
      const QString alias = cellText(decoder, keys::kAliasName);
      auto* b = new QPushButton(this);
      b->setObjectName(QStringLiteral("kx305WallDecoder"));
      b->setProperty(kCellAlias, alias);
      b->setAccessibleName(alias);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      // The name is drawn over the button, centred and scaled down to fit
      // inside its border.
      auto* inside = new QVBoxLayout(b);
      inside->setContentsMargins(4, 2, 4, 2);
      auto* name = new ScaleDownLabel(alias, b);
      name->setAlignment(Qt::AlignCenter);
      name->setTextColour(theme::kOnSurface);
      name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
      name->setAttribute(Qt::WA_TransparentForMouseEvents);
      inside->addWidget(name);
      connect(b, &QPushButton::clicked, this, [this, decoder] {
        toggleWallDecoder(*m_selection, *m_wall, decoder);
        redraw();
        Q_EMIT selectionChanged();
      });
      grid->addWidget(b, r, c);
      cellRow.push_back(b);
    }
    m_cells.push_back(cellRow);
  }
  for (int r = 0; r < rowCount; ++r) grid->setRowStretch(r, 1);
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  col->addLayout(grid, 3);
  redraw();
}

VideoWallOutputSelectionGrid::~VideoWallOutputSelectionGrid() = default;

void VideoWallOutputSelectionGrid::redraw() {
  m_whole->setStyleSheet(fillStyle(selectionNames(*m_selection, cellText(*m_wall, keys::kVideoWallName))));
  for (const auto& row : m_cells)
    for (QPushButton* b : row)
      if (b) b->setStyleSheet(fillStyle(selectionNames(*m_selection, b->property(kCellAlias).toString())));
}

ScaleDownLabel* VideoWallOutputSelectionGrid::cellName(const QPushButton* cell) {
  return cell ? cell->findChild<ScaleDownLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

VwSelectionControls::VwSelectionControls(DevicePtr305 device, Json* wall, const QString& displayName, Json wallRows,
                                         Json* selection, QWidget* parent)
    : QWidget(parent) {
  Q_UNUSED(displayName);
  setObjectName(QStringLiteral("kx305VwSelection"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_presets = new WallPresetsColumn(std::move(device), wall, this);
  row->addWidget(m_presets, 1);
  // A divider 8 wide, its 1-wide line in the middle.
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::VLine);
  divider->setFixedWidth(8);
  divider->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kOnSurface.name()));
  row->addWidget(divider);
  m_grid = new VideoWallOutputSelectionGrid(wall, std::move(wallRows), selection, this);
  row->addWidget(m_grid, 2);
}

}  // namespace brelo::kx305
