#pragma once
// The Operation tab: output chips to pick, input chips that route the
// picked outputs to them, a button that disconnects the picked outputs, one
// that picks all, and the modes row.
#include <QList>

#include "feature/devices/kx519/ui/tab_page.h"
#include "widgets/drawn_key.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;

namespace brelo {
class ChipFlowLayout;
class SwitchChip;
}

namespace brelo::kx519 {

class ModesRow;

// The chips of one kind ("outPort" or "inPort") in a wrapping, scrolling flow.
class SwitchChipWrap : public QWidget {
  Q_OBJECT
 public:
  SwitchChipWrap(DevicePtr device, QString portKey, PageContext* context, QWidget* parent = nullptr);
  QList<SwitchChip*> chips() const { return m_chips; }
  void redraw();

 Q_SIGNALS:
  // A routing started by an input chip has been answered.
  void routed(bool ok);

 private:
  void chipOnSelected(int index, const QString& portKey);

  DevicePtr m_device;
  QString m_portKey;
  QPointer<PageContext> m_context;
  QScrollArea* m_scroll;
  ChipFlowLayout* m_flow;
  QList<SwitchChip*> m_chips;
  // What the chips were last built from.
  DrawnKey<QString> m_drawn;
};

class OperationPage : public TabPage {
  Q_OBJECT
 public:
  OperationPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent = nullptr);
  SwitchChipWrap* outputs() const { return m_outputs; }
  SwitchChipWrap* inputs() const { return m_inputs; }
  QToolButton* disconnectButton() const { return m_disconnect; }
  QToolButton* selectAllButton() const { return m_selectAll; }
  QLabel* notice() const { return m_notice; }
  ModesRow* modesRow() const { return m_modes; }
  // The input column's width for a window of `size`.
  static int inputColumnWidth(QSize window);

 Q_SIGNALS:
  void disconnected(bool ok);

 protected:
  void redraw() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  SwitchChipWrap* m_outputs;
  SwitchChipWrap* m_inputs;
  QToolButton* m_disconnect;
  QToolButton* m_selectAll;
  QLabel* m_notice;
  ModesRow* m_modes;
};

}  // namespace brelo::kx519
