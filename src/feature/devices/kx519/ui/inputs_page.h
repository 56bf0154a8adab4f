#pragma once
// The Inputs tab: every input with the outputs it feeds; a row's button
// opens the Select Outputs dialog of that input; the header's Select Input
// list sends one input to every output.
#include <QDialog>
#include <QList>

#include "feature/devices/kx519/ui/tab_page.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brelo {
class ChipFlowLayout;
}

namespace brelo::kx519 {

class ModesRow;

// The drop-down of the header: lists the inputs, shows no current value,
// and routes every output to the input chosen.
class SelectInputList : public QWidget {
  Q_OBJECT
 public:
  explicit SelectInputList(DevicePtr device, QWidget* parent = nullptr);
  QComboBox* combo() const { return m_combo; }
  void redraw();
  // The entries' labels, in order.
  QStringList labels() const;
  // Chooses entry `row` as the user would.
  void choose(int row);

 Q_SIGNALS:
  void routed(bool ok);

 private:
  DevicePtr m_device;
  QComboBox* m_combo;
};

// Connects and disconnects the outputs of one input.
class SelectOutputsDialog : public QDialog {
  Q_OBJECT
 public:
  SelectOutputsDialog(DevicePtr device, int input, QWidget* parent = nullptr);
  int input() const { return m_input; }
  QList<QPushButton*> buttons() const { return m_buttons; }
  // Whether the button of `output` shows it as fed by this dialog's input.
  static bool fedBy(const Device& device, int output, int input);

 Q_SIGNALS:
  void sent(int output, bool ok);

 private:
  void redraw();

  DevicePtr m_device;
  int m_input;
  QWidget* m_holder;
  ChipFlowLayout* m_flow;
  QList<QPushButton*> m_buttons;
};

// What the Inputs and Outputs tabs share: the title with the Select Input
// list, the notice, the scrolling rows (one per listed port) and the modes
// row under them.
class PortListPage : public TabPage {
  Q_OBJECT
 public:
  SelectInputList* selectInput() const { return m_selectInput; }
  QLabel* notice() const { return m_notice; }
  QStringList rowLabels() const { return m_rowLabels; }

 protected:
  PortListPage(DevicePtr device, const char* title, QWidget* parent);
  // Redraws the header list and the notice for `list` and empties the rows;
  // gives the ports of `list` to list again.
  QList<int> restartRows(const QList<int>& list);
  // The row of a port: its name, then its control.
  void addRow(const QString& label, QWidget* control);
  QVBoxLayout* m_rows;

 private:
  SelectInputList* m_selectInput;
  QLabel* m_notice;
  QStringList m_rowLabels;
  ModesRow* m_modes;
};

class InputsPage : public PortListPage {
  Q_OBJECT
 public:
  InputsPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent = nullptr);
  // The row buttons, one per listed input (its port index as "port").
  QList<QPushButton*> rowButtons() const { return m_rowButtons; }
  SelectOutputsDialog* openDialog() const { return m_dialog; }
  // What the row button of input `port` opens (not awaited).
  SelectOutputsDialog* openSelectOutputs(int port);

 protected:
  void redraw() override;

 private:
  QList<QPushButton*> m_rowButtons;
  QPointer<SelectOutputsDialog> m_dialog;
};

// A text of the connected ports (", " between), or "---" when none.
QString connectedText(const Device& device, int port);
// A scrolling column for list rows; the rows go into the layout it gives.
QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows);
// A list row: the port's name on the left, taking the spare width, then its control.
QWidget* portRow(const QString& label, QWidget* control);

}  // namespace brelo::kx519
