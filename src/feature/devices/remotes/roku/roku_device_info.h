#pragma once
// The name, model and serial number a Roku tells in its /query/device-info
// answer. Pure: the control client and "Find on network" both read it.
#include <optional>

#include <QString>

namespace brelo {

struct RokuDeviceInfo {
  std::optional<QString> model;
  std::optional<QString> name;
  std::optional<QString> serial;
  bool operator==(const RokuDeviceInfo&) const = default;
};

// A blank text, or XML that does not parse, gives all three as absent.
RokuDeviceInfo parseRokuDeviceInfoXml(const QString& xml);

}  // namespace brelo
