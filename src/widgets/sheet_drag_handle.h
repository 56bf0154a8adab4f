#pragma once
// A dialog shown as a sheet along the bottom of its window: the handle bar at
// its top, and the placement. Pulling the handle down by a third of the
// sheet's height closes it (rejected); a shorter pull springs back.
#include <optional>

#include <QPoint>
#include <QWidget>

class QDialog;

namespace brelo {

class SheetDragHandle : public QWidget {
 public:
  explicit SheetDragHandle(QDialog* sheet);
  // Lays `sheet` along the bottom of `window`: its full width, `height` tall
  // (at least the sheet's minimum), `gap` above the window's bottom edge.
  static void placeAlongBottom(QDialog* sheet, const QWidget* window, int height, int gap);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QDialog* m_sheet;
  QPoint m_placed;
  std::optional<int> m_dragFrom;
};

}  // namespace brelo
