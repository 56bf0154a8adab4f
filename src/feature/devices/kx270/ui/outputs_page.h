#pragma once
// The KX-270 "Outputs" tab: one row per shown output with its name and a
// dropdown of the inputs that picks what it shows; the header dropdown sends
// one input to every output.
#include <QList>

#include "feature/devices/kx270/ui/tab_page.h"

class QComboBox;
class QVBoxLayout;

namespace brelo::kx270 {

class OutputsPage : public TabPage {
  Q_OBJECT
 public:
  explicit OutputsPage(DevicePtr device, QWidget* parent = nullptr);
  QComboBox* selectAllMenu() const { return m_selectAll; }
  QList<QComboBox*> choices() const { return m_choices; }

 protected:
  void redraw() override;

 private:
  QComboBox* m_selectAll;
  QVBoxLayout* m_rows = nullptr;
  QList<QComboBox*> m_choices;
};

}  // namespace brelo::kx270
