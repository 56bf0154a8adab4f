#include "feature/devices/kx655/operation.h"

#include "common/json.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"

namespace brelo::kx655 {

namespace operation_detail {

bool samePort(const Json& a, const Json& b) {
  return a.is_object() && b.is_object() && replyInt(a.contains(keys::kSwitchId) ? a[keys::kSwitchId] : Json()) ==
                                                   replyInt(b.contains(keys::kSwitchId) ? b[keys::kSwitchId] : Json()) &&
         replyInt(a.contains(keys::kOutPort) ? a[keys::kOutPort] : Json()) ==
             replyInt(b.contains(keys::kOutPort) ? b[keys::kOutPort] : Json());
}

Json* tableEntryOf(Device& device, const Json& picked) {
  for (Json& e : device.ports())
    if (e.is_object() && e.contains(keys::kOutPort) && samePort(e, picked)) return &e;
  return nullptr;
}

}  // namespace operation_detail
using namespace operation_detail;

void tapOutput(Device& device, const Json& entry) {
  Json& picked = device.selectedOutputs();
  Json kept = Json::array();
  bool removed = false;
  for (const Json& p : picked) {
    if (samePort(p, entry)) removed = true;
    else kept.push_back(p);
  }
  if (!removed) kept.push_back(entry);
  picked = std::move(kept);
  device.refresh.increment();
}

QCoro::Task<void> tapInput(std::shared_ptr<Device> device, Json entry, int pauseMs) {
  if (device->selectedOutputs().empty()) co_return;
  delayRefresh(device, pauseMs);
  if (!entry.is_object() || entry.empty()) co_return;
  const Json inPort = entry.contains(keys::kInPort) ? entry[keys::kInPort] : Json();
  for (Json& p : device->selectedOutputs()) {
    // A route stays on its switch: outputs of another switch are left alone.
    if (replyInt(p.contains(keys::kSwitchId) ? p[keys::kSwitchId] : Json()) !=
        replyInt(entry.contains(keys::kSwitchId) ? entry[keys::kSwitchId] : Json()))
      continue;
    p[keys::kInput] = inPort;
    if (Json* e = tableEntryOf(*device, p)) (*e)[keys::kInput] = inPort;
  }
  device->parseSettings(device->ports());
  const int mode = device->routingMode();
  co_await device->sendRouting(mode);
  device->selectedOutputs() = Json::array();
  device->refresh.increment();
}

QCoro::Task<void> unlinkSelected(std::shared_ptr<Device> device, int pauseMs) {
  if (device->selectedOutputs().empty()) co_return;
  delayRefresh(device, pauseMs);
  for (const Json& p : device->selectedOutputs()) {
    if (Json* e = tableEntryOf(*device, p)) e->erase(keys::kInput);
    const auto id = replyInt(p.is_object() && p.contains(keys::kSwitchId) ? p[keys::kSwitchId] : Json());
    if (!id) continue;
    Json& s = device->settings();
    const std::string sid = std::to_string(*id);
    if (!s.contains(sid) || !s[sid].is_object() || !s[sid].contains(paths::kRoutingVlan)) continue;
    Json& data = s[sid][paths::kRoutingVlan][keys::kData];
    if (!data.is_object() || !data.contains(keys::kOutputs) || !data[keys::kOutputs].is_array()) continue;
    const auto outPort = replyInt(p.contains(keys::kOutPort) ? p[keys::kOutPort] : Json());
    for (Json& out : data[keys::kOutputs])
      if (out.is_object() && outPort && replyInt(out.contains(keys::kOutPort) ? out[keys::kOutPort] : Json()) == outPort) {
        out.erase(keys::kInput);
        break;
      }
  }
  const int mode = device->routingMode();
  co_await device->sendRouting(mode);
  device->selectedOutputs() = Json::array();
  device->refresh.increment();
}

void selectAll(Device& device) {
  Json& picked = device.selectedOutputs();
  const bool all = picked.size() == static_cast<size_t>(device.outputList.size());
  picked = Json::array();
  if (!all)
    for (int key : device.outputList) picked.push_back(device.ports()[std::to_string(key)]);
  device.refresh.increment();
}

}  // namespace brelo::kx655
