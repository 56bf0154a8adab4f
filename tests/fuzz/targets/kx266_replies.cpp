// The KX-266/KX-627 switches' CGI replies (the parts of the input: the VLAN
// reply, then the ports reply), decoded and cleaned as the status read stores
// them, mapped to the fabric's ports, written back and routed.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx266/constants.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/protocol.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx266_replies) {
  namespace k = brelo::kx266;
  using brelo::Json;
  const QList<QByteArray> replies = brelo::fuzz::parts(data, size, 2);
  k::Device device;
  device.settings()["1"] = Json::object();
  const char* paths[] = {k::kVlanPath, k::kPortsPath};
  for (qsizetype i = 0; i < replies.size(); ++i)
    if (const std::optional<Json> decoded = k::decodeCgiData(replies[i]))
      device.settings()["1"][paths[i]] = k::transformResponse(*decoded);
  // A map that does not build raises; the status read logs it and reports the read failed.
  try {
    (void)device.parsePorts(device.settings());
  } catch (const std::exception&) {
    return;
  }
  const Json map = device.ports();
  for (const char* group : {k::kGroupInputs, k::kGroupOutputs}) {
    if (!map.contains(group) || !map[group].is_object()) continue;
    for (const auto& [key, port] : map[group].items()) {
      (void)device.parseConnectedPorts(port, device);
      (void)device.routedInputIndex(port);
      (void)device.switchIpForPort(port);
    }
  }
  (void)device.parseSettings(map);
  device.persistLocalState();
}
