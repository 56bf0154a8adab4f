#pragma once
// The KX-435 "Routing" tab: outputs 1 to 4, each with its name, the POC
// On/Off buttons and its source drop-down; rebuilt at every poll of the
// main page's timer.
#include "feature/devices/kx435/device.h"
#include "widgets/sx_matrix/list_page.h"

class QPushButton;

namespace brelo::kx435 {

class POCControls : public QWidget {
  Q_OBJECT
 public:
  POCControls(DevicePtr device, int output, QWidget* parent = nullptr);
  QPushButton* onButton() const { return m_on; }
  QPushButton* offButton() const { return m_off; }

 private:
  QPushButton* m_on;
  QPushButton* m_off;
};

class RoutingPage : public sx_matrix::ListPage {
  Q_OBJECT
 public:
  explicit RoutingPage(DevicePtr device, QWidget* parent = nullptr);

 protected:
  int rows() const override { return kRouted; }
  QList<QWidget*> buildRow(int row) override;

 private:
  DevicePtr m_device;
};

}  // namespace brelo::kx435
