#pragma once
// "Filter Ports" of every multi-unit switch page: the inputs' and the
// outputs' check boxes side by side, each column with "All" and "None"; a
// tick changes the port at once, "Done" keeps the flags and redraws the
// pages. The driver's flags come through a PortFilterSource.
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

#include "feature/devices/local_model/port_filter_source.h"
#include "feature/devices/local_model/switch_port_filter.h"

class QCheckBox;
class QPushButton;

namespace brelo::multi_switch {

struct PortFilterLook {
  QString prefix;  // object names: "<prefix>FilterDialog", "<prefix>FilterDone", ...
  // A port that has gone from the port map: hidden, or an empty disabled row.
  bool hideGoneRows = false;
  int rowSpacing = 0;  // negative: the style's
};

class PortFilterDialog : public QDialog {
  Q_OBJECT
 public:
  QList<QCheckBox*> boxes(PortFilterColumn column) const;
  QPushButton* selectButton(PortFilterColumn column, bool all) const;
  QPushButton* doneButton() const { return m_done; }
  // The columns' box: 70 % of the window's width and 60 % of its height; the
  // title and "Done" come on top of it.
  QSize contentSize() const { return m_contentSize; }

 protected:
  // `window`: the size the dialog takes its share of when it has no parent.
  PortFilterDialog(PortFilterLook look, QWidget* parent, QSize window);
  // Builds the columns from `source`, which outlives the dialog's widgets.
  void build(PortFilterSource& source);

 private:
  QWidget* buildColumn(PortFilterColumn column);
  void syncColumn(PortFilterColumn column);

  PortFilterLook m_look;
  QSize m_contentSize;
  PortFilterSource* m_source = nullptr;
  QList<QCheckBox*> m_boxes[2];
  QPushButton* m_select[4] = {};
  QPushButton* m_done = nullptr;
};

// The dialog with a filter state of a driver's own, made from the driver.
template <class State>
class StateFilterDialog : public PortFilterDialog {
 public:
  State& state() { return m_state; }

 protected:
  template <class Device>
  StateFilterDialog(PortFilterLook look, std::shared_ptr<Device> device, QWidget* parent, QSize window)
      : PortFilterDialog(std::move(look), parent, window), m_state(std::move(device)) {
    build(m_state);
  }

 private:
  State m_state;
};

// The dialog over a driver's routing, with the filter state it edits.
class SwitchFilterDialog : public PortFilterDialog {
  Q_OBJECT
 public:
  // `window`: the size the dialog takes its share of when it has no parent.
  explicit SwitchFilterDialog(std::shared_ptr<SwitchRouting> routing, QWidget* parent = nullptr, QSize window = QSize(1000, 700));
  SwitchPortFilter& state() { return m_state; }

 private:
  SwitchPortFilter m_state;
};

}  // namespace brelo::multi_switch
