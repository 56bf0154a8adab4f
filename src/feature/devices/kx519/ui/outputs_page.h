#pragma once
// The Outputs tab: every output with a drop-down of the input that feeds it;
// the header's Select Input list sends one input to every output.
#include <QList>

#include "feature/devices/kx519/ui/inputs_page.h"

class QComboBox;

namespace brelo::kx519 {

class OutputsPage : public PortListPage {
  Q_OBJECT
 public:
  OutputsPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent = nullptr);
  // One choice per listed output (its port index as "port").
  QList<QComboBox*> choices() const { return m_choices; }

 Q_SIGNALS:
  void sent(int output, bool ok);

 protected:
  void redraw() override;

 private:
  QList<QComboBox*> m_choices;
};

}  // namespace brelo::kx519
