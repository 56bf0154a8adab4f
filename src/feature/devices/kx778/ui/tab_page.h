#pragma once
// What the KX-778 tabs share: the driver, the arrangement (the panels side
// by side when the window is wider than high, else stacked) and a rebuild of
// the whole tab from the driver's state on every change of its refresh
// counter. A rebuild runs from the event loop and waits while a drop-down of
// the tab is open.
#include "feature/devices/kx778/page_logic.h"
#include "widgets/clear_layout.h"
#include "widgets/page_controls/held_redraw.h"

class QComboBox;
class QLabel;
class QLayout;
class QVBoxLayout;

namespace brelo::kx778 {

class TabPage : public HeldRedrawTab {
  Q_OBJECT
 public:
  explicit TabPage(DevicePtr device, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }
  bool wide() const { return m_wide; }

 protected:
  void begin();
  // Builds the content into `column` for the arrangement.
  virtual void build(QVBoxLayout* column, bool wide) = 0;
  // True for a tab whose sizes follow the window (rebuilt on every resize).
  virtual bool followsWindowSize() const { return false; }
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The whole tab anew.
  void redraw() override;

  DevicePtr m_device;
  QVBoxLayout* m_column;
  bool m_wide = true;
  bool m_built = false;
};

// The look of the KX-778 tabs: panels, header rows, dividers.
namespace ui_style {
inline constexpr int kSpacing = 8;
inline constexpr int kNameLines = 2;
QWidget* divider(Qt::Orientation orientation, QWidget* parent);
QLabel* header(const QString& text, QWidget* parent);
// An output or input name: centred, two lines at most.
QLabel* portName(const QString& text, QWidget* parent);
// A drop-down whose open list draws the entry of `current` in the primary colour.
QComboBox* highlightedCombo(QWidget* parent);
void markCurrent(QComboBox* combo, int currentIndex);
}  // namespace ui_style

}  // namespace brelo::kx778
