#pragma once
// The KX-655 "Operation" tab: output chips are picked first, then an input
// chip routes them all; unlink and select all in the header.
#include <QList>

#include "feature/devices/kx655/ui/tab_page.h"

class QPushButton;
class QVBoxLayout;

namespace brelo {
class SwitchChip;
}

namespace brelo::kx655 {

class ModesRow;

class OperationPage : public TabPage {
  Q_OBJECT
 public:
  explicit OperationPage(DevicePtr device, QWidget* parent = nullptr);
  QList<SwitchChip*> inputChips() const { return m_inputs; }
  QList<SwitchChip*> outputChips() const { return m_outputs; }
  QPushButton* unlinkButton() const { return m_unlink; }
  QPushButton* selectAllButton() const { return m_selectAll; }

 Q_SIGNALS:
  void routed();

 protected:
  void redraw() override;

 private:
  QWidget* m_inputHost;
  QWidget* m_outputHost;
  QPushButton* m_unlink;
  QPushButton* m_selectAll;
  ModesRow* m_modes;
  QList<SwitchChip*> m_inputs;
  QList<SwitchChip*> m_outputs;
};

}  // namespace brelo::kx655
