#pragma once
// The KX-270 "Operation" tab: output chips are selected first, then an input
// chip routes them all; unlink and select all in the header. Thin over the
// routing logic; redrawn on every refresh.
#include <QList>
#include <QSize>

#include "feature/devices/kx270/ui/tab_page.h"

class QPushButton;

namespace brelo {
class SwitchChip;
}

namespace brelo::kx270 {

class OperationPage : public TabPage {
  Q_OBJECT
 public:
  explicit OperationPage(DevicePtr device, QWidget* parent = nullptr);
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

}  // namespace brelo::kx270
