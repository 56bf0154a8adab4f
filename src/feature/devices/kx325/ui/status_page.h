#pragma once
// The status tab: every input, then every output, with the names of the
// ports routed to or from it; polled every period while shown.
#include "feature/devices/kx325/ui/tab_page.h"

class QVBoxLayout;

namespace brelo::kx325 {

class StatusPage : public TabPage {
  Q_OBJECT
 public:
  StatusPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent = nullptr);
  ~StatusPage() override;
  // The port-map keys of the rows, fixed when the page starts.
  QStringList shownPorts() const { return m_shown; }

 protected:
  void redraw() override;

 private:
  QStringList m_shown;
  QVBoxLayout* m_rows;
};

}  // namespace brelo::kx325
