#pragma once
// Opening a device: the model id picks the driver class, the driver logs in,
// and the caller gets the outcome with the driver object.
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/model_registry.h"
#include "data/device_item.h"

namespace brelo {

// Shown when a record's stored password could not be unsealed (the key file
// was lost or replaced): the login is refused before anything is sent.
inline constexpr const char* kMsgPasswordUnreadable =
    "The saved password of this device cannot be read. Open Edit and enter the device's password again.";

struct LoginOutcome {
  ConnResult result = ConnResult::failed;
  DriverPtr device;
  // The message for the user when it says more than `result` does; empty
  // otherwise.
  QString error{};
};

// The model ids with a driver class, in the program's order (43 ids), from
// the installed registry; no factory for "709": its page builds its own driver.
const std::vector<DispatchEntry>& loginDispatchTable();
// The remote kinds whose pooled controller is released before a login.
const QStringList& remoteKindIds();

QCoro::Task<LoginOutcome> loginSwitch(DeviceItem item);
// Every id without a row: a GET of the device root must answer 200.
QCoro::Task<ConnResult> loginGeneric(DeviceItem item);

// Seams to the services the dispatch uses (tests); none restores the defaults.
class LoginDispatch {
 public:
  // GET of a URL through the shared HTTP service: the status code; raises on
  // a transport error or time-out.
  using HttpGet = std::function<QCoro::Task<int>(QUrl url)>;
  // The shared remote controller pool's release of one record id.
  using RemoteRelease = std::function<QCoro::Task<void>(int deviceId)>;
  static void setHttpGet(HttpGet get);
  static void setRemoteRelease(RemoteRelease release);
};

}  // namespace brelo
