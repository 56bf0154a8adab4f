#include "feature/devices/kx7/commands/command_library.h"

#include <exception>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/device.h"

namespace brelo::kx7 {

namespace {

constexpr const char* kCommandLibraryTcpKey = "tcp";
constexpr const char* kCommandLibraryRs232Key = "rs232";

}  // namespace

Json CommandLibrary::extractDeviceCommands(const Device& device) {
  Json out = Json::object();
  try {
    out[kCommandLibraryTcpKey] = device.tcp();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error extracting TCP commands: ") + QString::fromUtf8(e.what()));
  }
  try {
    out[kCommandLibraryRs232Key] = device.rs232();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error extracting RS232 commands: ") + QString::fromUtf8(e.what()));
  }
  return out;
}

QList<LayoutCommandPtr> CommandLibrary::convertToLayoutCommands(const Json& map) {
  QList<LayoutCommandPtr> out;
  if (!map.is_object()) return out;
  if (auto it = map.find(kCommandLibraryTcpKey); it != map.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      const QString name = QString::fromStdString(key);
      out.append(LayoutCommand::device(name, QStringLiteral("tcp_") + name, name,
                                       value.is_object() ? makeJsonPtr(value) : JsonPtr{}));
    }
  }
  if (auto it = map.find(kCommandLibraryRs232Key); it != map.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      const QString name = QString::fromStdString(key);
      out.append(LayoutCommand::device(name, QStringLiteral("rs232_") + name, name));
    }
  }
  return out;
}

}  // namespace brelo::kx7
