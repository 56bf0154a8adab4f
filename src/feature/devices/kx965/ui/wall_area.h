#pragma once
// The wall area of the "I/O" box: the wall's cells in rows and columns,
// this unit's positions labelled with their outputs, every other cell an
// inactive grey tile. A position's cell is dragged onto another position to
// swap their outputs; the drag carries {"dragIndex", "outputIndex"}.
#include <QPoint>
#include <QWidget>

#include "feature/devices/kx965/page_logic.h"

class QMimeData;
class QPixmap;

namespace brelo::kx965 {

inline constexpr const char* kWallMime = "application/x-kx965-wall";
inline constexpr const char* kDragIndexKey = "dragIndex";
inline constexpr const char* kOutputIndexKey = "outputIndex";

// The payload of a dragged position, and back.
QMimeData* wallDragData(int position, int outputIndex);
bool readWallDragData(const QMimeData* data, int* position, int* outputIndex);
// The tile that floats under the finger while output `output` (0-based) is dragged.
QPixmap wallDragTile(int output);

class WallArea : public QWidget {
  Q_OBJECT
 public:
  explicit WallArea(DevicePtr device, QWidget* parent = nullptr);

  const WallGrid& grid() const { return m_grid; }
  void setGrid(WallGrid grid);
  // The cell under `pos`, or -1.
  int cellAt(QPoint pos) const;
  QRect cellRect(int cell) const;
  // The centre of position `p`'s cell, or none when it has no cell.
  std::optional<QPoint> positionCentre(int p) const;

 Q_SIGNALS:
  // A drop was taken; its two map lines are on their way.
  void dropped(int origin, int outputIndex, int target);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool acceptsAt(const QMimeData* data, QPoint pos) const;
  void startDrag(int cell, QPoint grabbed);

  DevicePtr m_device;
  WallGrid m_grid;
  int m_pressedCell = -1;
  QPoint m_pressPos;
};

}  // namespace brelo::kx965
