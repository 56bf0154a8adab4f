#pragma once
// The fabric "Inputs" and "Outputs" tabs and the "Select Outputs" dialog of
// an input: a header with a title and a select-all dropdown, then one row
// per shown port. Thin over the routing logic; redrawn on every refresh.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/kx266/ui/tab_page.h"

class QComboBox;
class QLabel;
class QPushButton;
class QLayout;
class QVBoxLayout;

namespace brelo::kx266 {

class OutputsDialog : public QDialog {
  Q_OBJECT
 public:
  // Holds the refresh timer off while it exists.
  OutputsDialog(DevicePtr device, int inputKey, QWidget* parent = nullptr);
  ~OutputsDialog() override;
  QList<QPushButton*> outputButtons() const { return m_buttons; }

 private:
  void redraw();
  DevicePtr m_device;
  int m_input;
  QLayout* m_rows;  // the wrap of output buttons
  QList<QPushButton*> m_buttons;
};

class InputsPage : public TabPage {
  Q_OBJECT
 public:
  explicit InputsPage(DevicePtr device, QWidget* parent = nullptr);
  QComboBox* selectAllMenu() const { return m_selectAll; }
  QList<QPushButton*> rowButtons() const { return m_buttons; }
  QLabel* emptyLabel() const { return m_empty; }
  OutputsDialog* openDialog() const { return m_dialog; }

 protected:
  void redraw() override;

 private:
  QCoro::Task<void> runDialog(int inputKey);
  QComboBox* m_selectAll;
  QLabel* m_empty;
  QVBoxLayout* m_rows;
  QList<QPushButton*> m_buttons;
  QPointer<OutputsDialog> m_dialog;
};

class OutputsPage : public TabPage {
  Q_OBJECT
 public:
  explicit OutputsPage(DevicePtr device, QWidget* parent = nullptr);
  QComboBox* selectAllMenu() const { return m_selectAll; }
  QList<QComboBox*> choices() const { return m_choices; }
  QLabel* emptyLabel() const { return m_empty; }

 protected:
  void redraw() override;

 private:
  QComboBox* m_selectAll;
  QLabel* m_empty;
  QVBoxLayout* m_rows;
  QList<QComboBox*> m_choices;
};

}  // namespace brelo::kx266
