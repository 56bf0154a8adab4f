#pragma once
// How the shared editors and menu of the multi-unit switch pages change a
// driver: its local edits and rebuilds, the keyed writes they queue, the
// configuration save and the reboot. Each driver gives an adapter; work that
// outlives a page holds the adapter (and so the driver), never the page.
#include <memory>
#include <optional>
#include <string>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "common/command_queue.h"

namespace brelo {
class DeviceDriver;
}

namespace brelo::multi_switch {

// The queue key of the VLAN membership writes that route one output of one
// switch, so a route and an unroute of the output never overtake each other.
QString outputRoutingKey(int switchId, int output);

class SwitchWrites {
 public:
  virtual ~SwitchWrites() = default;

  // How the log names the tasks ("KX734 port change", ...).
  virtual QString logName() const = 0;
  virtual std::shared_ptr<DeviceDriver> driver() const = 0;
  CommandQueue* queue() const;

  // The switches read before the editor builds its rows; raises on failure.
  virtual QCoro::Task<void> readSwitches() = 0;
  virtual void ensureOptionsInitialized() = 0;
  virtual QCoro::Task<bool> saveConfiguration() = 0;
  // Why the last save failed, when the driver says.
  virtual std::optional<QString> lastSaveError() const { return std::nullopt; }
  // The log line and the bar of a timed save refused without a reason.
  virtual QString timedSaveRefusedLog() const { return timedSaveRefusedBar(); }
  virtual QString timedSaveRefusedBar() const {
    return QStringLiteral("Error saving configuration: a switch did not save its configuration");
  }
  // True when a save that fails after the editor page has closed is told in
  // the window's message bar over the page below; otherwise it is only logged.
  virtual bool tellsSaveAfterLeaving() const { return false; }
  // True when a reboot request was started.
  virtual bool reboot() = 0;

  // Local edits of the driver's state, before the write is queued.
  virtual void patchName(int port, const QString& alias, std::optional<int> switchId) = 0;
  virtual void patchType(const std::string& key, const QString& type, const QString& descp) = 0;
  virtual void patchInputVlan(int port, int vlan, std::optional<int> switchId) = 0;
  // The port model and lists rebuilt after an edit.
  virtual void rebuildAfterEdit() { rebuildPorts(); }
  virtual void rebuildPorts() = 0;
  // The port model written back into the settings.
  virtual void parseSettings() = 0;

  // Keyed writes for the driver's queue. `address`: the switch's; none for
  // the record's own.
  virtual QString inputKey(int port) const = 0;
  virtual CommandQueue::Action nameWrite(int port, QString alias, std::optional<QString> address) = 0;
  virtual CommandQueue::Action modeWrite(int port, QString descp, QString type) = 0;
  // `create` first (when not empty), then the port made an input of `vlan`.
  virtual CommandQueue::Action inputWrite(int port, int vlan, QList<int> create, std::optional<QString> address) = 0;
  virtual CommandQueue::Action createWrite(QList<int> vlans, QString address) = 0;
};

using WritesPtr = std::shared_ptr<SwitchWrites>;

}  // namespace brelo::multi_switch
