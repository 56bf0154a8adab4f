#pragma once
// The part of a driver's write adapter (SwitchWrites) that reads the same for
// every per-edit switch driver D: D has getAllSettings, fetchPortNames,
// ensureOptionsInitialized, saveConfiguration, reboot, the settings patches,
// parseSettings, setPortMode and createVlan. Queued writes hold the driver
// weakly and do nothing once it has gone. Include this where D is complete.
#include <memory>
#include <optional>

#include <QPointer>

#include "common/device_driver.h"
#include "feature/devices/local_model/switch_writes.h"

namespace brelo::multi_switch {

template <class D>
class DriverWrites : public SwitchWrites {
 public:
  DriverWrites(std::shared_ptr<D> device, QString logName) : m_device(std::move(device)), m_logName(std::move(logName)) {}

  QString logName() const override { return m_logName; }
  std::shared_ptr<DeviceDriver> driver() const override { return m_device; }
  QCoro::Task<void> readSwitches() override { return readAll(m_device); }
  void ensureOptionsInitialized() override { m_device->ensureOptionsInitialized(); }
  QCoro::Task<bool> saveConfiguration() override { return m_device->saveConfiguration(); }
  bool reboot() override { return m_device->reboot(); }
  void patchName(int port, const QString& alias, std::optional<int> switchId) override {
    m_device->patchPortDescpInSettings(port, alias, switchId);
  }
  void patchInputVlan(int port, int vlan, std::optional<int> switchId) override {
    m_device->patchInputVlanInSettings(port, vlan, switchId);
  }
  void parseSettings() override { m_device->parseSettings(); }
  CommandQueue::Action modeWrite(int port, QString descp, QString type) override {
    QPointer<D> weak(m_device.get());
    return [weak, port, descp, type] { return queuedMode(weak, port, descp, type); };
  }
  CommandQueue::Action createWrite(QList<int> vlans, QString address) override {
    QPointer<D> weak(m_device.get());
    return [weak, vlans, address] { return queuedCreate(weak, vlans, address); };
  }

 protected:
  std::shared_ptr<D> m_device;

 private:
  static QCoro::Task<void> readAll(std::shared_ptr<D> device) {
    co_await device->getAllSettings(*device);
    co_await device->fetchPortNames();
  }
  static QCoro::Task<bool> queuedMode(QPointer<D> device, int port, QString descp, QString type) {
    if (!device) co_return false;
    co_await device->setPortMode(descp, port, type);
    co_return true;
  }
  static QCoro::Task<bool> queuedCreate(QPointer<D> device, QList<int> vlans, QString address) {
    if (!device) co_return false;
    const bool ok = co_await device->createVlan(vlans, address);
    co_return ok;
  }
  QString m_logName;
};

}  // namespace brelo::multi_switch
