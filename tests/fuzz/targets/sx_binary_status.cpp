// The Sx binary status block of the HDMI matrices: the KX-778's block as its
// poll reads it, a block laid out right after its marker, and the port and
// preset tables derived from what was read.
#include <optional>

#include "common/json.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/local_model/sx_binary_status.h"
#include "feature/devices/local_model/sx_matrix_names.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(sx_binary_status) {
  namespace k = brelo::kx778;
  using brelo::Json;
  const QByteArray reply = brelo::fuzz::bytes(data, size);
  // Slots from the first byte after the marker, overlapping fields included.
  static const brelo::sx_status::Layout nearLayout{
      0, {{"onoff_in", 0, 4}, {"source_mx", 4, 4}, {"onoff_out", 6, 4}, {"format", 10, 0}}};
  const std::optional<Json> status = k::parseStatus(reply, k::constructorSettings());
  const std::optional<Json> near = brelo::sx_status::parseSxStatusBlock(reply, nearLayout);
  for (const std::optional<Json>* read : {&status, &near}) {
    if (!*read) continue;
    Json ports = Json::object();
    brelo::parseSxPorts(ports, **read, {.portCount = k::kPortCount, .trimmed = false, .unroutedShowsOwnNumber = false});
    Json presets = Json::object();
    brelo::parseSxPresets(presets, **read, k::kPresetCount, false);
  }
}
