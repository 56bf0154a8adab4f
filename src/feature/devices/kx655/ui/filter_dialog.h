#pragma once
// "Filter Ports": a column of check boxes for the inputs and one for the
// outputs, each with "All" and "None"; every change goes into the port
// table's show flags at once, "Done" stores the table and redraws the pages.
#include <QDialog>
#include <QList>

#include "feature/devices/kx655/port_filter.h"

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx655 {

class FilterDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FilterDialog(std::shared_ptr<Device> device, QWidget* parent = nullptr, QSize screen = QSize(1000, 700));
  FilterDialogState& state() { return m_state; }
  QList<QCheckBox*> boxes(FilterDialogState::Column column) const;
  QPushButton* selectButton(FilterDialogState::Column column, bool all) const;
  QPushButton* doneButton() const { return m_done; }

 private:
  QWidget* buildColumn(FilterDialogState::Column column);
  void syncColumn(FilterDialogState::Column column);

  FilterDialogState m_state;
  QList<QCheckBox*> m_boxes[2];
  QPushButton* m_select[4] = {};
  QPushButton* m_done = nullptr;
};

}  // namespace brelo::kx655
