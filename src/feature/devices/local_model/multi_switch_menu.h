#pragma once
// The kebab menu of the multi-switch pages without widgets: the items the
// user lock lets through, in menu order, the switch-id option they show, and
// what the save and reboot items report. Pages run the items that open other
// pages themselves.
#include <memory>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {

struct DeviceItem;

enum class MultiSwitchMenu { about, manual, portInfo, switchManagement, saveConfig, reboot, toggleSwitchIds, filterPorts };

struct MultiSwitchMenuEntry {
  MultiSwitchMenu value;
  QString text;
};

// True when the settings' "options" hold "showSwitchId" true.
bool multiSwitchShowsIds(const Json& settings);
// "About" always, then each item its lock key allows, in menu order.
QList<MultiSwitchMenuEntry> multiSwitchMenuEntries(const DeviceItem& item, const Json& settings);

namespace multi_switch {

class SwitchWrites;

namespace menu_texts {
inline constexpr const char* kSaveDemo = "Save configuration is not available in demo mode";
inline constexpr const char* kSaveFailed = "Failed to save configuration";
inline constexpr const char* kRebootFailed = "Reboot failed";
inline constexpr const char* kRebootQuestion = "Are you sure you want to reboot?";
}  // namespace menu_texts

// Flips the option "showSwitchId" and raises the redraw counter.
void toggleSwitchIds(SwitchWrites& writes);
// The message of "Save Configuration": the driver's reason when it gives one
// (nothing is sent for a demo device).
QCoro::Task<QString> saveConfigurationMessage(std::shared_ptr<SwitchWrites> writes);

struct RebootReport {
  bool closePage = false;
  QString message;
};
// After the confirmation said "Continue".
RebootReport rebootReport(SwitchWrites& writes);

}  // namespace multi_switch

}  // namespace brelo
