#pragma once
// The routing tab: output chips at the left, input chips in a column at the
// right; tap outputs, then an input to route them, or unlink them.
#include <QPointer>
#include <QSize>

#include "feature/devices/kx325/ui/tab_page.h"

class QScrollArea;
class QToolButton;
class QWidget;

namespace brelo {
class SwitchChip;
}

namespace brelo::kx325 {

class RoutingPage : public TabPage {
  Q_OBJECT
 public:
  RoutingPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent = nullptr);
  ~RoutingPage() override;
  QList<SwitchChip*> outputChips() const { return m_outputChips; }
  QList<SwitchChip*> inputChips() const { return m_inputChips; }
  QToolButton* unlinkButton() const { return m_unlink; }
  QToolButton* selectAllButton() const { return m_selectAll; }
  QScrollArea* inputColumn() const { return m_inputScroll; }
  // 240 in a window wider than high, else a quarter of the window's width.
  static int inputColumnWidth(QSize window);

 Q_SIGNALS:
  // A route or an unlink has run to its end.
  void writesDone();

 protected:
  void redraw() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void handleChip(int position, const QString& kind);

  QToolButton* m_unlink;
  QWidget* m_unlinkSpace;
  QToolButton* m_selectAll;
  QWidget* m_outputs;
  QWidget* m_inputs;
  QScrollArea* m_inputScroll;
  QList<SwitchChip*> m_outputChips;
  QList<SwitchChip*> m_inputChips;
};

}  // namespace brelo::kx325
