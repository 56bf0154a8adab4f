#pragma once
// The "Operation", "Inputs" and "Outputs" tabs of the multi-unit switch pages,
// thin over a driver's SwitchRouting and redrawn on every refresh.
// Operation: output chips are selected first, then an input chip routes them
// all; unlink and select all in the header. Inputs: one row per input with a
// button naming the outputs it feeds, which opens the "Outputs" dialog.
// Outputs: one row per output with a dropdown of the inputs. The header
// dropdown of the last two sends one input to every output.
#include <memory>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>

#include "widgets/switch/switch_tab_page.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace brelo {
class SwitchChip;
}

namespace brelo::multi_switch {

class SwitchRouting;
using RoutingPtr = std::shared_ptr<SwitchRouting>;

class RoutingTabPage : public SwitchTabPage {
  Q_OBJECT
 public:
  RoutingTabPage(RoutingPtr routing, QWidget* parent);
  RoutingPtr routing() const { return m_routing; }

 protected:
  // An object name with the driver's prefix.
  QString named(const QString& name) const;

 private:
  RoutingPtr m_routing;
};

class OperationPage : public RoutingTabPage {
  Q_OBJECT
 public:
  explicit OperationPage(RoutingPtr routing, QWidget* parent = nullptr);
  QList<SwitchChip*> inputChips() const { return m_inputs; }
  QList<SwitchChip*> outputChips() const { return m_outputs; }
  QPushButton* unlinkButton() const { return m_unlink; }
  QPushButton* selectAllButton() const { return m_selectAll; }
  QWidget* inputColumn() const { return m_inputArea; }
  // 240 in a window wider than high, else a quarter of its width.
  static int inputColumnWidth(QSize window);

 protected:
  void redraw() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* m_inputHost;
  QWidget* m_outputHost;
  QWidget* m_inputArea;
  QWidget* m_unlinkSpace;
  QPushButton* m_unlink;
  QPushButton* m_selectAll;
  QList<SwitchChip*> m_inputs;
  QList<SwitchChip*> m_outputs;
};

// The outputs of every switch for one input: a tap routes an output there,
// or unroutes it when it is fed from there already. Stays open until "OK".
class OutputsDialog : public QDialog {
  Q_OBJECT
 public:
  OutputsDialog(RoutingPtr routing, int input, QWidget* parent = nullptr);
  int input() const { return m_input; }
  QList<QPushButton*> outputButtons() const { return m_buttons; }
  void redraw();

 Q_SIGNALS:
  void redrawn();

 private:
  RoutingPtr m_routing;
  int m_input;
  QWidget* m_flowHost;
  QList<QPushButton*> m_buttons;
};

// The select-all dropdown of the inputs and outputs tabs.
QComboBox* selectAllDropdown(QWidget* parent, const QString& objectName);

class InputsPage : public RoutingTabPage {
  Q_OBJECT
 public:
  explicit InputsPage(RoutingPtr routing, QWidget* parent = nullptr);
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

class OutputsPage : public RoutingTabPage {
  Q_OBJECT
 public:
  explicit OutputsPage(RoutingPtr routing, QWidget* parent = nullptr);
  QComboBox* selectAllMenu() const { return m_selectAll; }
  QList<QComboBox*> choices() const { return m_choices; }

 protected:
  void redraw() override;

 private:
  QComboBox* m_selectAll;
  QVBoxLayout* m_rows = nullptr;
  QList<QComboBox*> m_choices;
};

}  // namespace brelo::multi_switch
