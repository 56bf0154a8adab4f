#pragma once
// KX-551 "CEC" tab: power on and off of the displays on outputs 1 and 2.
// It shows no device state.
#include <QList>

#include "feature/devices/kx551/ui/tab_page.h"

class QToolButton;

namespace brelo::kx551 {

class CECPage : public TabPage {
  Q_OBJECT
 public:
  explicit CECPage(DevicePtr device, QWidget* parent = nullptr);
  // Row 0 ("Out1") and 1 ("Out2"): the on button, then the off button.
  QList<QToolButton*> buttons(int row) const { return m_buttons.value(row); }

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QList<QList<QToolButton*>> m_buttons;
};

}  // namespace brelo::kx551
