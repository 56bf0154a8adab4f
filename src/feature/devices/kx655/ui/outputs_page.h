#pragma once
// The KX-655 "Outputs" tab: one row per shown output with a drop-down of the
// input it shows, and one drop-down that sends an input to every output.
#include <QList>

#include "feature/devices/kx655/ui/tab_page.h"

class QComboBox;
class QVBoxLayout;

namespace brelo::kx655 {

class ModesRow;

class OutputsPage : public TabPage {
  Q_OBJECT
 public:
  explicit OutputsPage(DevicePtr device, QWidget* parent = nullptr);
  QComboBox* routeAllMenu() const { return m_routeAll; }
  QList<QComboBox*> choices() const { return m_choices; }
  ModesRow* modesRow() const { return m_modes; }

 protected:
  void redraw() override;

 private:
  QComboBox* m_routeAll;
  QVBoxLayout* m_rows = nullptr;
  ModesRow* m_modes;
  QList<QComboBox*> m_choices;
};

}  // namespace brelo::kx655
