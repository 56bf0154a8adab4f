#pragma once
// "Filter Ports": the inputs' and the outputs' check boxes side by side, each
// column with "All" and "None"; a tick changes the port at once, "Done"
// stores the flags in the options and redraws the pages.
#include <memory>

#include <QDialog>
#include <QList>

#include "feature/devices/kx734/port_filter.h"

class QCheckBox;
class QPushButton;

namespace brelo::kx734 {

class FilterDialog : public QDialog {
  Q_OBJECT
 public:
  // `window`: the size the dialog takes its share of when it has no parent.
  explicit FilterDialog(std::shared_ptr<Device> device, QWidget* parent = nullptr, QSize window = QSize(1000, 700));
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

}  // namespace brelo::kx734
