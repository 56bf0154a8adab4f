#pragma once
// The fabric "Operation" tab: output chips are selected first, then an input
// chip routes them all; unlink and select all in the header.
#include <QList>

#include "feature/devices/kx266/ui/tab_page.h"
#include "widgets/drawn_key.h"

class QLabel;
class QPushButton;

namespace brelo {
class SwitchChip;
}

namespace brelo::kx266 {

class OperationPage : public TabPage {
  Q_OBJECT
 public:
  explicit OperationPage(DevicePtr device, QWidget* parent = nullptr);
  QList<SwitchChip*> inputChips() const { return m_inputs; }
  QList<SwitchChip*> outputChips() const { return m_outputs; }
  QPushButton* unlinkButton() const { return m_unlink; }
  QPushButton* selectAllButton() const { return m_selectAll; }
  QLabel* emptyLabel() const { return m_empty; }

 protected:
  void redraw() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* m_inputHost;
  QWidget* m_outputHost;
  QWidget* m_inputArea;
  QLabel* m_empty;
  QPushButton* m_unlink;
  QPushButton* m_selectAll;
  QList<SwitchChip*> m_inputs;
  QList<SwitchChip*> m_outputs;
  // What the chips were last built from.
  DrawnKey<QString> m_drawn;
};

}  // namespace brelo::kx266
