#include "feature/devices/kx965/ui/wall_area.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "common/async/start_detached.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/kx965_ui_style.h"

namespace brelo::kx965 {

QMimeData* wallDragData(int position, int outputIndex) {
  auto* data = new QMimeData;
  QJsonObject o;
  o.insert(QLatin1String(kDragIndexKey), position);
  o.insert(QLatin1String(kOutputIndexKey), outputIndex);
  data->setData(QLatin1String(kWallMime), QJsonDocument(o).toJson(QJsonDocument::Compact));
  return data;
}

QPixmap wallDragTile(int output) {
  QPixmap tile(style::kDragTile);
  tile.fill(Qt::transparent);
  QPainter p(&tile);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF r = QRectF(tile.rect()).adjusted(1, 1, -1, -1);
  path.addRoundedRect(r, style::kDragTileRadius, style::kDragTileRadius);
  p.fillPath(path, style::kInactiveTile);
  p.setPen(QPen(style::kTileBorder, style::kTileBorderWidth));
  p.drawPath(path);
  p.setFont(theme::font(style::kDragTileFontPoints));
  p.setPen(style::kTileText);
  p.drawText(tile.rect(), Qt::AlignCenter, dragTileText(output));
  p.end();
  return tile;
}

bool readWallDragData(const QMimeData* data, int* position, int* outputIndex) {
  if (!data || !data->hasFormat(QLatin1String(kWallMime))) return false;
  const QJsonObject o = QJsonDocument::fromJson(data->data(QLatin1String(kWallMime))).object();
  const QJsonValue p = o.value(QLatin1String(kDragIndexKey));
  const QJsonValue x = o.value(QLatin1String(kOutputIndexKey));
  if (!p.isDouble() || !x.isDouble()) return false;
  *position = p.toInt();
  *outputIndex = x.toInt();
  return *position >= 1 && *position <= kOutputCount;
}

WallArea::WallArea(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx965WallArea"));
  setAcceptDrops(true);
  setMinimumSize(160, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WallArea::setGrid(WallGrid grid) {
  m_grid = std::move(grid);
  update();
}

QRect WallArea::cellRect(int cell) const {
  const int r = cell / m_grid.cols;
  const int c = cell % m_grid.cols;
  const double w = static_cast<double>(width()) / m_grid.cols;
  const double h = static_cast<double>(height()) / m_grid.rows;
  return QRectF(c * w, r * h, w, h).toAlignedRect().intersected(rect());
}

int WallArea::cellAt(QPoint pos) const {
  if (!rect().contains(pos)) return -1;
  const int c = std::min(m_grid.cols - 1, pos.x() * m_grid.cols / std::max(1, width()));
  const int r = std::min(m_grid.rows - 1, pos.y() * m_grid.rows / std::max(1, height()));
  const int cell = r * m_grid.cols + c;
  return cell < m_grid.cells.size() ? cell : -1;
}

std::optional<QPoint> WallArea::positionCentre(int p) const {
  for (int i = 0; i < m_grid.cells.size(); ++i)
    if (m_grid.cells[i].position == p) return cellRect(i).center();
  return std::nullopt;
}

void WallArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), style::kWallField);
  p.setClipRect(rect());
  QFont f = theme::font(theme::kBodyLarge);
  p.setFont(f);
  for (int i = 0; i < m_grid.cells.size(); ++i) {
    const QRect r = cellRect(i);
    const WallCell& cell = m_grid.cells[i];
    if (cell.position == 0) {
      p.fillRect(r, style::kInactiveTile);
      p.setPen(QPen(style::kTileBorder, style::kTileBorderWidth));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.adjusted(1, 1, -1, -1));
      continue;
    }
    p.setPen(QPen(style::kWallBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(theme::kOnSurface);
    p.drawText(r, Qt::AlignCenter, cell.label);
  }
  p.setPen(QPen(style::kWallBorder, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WallArea::mousePressEvent(QMouseEvent* event) {
  const int cell = cellAt(event->position().toPoint());
  m_pressedCell = (cell >= 0 && m_grid.cells[cell].position > 0) ? cell : -1;
  m_pressPos = event->position().toPoint();
}

void WallArea::mouseMoveEvent(QMouseEvent* event) {
  if (m_pressedCell < 0 || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
  const int cell = m_pressedCell;
  m_pressedCell = -1;
  startDrag(cell, m_pressPos - cellRect(cell).topLeft());
}

void WallArea::startDrag(int cell, QPoint grabbed) {
  const WallCell c = m_grid.cells[cell];
  const QPixmap tile = wallDragTile(c.output);
  auto* drag = new QDrag(this);
  drag->setMimeData(wallDragData(c.position, c.output));
  drag->setPixmap(tile);
  // The tile keeps the grab offset and floats above the finger.
  const QPoint hot(std::clamp(grabbed.x(), 0, style::kDragTile.width() - 1),
                   std::clamp(grabbed.y(), 0, style::kDragTile.height() - 1) + style::kDragLift);
  drag->setHotSpot(hot);
  drag->exec(Qt::MoveAction);
}

bool WallArea::acceptsAt(const QMimeData* data, QPoint pos) const {
  int origin = 0;
  int output = 0;
  if (!readWallDragData(data, &origin, &output)) return false;
  const int cell = cellAt(pos);
  return cell >= 0 && m_grid.cells[cell].position > 0;
}

void WallArea::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(kWallMime))) event->acceptProposedAction();
}

void WallArea::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptsAt(event->mimeData(), event->position().toPoint())) event->acceptProposedAction();
  else event->ignore();
}

void WallArea::dropEvent(QDropEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (!acceptsAt(event->mimeData(), pos)) {
    event->ignore();
    return;
  }
  int origin = 0;
  int output = 0;
  readWallDragData(event->mimeData(), &origin, &output);
  const int target = m_grid.cells[cellAt(pos)].position;
  event->acceptProposedAction();
  startDetached(dropOutput(m_device, origin, output, target), QStringLiteral("KX965 wall drop"));
  Q_EMIT dropped(origin, output, target);
}

}  // namespace brelo::kx965
