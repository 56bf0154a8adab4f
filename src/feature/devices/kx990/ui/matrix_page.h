#pragma once
// The "Matrix" tab: a crosspoint grid of the shown outputs (rows) and the
// shown inputs (columns, ten to a page); a tap routes the input to the
// output, or takes an active crosspoint off. Which ports show is fixed when
// the tab starts.
#include <QList>

#include "feature/devices/kx990/ui/tab_page.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace brelo::kx990 {

inline constexpr const char* kMatrixTitle = "Matrix Routing";
inline constexpr int kCellHeight = 50;

class MatrixPage : public TabPage {
  Q_OBJECT
 public:
  MatrixPage(DevicePtr device, HandlerPtr handler, QWidget* parent = nullptr);

  const MatrixGrid& grid() const { return m_grid; }
  // The crosspoint of output row r and input column c of the shown page (from 0).
  QPushButton* crosspoint(int row, int column) const;
  QToolButton* backButton() const { return m_back; }
  QToolButton* forwardButton() const { return m_forward; }
  QLabel* footer() const { return m_footer; }

 protected:
  void build(QVBoxLayout* column) override;

 private:
  MatrixGrid m_grid;
  QList<QList<QPushButton*>> m_cells;
  QToolButton* m_back = nullptr;
  QToolButton* m_forward = nullptr;
  QLabel* m_footer = nullptr;
};

}  // namespace brelo::kx990
