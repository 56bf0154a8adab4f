#pragma once
// What a device form says of an address that checkIp refuses; the add page
// and the importers that take addresses from outside say the same.
namespace brelo {

inline constexpr const char* kInvalidIpAddress = "Invalid IP address.";

}  // namespace brelo
