#include "feature/devices/local_model/sx_matrix_names.h"

#include <algorithm>
#include <string>

#include "common/json.h"

namespace brelo {

QString sxListName(const Json& settings, const char* list, int index, bool trimmed) {
  if (!settings.is_object() || !settings.contains("name") || !settings["name"].is_object()) return {};
  const Json& names = settings["name"];
  if (!names.contains(list) || !names[list].is_array() || index >= static_cast<int>(names[list].size())) return {};
  const Json& v = names[list][static_cast<size_t>(index)];
  if (!v.is_string()) return {};
  return trimmed ? jsonString(v).trimmed() : jsonString(v);
}

std::optional<int> sxRoutedInput(const Json& slot, int inputCount) {
  if (!slot.is_number_integer()) return std::nullopt;
  // Read wide: a value past the int range must not wrap into a valid input.
  if (slot.is_number_unsigned()) {
    const auto in = slot.get<unsigned long long>();
    return in < static_cast<unsigned long long>(std::max(inputCount, 0)) ? std::optional<int>(static_cast<int>(in)) : std::nullopt;
  }
  const auto in = slot.get<long long>();
  return in >= 0 && in < inputCount ? std::optional<int>(static_cast<int>(in)) : std::nullopt;
}

void parseSxPorts(Json& ports, const Json& source, SxPortNaming naming) {
  // A copy: the source may be part of what is written.
  const Json s = source;
  // Both groups first: adding a key to the ordered map moves its members, so
  // a reference taken before the second insert would dangle.
  if (!ports["inputs"].is_object()) ports["inputs"] = Json::object();
  if (!ports["outputs"].is_object()) ports["outputs"] = Json::object();
  Json& inputs = ports["inputs"];
  Json& outputs = ports["outputs"];
  const Json& routes = s.is_object() && s.contains("source_mx") ? s["source_mx"] : Json();
  for (int n = 1; n <= naming.portCount; ++n) {
    const std::string key = std::to_string(n);
    QString inName = sxListName(s, "inputs", n - 1, naming.trimmed);
    QString outName = sxListName(s, "outputs", n - 1, naming.trimmed);
    if (inName.isEmpty()) inName = QStringLiteral("Input%1").arg(n);
    if (outName.isEmpty()) outName = QStringLiteral("Output%1").arg(n);
    Json& in = inputs[key];
    if (!in.is_object()) in = Json::object();
    in["name"] = inName.toStdString();
    Json& out = outputs[key];
    if (!out.is_object()) out = Json::object();
    out["name"] = outName.toStdString();
    const std::optional<int> routed = routes.is_array() && routes.size() > static_cast<size_t>(n - 1)
                                          ? sxRoutedInput(routes[static_cast<size_t>(n - 1)], naming.portCount)
                                          : std::nullopt;
    out["in"] = routed ? std::to_string(*routed + 1) : (naming.unroutedShowsOwnNumber ? key : std::string());
  }
}

void parseSxPresets(Json& presets, const Json& source, int count, bool trimmed) {
  const Json s = source;
  for (int n = 1; n <= count; ++n) {
    QString name = sxListName(s, "presets", n - 1, trimmed);
    if (name.isEmpty()) name = QStringLiteral("Preset%1").arg(n);
    Json& mode = presets[std::to_string(n)];
    if (!mode.is_object()) mode = Json{{"data", Json::object()}};
    mode["name"] = name.toStdString();
  }
}

Json sxDefaultPorts(int portCount) {
  Json outputs = Json::object();
  Json inputs = Json::object();
  for (int n = 1; n <= portCount; ++n) {
    const std::string k = std::to_string(n);
    outputs[k] = Json{{"position", k}, {"name", "Output" + k}, {"in", k}};
  }
  for (int n = 1; n <= portCount; ++n) {
    const std::string k = std::to_string(n);
    inputs[k] = Json{{"position", k}, {"name", "Input" + k}, {"out", Json::array({k})}};
  }
  Json p = Json::object();
  p["outputs"] = std::move(outputs);
  p["inputs"] = std::move(inputs);
  return p;
}

}  // namespace brelo
