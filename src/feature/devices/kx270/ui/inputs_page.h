#pragma once
// The KX-270 "Inputs" tab: one row per shown input with its name and a
// button naming the outputs it feeds, which opens the "Outputs" dialog; the
// header dropdown sends one input to every output.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "feature/devices/kx270/ui/tab_page.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx270 {

// The outputs of every switch for one input: a tap routes an output there,
// or disconnects it when it is fed from there already. Stays open until "OK".
class OutputsDialog : public QDialog {
  Q_OBJECT
 public:
  OutputsDialog(DevicePtr device, int input, QWidget* parent = nullptr);
  int input() const { return m_input; }
  QList<QPushButton*> outputButtons() const { return m_buttons; }
  void redraw();

 Q_SIGNALS:
  void redrawn();

 private:
  DevicePtr m_device;
  int m_input;
  QWidget* m_flowHost;
  QList<QPushButton*> m_buttons;
};

// The select-all dropdown of the inputs and outputs tabs.
QComboBox* selectAllDropdown(QWidget* parent, const QString& objectName);

class InputsPage : public TabPage {
  Q_OBJECT
 public:
  explicit InputsPage(DevicePtr device, QWidget* parent = nullptr);
  QComboBox* selectAllMenu() const { return m_selectAll; }
  QList<QPushButton*> rowButtons() const { return m_rowButtons; }
  OutputsDialog* openDialog() const { return m_dialog; }
  // A row's button: the Outputs dialog of that input, not waited for.
  void chipOnSelected(bool selected, int portIndex, const QString& kind);

 protected:
  void redraw() override;

 private:
  QComboBox* m_selectAll;
  QVBoxLayout* m_rows = nullptr;
  QList<QPushButton*> m_rowButtons;
  QPointer<OutputsDialog> m_dialog;
};

}  // namespace brelo::kx270
