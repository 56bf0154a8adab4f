#pragma once
// What a multi-unit switch driver gives the shared port table and switch list
// editors: how its port roles read as the editor's types, how its ports are
// numbered and where a row's record lives, and how edits reach the switches
// (each edit written shortly after it is made, or all of them on "Save").
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/local_model/port_table_model.h"
#include "feature/devices/local_model/switch_list_model.h"

namespace brelo {
class DeviceDriver;
}

namespace brelo::multi_switch {

enum class WriteStrategy {
  perEdit,  // a debounced write per edit, then a timed configuration save
  saveAll,  // edits stay in the rows until the user saves them together
};

struct WriteTimings {
  std::chrono::milliseconds debounce{800};   // name and VLAN edits
  std::chrono::milliseconds timedSave{2000};  // configuration save after the last queued change
  std::chrono::milliseconds drainPoll{250};   // waiting for the command queue before a save
  int drainPolls = 40;
  std::chrono::milliseconds beforeSave{500};
};

class MultiSwitchAdapter {
 public:
  virtual ~MultiSwitchAdapter() = default;

  // The driver's object name prefix of the shared pages and the name the
  // log gives their tasks.
  virtual QString pagePrefix() const = 0;
  virtual QString logName() const = 0;

  virtual WriteStrategy writeStrategy() const = 0;
  virtual WriteTimings writeTimings() const { return {}; }
  // Ports of a switch entry without "portCount".
  virtual int defaultPortCount() const = 0;
  virtual PortTableConfig portTableConfig() const { return {}; }
  virtual SwitchListConfig switchListConfig() const = 0;

  // The editor type of a driver role ("Mgmt" reads as "Switch", ...) and back.
  virtual QString typeOfRole(const QString& role) const = 0;
  virtual QString roleOfType(const QString& type) const = 0;

  // The editor's rows from the driver's port state now.
  virtual std::vector<PortRow> loadRows() = 0;
  // The record behind a handle after the driver's latest rebuild; none when it is gone.
  virtual std::optional<Json> resolve(const PortRowHandle& handle) const = 0;
  // The address of the switch with this id; none when no entry has it.
  virtual std::optional<QString> switchAddress(int switchId) const = 0;
  // The record's own address ("999.999.999.999" for a demo device).
  virtual QString deviceAddress() const = 0;
  bool isDemo() const;

  // Puts a switch list saved by the editor into the driver and rebuilds its ports.
  virtual std::optional<SwitchListModel::Refusal> applySwitchList(const SwitchListModel& model) = 0;
  // After a list was applied: the report the page shows and stays open with;
  // none: the page closes. `driver` is this adapter's driver, kept alive.
  virtual QCoro::Task<std::optional<SwitchListModel::Refusal>> finishSwitchList(std::shared_ptr<DeviceDriver> driver);
};

}  // namespace brelo::multi_switch
