#pragma once
// KX-709/KX-834 settings page, without a window: polling and its interval,
// UDP discovery and its local interface, the control protocol, and reboots
// of all, all receivers, all transmitters or one unit. Every change is
// stored in the device record at once (not awaited).
#include <optional>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx709/device.h"

namespace brelo::kx709 {

// The interval choices, in seconds, in slider order.
const QList<int>& pollingIntervalOptions();
// The mode names of the protocol buttons, in order.
const QStringList& controlModes();

struct RebootChoice {
  QString label;
  QString target;  // "All", "All RX", "All TX" or a unit's address
};

class SettingsLogic {
 public:
  explicit SettingsLogic(DevicePtr device);

  const DevicePtr& device() const { return m_device; }
  QString title() const;
  bool polling() const;
  bool discovery() const;
  int intervalIndex() const { return m_intervalIndex; }
  // The interval the slider stands on (the first option when none matches).
  int intervalSeconds() const;
  int modeIndex() const { return m_modeIndex; }
  const QString& rebootTarget() const { return m_rebootTarget; }
  void setRebootTarget(const QString& target) { m_rebootTarget = target; }
  QList<RebootChoice> rebootChoices() const;
  // The stored bind address, none for automatic.
  std::optional<QString> bindAddress() const;

  void setPolling(bool on);
  void setIntervalPosition(double position);
  void setDiscovery(bool on);
  // The interface selector's choice (none: automatic); stored once applied.
  QCoro::Task<void> chooseInterface(std::optional<QString> address);
  void setMode(int index);
  // The reboot after "Continue": two entries per target unit, then a run.
  void reboot();
  // The units `reboot` would restart, in order.
  QList<UnitRef> rebootUnits() const;

 private:
  void store();

  DevicePtr m_device;
  int m_intervalIndex = 0;
  int m_modeIndex = 0;
  QString m_rebootTarget;
};

}  // namespace brelo::kx709
