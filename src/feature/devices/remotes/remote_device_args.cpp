#include "feature/devices/remotes/remote_device_args.h"

#include "common/json.h"

namespace brelo {

namespace remote_device_args_detail {
constexpr const char* kPlaceholderAddress = "127.0.0.1";
}  // namespace remote_device_args_detail

DeviceItem placeholderRemoteItem(const QString& name, const QString& kxId) {
  Json map = Json::object();
  map[DeviceKeys::kTag] = name;
  map[DeviceKeys::kKxIdLower] = kxId;
  map[DeviceKeys::kKxIdAltLower] = "";
  map[DeviceKeys::kDisplayName] = name;
  map[DeviceKeys::kIpaddr] = remote_device_args_detail::kPlaceholderAddress;
  map[DeviceKeys::kUsername] = "";
  map[DeviceKeys::kPassword] = "";
  map[DeviceKeys::kModelid] = 0;
  map[DeviceKeys::kData] = "";
  return DeviceItem::staticToItem(map);
}

std::optional<DeviceItem> resolveRemoteDeviceItem(const RouteArgs* arguments, const ReadLoggedInItem& readLoggedInItem) {
  if (arguments && arguments->deviceItem) return arguments->deviceItem;
  if (!readLoggedInItem) return std::nullopt;
  try {
    return readLoggedInItem();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace brelo
