#pragma once
// What the Devices and Groups tabs share: the driver and page they draw for,
// the one dialog a tab opens at a time, and the redraw put off to the next
// turn however often it is asked for.
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "common/device_driver.h"
#include "feature/devices/kx709/device.h"

namespace brelo::kx709 {

class Kx709TabPage : public QWidget {
  Q_OBJECT
 public:
  // The dialog the tab opened, while it is open.
  QWidget* openDialog() const { return m_dialog.data(); }

 Q_SIGNALS:
  void dialogClosed();

 protected:
  Kx709TabPage(DevicePtr device, QPointer<PageContext> context, QWidget* parent);
  // The redraw; clears the pending mark.
  virtual void rebuild() = 0;
  void scheduleRebuild();

  DevicePtr m_device;
  QPointer<PageContext> m_context;
  QPointer<QDialog> m_dialog;
  bool m_rebuildPending = false;
};

}  // namespace brelo::kx709
