#pragma once
// The KX-270 driver as the shared port table and switch list editors see it:
// the adapter (roles, numbering, the rows from the port table) and the write
// adapter (the edits patched into the page data, each input written as a
// whole port VLAN configuration: port mode 2 with its VLAN as PVID and
// untagged member), and the port editor over both.
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/local_model/driver_writes.h"
#include "feature/devices/local_model/per_edit_adapter.h"
#include "feature/devices/local_model/per_edit_port_editor.h"

namespace brelo::kx270 {


// The port mode an input and an output are written with.
inline constexpr int kInputPortMode = 2;
inline constexpr int kOutputPortMode = 0;
// The editor pages count a switch entry without "portCount" as 48 ports
// (the driver's own writes count 24).
inline constexpr int kEditorPortCount = 48;
inline constexpr const char* kModel = "KX-270";

// The driver as the shared editors see it: the type from the record's
// "portType", an input's id its "vlanId".
class Adapter : public multi_switch::PerEditAdapter {
 public:
  explicit Adapter(Device& device);
  multi_switch::SwitchListConfig switchListConfig() const override;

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
  std::optional<QString> lastSaveError() const override;
  QString timedSaveRefusedLog() const override;
  QString timedSaveRefusedBar() const override;
  bool tellsSaveAfterLeaving() const override { return true; }
  void patchType(const std::string& key, const QString& type, const QString& descp) override;
  void rebuildAfterEdit() override;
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

}  // namespace brelo::kx270
