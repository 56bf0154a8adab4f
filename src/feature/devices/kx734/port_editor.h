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
#include "feature/devices/local_model/per_edit_adapter.h"
#include "feature/devices/local_model/per_edit_port_editor.h"

namespace brelo::kx734 {


// The driver as the shared editors see it: the type from the port's mode in
// the cached VLAN port reply (else the record's "portType" or "portMode"),
// an input's id its membership.
class Adapter : public multi_switch::PerEditAdapter {
 public:
  explicit Adapter(Device& device);

 protected:
  void describePort(multi_switch::PortRow& row, const Json& record, const multi_switch::SwitchPlace& place,
                    bool demo) override;
  void rebuildPorts() override;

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

class PortEditor : public multi_switch::DriverPortEditor<Device, Adapter, Writes> {
  Q_OBJECT
 public:
  using DriverPortEditor::DriverPortEditor;
};

}  // namespace brelo::kx734
