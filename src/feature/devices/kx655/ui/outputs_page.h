#pragma once
// The KX-655 "Outputs" tab: one row per shown output with a drop-down of the
// input it shows, and one drop-down that sends an input to every output.
#include <QList>

#include "feature/devices/kx655/ui/tab_page.h"

namespace brelo::kx655 {

class OutputsPage : public RouteAllPage {
  Q_OBJECT
 public:
  explicit OutputsPage(DevicePtr device, QWidget* parent = nullptr);
  QList<QComboBox*> choices() const { return m_choices; }

 protected:
  void redraw() override;

 private:
  QList<QComboBox*> m_choices;
};

}  // namespace brelo::kx655
