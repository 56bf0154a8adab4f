#pragma once
// The main page of the small Sx matrices (KX-586, KX-503, KX-435, KX-702)
// without a window: the page start (with the route's driver, or one of its
// own built from the record), the tab choice, the name editors' steps (the
// edited names go to the device through the driver), dialogs that hold the
// poll back while open, the application lifecycle and the close.
#include <functional>
#include <optional>

#include <QPointer>
#include <QCoroTask>

#include "feature/devices/local_model/family_page_controller.h"

namespace brelo {

class SxMatrixPageController : public FamilyPageController {
  Q_OBJECT
 public:
  enum class Driver { routed, own };
  SxMatrixPageController(DriverPtr fresh, Driver driver, int tabs, QObject* parent = nullptr);

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DriverPtr device() const { return m_device; }
  DriverPtr driver() const override { return m_device; }
  template <typename D>
  std::shared_ptr<D> deviceAs() const {
    return std::dynamic_pointer_cast<D>(m_device);
  }

  // `open` shows the editor (which sends the names) and completes with the edited map, if any.
  QCoro::Task<void> runPortNames(FamilyResultStep open) override;
  QCoro::Task<void> runPresetNames(FamilyResultStep open) override;
  // A dialog during which the poll waits.
  QCoro::Task<void> runDialog(FamilyDialogStep open);
  QCoro::Task<void> runSavePreset(FamilyDialogStep open) override { return runDialog(std::move(open)); }
  QCoro::Task<void> runLoadPreset(FamilyDialogStep open) override { return runDialog(std::move(open)); }

 protected:
  void disposeDriver() override;

 private:
  DriverPtr m_device;
  Driver m_driver;
};

}  // namespace brelo
