#include "feature/devices/kx7/models/layout_command_ports.h"

#include "common/json.h"
#include "common/json_read.h"

namespace brelo::kx7 {

namespace command_ports_detail {

QString ownerOf(const char* kind, const Json& entry) {
  const Json id = entry.value("id", Json());
  const QString idText = id.is_string() ? jsonString(id) : QString::fromStdString(id.dump());
  return QLatin1String(kind) + QStringLiteral(" \"") + idText + QLatin1Char('"');
}

std::optional<QString> firstInList(const Json& layout, const char* key, const char* kind) {
  const auto list = layout.find(key);
  if (list == layout.end() || !list->is_array()) return std::nullopt;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    const auto port = entry.find("port");
    if (port == entry.end()) continue;
    const std::optional<qint64> n = jsonInt64(*port);
    if (n && !commandPortInRange(*n)) return commandPortRangeRefusal(ownerOf(kind, entry), *port);
  }
  return std::nullopt;
}

}  // namespace command_ports_detail

QString commandPortRangeRefusal(const QString& owner, const Json& value) {
  return owner + QStringLiteral(": \"port\" is out of range (got: ") + QString::fromStdString(value.dump()) +
         QLatin1Char(')');
}

std::optional<QString> commandPortRefusal(const QString& owner, const Json& value) {
  const std::optional<qint64> n = jsonInt64(value);
  if (!n || commandPortInRange(*n)) return std::nullopt;
  return commandPortRangeRefusal(owner, value);
}

std::optional<QString> layoutPortRefusal(const Json& layout) {
  using namespace command_ports_detail;
  if (!layout.is_object()) return std::nullopt;
  if (auto refusal = firstInList(layout, "commands", "command")) return refusal;
  return firstInList(layout, "buttonGroups", "buttonGroup");
}

std::optional<QString> layoutTextPortRefusal(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<Json> layout = jsonTryParseStrict(text.toStdString());
  if (!layout) return std::nullopt;
  return layoutPortRefusal(*layout);
}

}  // namespace brelo::kx7
