#include "feature/devices/kx7/models/layout_command_ports.h"

#include <cmath>

#include "common/json.h"
#include "common/json_read.h"

namespace brelo::kx7 {

namespace command_ports_detail {

QString ownerOf(const char* kind, const Json& entry) {
  const Json id = entry.value("id", Json());
  const QString idText = id.is_string() ? jsonString(id) : QString::fromStdString(id.dump());
  return QLatin1String(kind) + QStringLiteral(" \"") + idText + QLatin1Char('"');
}

QString portRefusal(const QString& owner, const char* rule, const Json& value) {
  return owner + QStringLiteral(": \"port\" ") + QLatin1String(rule) + QStringLiteral(" (got: ") +
         QString::fromStdString(value.dump()) + QLatin1Char(')');
}

// The port the same entry holds in `stored`, or none when it has no such
// entry (or no "port" key).
const Json* storedPortOf(const Json* stored, const char* key, const Json& entry) {
  if (!stored || !stored->is_object()) return nullptr;
  const auto id = entry.find("id");
  if (id == entry.end()) return nullptr;
  const auto list = stored->find(key);
  if (list == stored->end() || !list->is_array()) return nullptr;
  for (const Json& old : *list) {
    if (!old.is_object()) continue;
    const auto oldId = old.find("id");
    if (oldId == old.end() || *oldId != *id) continue;
    const auto port = old.find("port");
    if (port != old.end()) return &*port;
  }
  return nullptr;
}

std::optional<QString> firstInList(const Json& layout, const char* key, const char* kind, const Json* stored) {
  const auto list = layout.find(key);
  if (list == layout.end() || !list->is_array()) return std::nullopt;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    const auto port = entry.find("port");
    if (port == entry.end()) continue;
    std::optional<QString> refusal = commandPortRefusal(ownerOf(kind, entry), *port);
    if (!refusal) continue;
    if (const Json* old = storedPortOf(stored, key, entry); old && *old == *port) continue;
    return refusal;
  }
  return std::nullopt;
}

}  // namespace command_ports_detail

std::optional<qint64> portNumber(const Json& value) {
  if (value.is_number_integer() || value.is_number_unsigned()) return jsonInt64(value);
  if (!value.is_number_float()) return std::nullopt;
  return jsonWholeNumber(value);
}

QString commandPortRangeRefusal(const QString& owner, const Json& value) {
  return command_ports_detail::portRefusal(owner, "is out of range", value);
}

std::optional<QString> commandPortRefusal(const QString& owner, const Json& value) {
  using namespace command_ports_detail;
  if (value.is_null()) return std::nullopt;
  if (const std::optional<qint64> n = portNumber(value)) {
    if (commandPortInRange(*n)) return std::nullopt;
    return commandPortRangeRefusal(owner, value);
  }
  if (value.is_number_float()) {
    // A whole number beyond 64 bits (1e308) is out of range, not a fraction.
    const double d = value.get<double>();
    if (std::isfinite(d) && std::trunc(d) == d) return commandPortRangeRefusal(owner, value);
    return portRefusal(owner, "must be a whole number", value);
  }
  // An integer beyond 64 bits is a number too, only out of range.
  if (value.is_number()) return commandPortRangeRefusal(owner, value);
  return portRefusal(owner, "must be an integer", value);
}

std::optional<QString> layoutPortRefusal(const Json& layout, const Json* stored) {
  using namespace command_ports_detail;
  if (!layout.is_object()) return std::nullopt;
  if (auto refusal = firstInList(layout, "commands", "command", stored)) return refusal;
  return firstInList(layout, "buttonGroups", "buttonGroup", stored);
}

std::optional<QString> layoutTextPortRefusal(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<Json> layout = jsonTryParseStrict(text.toStdString());
  if (!layout) return std::nullopt;
  return layoutPortRefusal(*layout);
}

}  // namespace brelo::kx7
