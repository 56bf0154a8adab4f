#pragma once
// What the multi-unit switch drivers share around their switch list
// ("options", "switches"): the login of every usable switch, the logout of
// them all, and the lockable map of their pages.
#include <functional>

#include <QCoroTask>
#include <QString>

#include "common/device_driver.h"
#include "common/json_fwd.h"

namespace brelo {

// One login against one address.
using SwitchLoginStep = std::function<QCoro::Task<ConnResult>(QString address)>;

struct SwitchListLogin {
  SwitchLoginStep loginOne;  // a switch of the list
  SwitchLoginStep loginOwn;  // the record's own address when the list has none usable; unset: loginOne
  // The list's addresses are trimmed before use.
  bool trimAddresses = false;
  // The log names a switch "<switchId> at <address>", otherwise "at <address>".
  bool namesWithId = true;
  // A demo own address fails without a login; otherwise it is tried as any other.
  bool demoOwnAddressFails = true;
};

// Logs in to every usable switch of the list (not empty, not the demo
// address), one after another: success when one did, failed when none did.
// With no usable switch, the record's own address decides.
QCoro::Task<ConnResult> loginSwitchList(Json switches, QString ownAddress, SwitchListLogin how);

// The logout of a multi-unit driver: 1 at once for the demo record, otherwise
// the logout of every switch of its settings' list.
QCoro::Task<int> logoutMultiSwitch(QString ownAddress, Json settings);

// The page features of a multi-unit switch driver that a user lock can hide.
Json multiSwitchLockableMap();

}  // namespace brelo
