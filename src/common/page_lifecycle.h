#pragma once
// The standard start, background, resume and close steps of a device page:
// they move the driver's ports, presets and settings between the driver and
// its device record, start and stop the refresh timer and save the record.
// Also the default port and preset builders, delayRefresh and checkConnResult.
#include <chrono>
#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/device_driver.h"
#include "common/json_fwd.h"
#include "data/device_item.h"

namespace brelo {

// Route arguments of a device main page ("deviceItem", "device").
struct DeviceRouteArgs {
  std::optional<DeviceItem> deviceItem;
  DriverPtr device;
};

inline constexpr const char* kMsgNameOrPass = "Username/password is invalid";
inline constexpr const char* kMsgNetworkError = "Network connection error";
inline constexpr const char* kMsgNoTelnet =
    "No telnet connection - please check the IP and ensure telnet is enabled.";

// The driver the page keeps: the route's "device", else the page's current
// one (else `fresh`); the route's record attached; maps read; timer started.
DriverPtr standardInitState(const DeviceRouteArgs& args, DriverPtr current, DriverPtr fresh,
                            QPointer<PageContext> context);
void standardInitSettings(DeviceDriver& driver);
// The variant some families use: falls back to the legacy "&" texts.
void initDevice(DeviceDriver& driver);
// Builds a ports map; `defaults` (the driver's ports) is changed in place.
Json loadPorts(const QString& text, Json& defaults, int inputCount, int outputCount);
Json loadPresets(const QString& text, int count);

// Background, resume and detach of the application for one page's driver.
QCoro::Task<void> standardDidChangeAppLifecycleState(AppLifecycleState state, DriverPtr driver,
                                                     QPointer<PageContext> context);
// Page close: writes the maps into the record and starts its save.
void standardDispose(const DriverPtr& driver);
// Completes when the save of the most recent close has completed (at once
// when none is pending, or after `timeout`).
QCoro::Task<void> awaitPendingStandardDisposeWrite(std::chrono::milliseconds timeout = std::chrono::seconds(10));
bool hasPendingStandardDisposeWrite();

// Holds the poll back for `ms`, then redraws from the driver's state.
bool delayRefresh(const DriverPtr& driver, int ms = 1000);

// The message bar text of a login result (none for success).
std::optional<QString> connResultMessage(ConnResult result);
void checkConnResult(PageContext* context, ConnResult result);

// Process-wide state of these steps, and the seams tests use.
class PageLifecycle {
 public:
  using RecordSaver = std::function<QCoro::Task<bool>(DeviceItem record, bool refreshDeviceList)>;
  // Default: DeviceData::updateDevice.
  static void setRecordSaver(RecordSaver saver);
  static bool suspended();
  // Forgets the suspended flag, the last resume and the pending save.
  static void resetForTests();
  static constexpr std::chrono::microseconds kResumeDebounce{500000};
};

}  // namespace brelo
