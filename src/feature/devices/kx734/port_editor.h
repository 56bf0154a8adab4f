#pragma once
// The KX-734 driver as the shared port table and switch list editors see it:
// the adapter (roles, numbering, the rows from the cached replies) and the
// write adapter (the edits patched into the cached replies, membership and
// mode writes through the driver's queue), and the port editor over both.
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/local_model/driver_writes.h"
#include "feature/devices/local_model/multi_switch_adapter.h"
#include "feature/devices/local_model/per_edit_port_editor.h"

namespace brelo::kx734 {


// The driver as the shared editors see it.
class Adapter : public multi_switch::MultiSwitchAdapter {
 public:
  explicit Adapter(Device& device) : m_device(device) {}
  QString pagePrefix() const override { return QStringLiteral("kx734"); }
  QString logName() const override { return QStringLiteral("KX734"); }
  multi_switch::WriteStrategy writeStrategy() const override { return multi_switch::WriteStrategy::perEdit; }
  int defaultPortCount() const override;
  multi_switch::SwitchListConfig switchListConfig() const override;
  QString typeOfRole(const QString& role) const override;
  QString roleOfType(const QString& type) const override { return type; }
  std::vector<multi_switch::PortRow> loadRows() override;
  std::optional<Json> resolve(const multi_switch::PortRowHandle& handle) const override;
  std::optional<QString> switchAddress(int switchId) const override;
  QString deviceAddress() const override;
  std::optional<multi_switch::SwitchListModel::Refusal> applySwitchList(const multi_switch::SwitchListModel& model) override;

 private:
  Device& m_device;
};

// What differs in this driver's writes.
class Writes : public multi_switch::DriverWrites<Device> {
 public:
  explicit Writes(std::shared_ptr<Device> device);
  void patchType(const std::string& key, const QString& type, const QString& descp) override;
  void rebuildPorts() override;
  QString inputKey(int port) const override;
  CommandQueue::Action nameWrite(int port, QString alias, std::optional<QString> address) override;
  CommandQueue::Action inputWrite(int port, int vlan, QList<int> create, std::optional<QString> address) override;
};

multi_switch::WritesPtr writesOf(std::shared_ptr<Device> device);

class PortEditor : public multi_switch::PerEditPortEditor {
  Q_OBJECT
 public:
  explicit PortEditor(std::shared_ptr<Device> device, QObject* parent = nullptr);
  Adapter& adapter() { return static_cast<Adapter&>(baseAdapter()); }
  static QCoro::Task<bool> saveConfigurationAfterChangesComplete(std::shared_ptr<Device> device,
                                                                 multi_switch::WriteTimings timings) {
    return PerEditPortEditor::saveConfigurationAfterChangesComplete(writesOf(std::move(device)), timings);
  }
};

}  // namespace brelo::kx734
