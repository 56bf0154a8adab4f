#include "feature/devices/kx734/port_filter.h"

#include "common/json.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx734 {

namespace port_filter_detail {

Json filtered(const Device& device, const Json& list) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  for (const Json& entry : list) {
    const std::optional<int> index = entry.is_object() ? multi_switch::lenientInt(entry.value("portIndex", Json())) : std::nullopt;
    if (index) {
      const auto record = device.ports().find(std::to_string(*index));
      if (record != device.ports().end() && record->is_object()) {
        const auto show = record->find("show");
        if (show != record->end() && show->is_boolean() && !show->get<bool>()) continue;
      }
    }
    out.push_back(entry);
  }
  return out;
}

}  // namespace port_filter_detail

void initializeShowProperty(Json& ports) {
  if (!ports.is_object()) return;
  for (auto it = ports.begin(); it != ports.end(); ++it)
    if (it->is_object() && !it->contains("show")) (*it)["show"] = true;
}

Json getFilteredInputs(const Device& device) { return port_filter_detail::filtered(device, device.inputList); }
Json getFilteredOutputs(const Device& device) { return port_filter_detail::filtered(device, device.outputList); }

}  // namespace brelo::kx734
