#include "feature/devices/remotes/roku/roku_app.h"

#include <nlohmann/json.hpp>

#include "common/json.h"

namespace brelo {

namespace {

std::optional<QString> rokuJsonText(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

std::optional<RokuApp> RokuApp::fromJson(const Json& map) {
  if (!map.is_object()) return std::nullopt;
  const std::optional<QString> id = rokuJsonText(map, "id");
  const std::optional<QString> name = rokuJsonText(map, "name");
  if (!id || id->isEmpty() || !name || name->isEmpty()) return std::nullopt;
  return RokuApp{*id, *name, rokuJsonText(map, "version"), rokuJsonText(map, "type"), rokuJsonText(map, "subtype")};
}

Json RokuApp::toJson() const {
  Json out = Json::object();
  out["id"] = id.toStdString();
  out["name"] = name.toStdString();
  if (version) out["version"] = version->toStdString();
  if (type) out["type"] = type->toStdString();
  if (subtype) out["subtype"] = subtype->toStdString();
  return out;
}

}  // namespace brelo
