#pragma once
// How a remote page finds its device record in its route arguments.
#include <functional>
#include <optional>

#include <QString>

#include "common/app_shell.h"
#include "data/device_item.h"

namespace brelo {

// A record that is never stored (id -1), for a remote page opened without one.
DeviceItem placeholderRemoteItem(const QString& name, const QString& kxId);

using ReadLoggedInItem = std::function<std::optional<DeviceItem>()>;

// The arguments' record; else what `readLoggedInItem` gives (nothing when it
// raises); else nothing.
std::optional<DeviceItem> resolveRemoteDeviceItem(const RouteArgs* arguments,
                                                  const ReadLoggedInItem& readLoggedInItem = {});

}  // namespace brelo
