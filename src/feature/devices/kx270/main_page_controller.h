#pragma once
// KX-270 main page without a window: the shared multi-switch page controller
// over the KX-270 driver. On close it also drops the queued writes, and a
// page closed by a reboot does not log out (the logout would race the reboot).
#include <memory>

#include "feature/devices/kx270/menu.h"
#include "feature/devices/local_model/multi_switch_page_controller.h"

namespace brelo::kx270 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

enum class Tab { operation = 0, inputs = 1, outputs = 2 };
inline constexpr int kTabCount = 3;
inline constexpr const char* kTabTexts[kTabCount] = {"Operation", "Inputs", "Outputs"};

class MainPageController : public multi_switch::MultiSwitchPageController {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  // Stores the record (the device list's store; tests swap it).
  multi_switch::RecordSaver recordSaver;

  DevicePtr device() const { return m_device; }
  int tabCount() const override { return kTabCount; }
  QList<MenuEntry> menu() const;
  RebootReport reboot();

 protected:
  bool adopt(const std::shared_ptr<DeviceDriver>& routed) override;
  void initDriver() override;
  void clearSelection() override;
  QCoro::Task<void> logoutDriver() override;
  void beforeDispose() override;
  bool logoutOnClose() const override { return !m_rebooting; }
  void writeState() override;
  bool isDemoRecord() const override;
  multi_switch::RecordSaver saver() const override { return recordSaver; }

 private:
  MainPageController(DevicePtr fresh, QObject* parent);
  DevicePtr m_device;
  bool m_rebooting = false;
};

}  // namespace brelo::kx270
