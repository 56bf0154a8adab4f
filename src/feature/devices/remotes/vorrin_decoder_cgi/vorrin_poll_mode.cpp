#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_poll_mode.h"

#include <algorithm>

#include "common/json.h"

namespace brelo::remotes {
namespace {
constexpr const char* kNames[] = {"off", "load", "confirm", "steady", "full"};
constexpr const char* kLabels[] = {"Off", "Load", "Confirm", "Steady", "Full"};
constexpr const char* kDescriptions[] = {
    "Optimistic only \u2014 refresh manually", "Poll once when this page opens", "Poll on open and after each write",
    "Confirm + idle poll every 10s", "Confirm + idle poll every 5s"};
}  // namespace

std::optional<VorrinPollMode> VorrinPollModes::tryParse(const Json& value) {
  if (value.is_number_integer()) {
    const long long i = value.get<long long>();
    if (i >= 0 && i <= 4) return VorrinPollMode(int(i));
    return std::nullopt;
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    for (int i = 0; i < 5; ++i)
      if (s == kNames[i]) return VorrinPollMode(i);
  }
  return std::nullopt;
}

VorrinPollMode VorrinPollModes::fromIndex(int index) { return VorrinPollMode(std::clamp(index, 0, 4)); }
QString VorrinPollModes::name(VorrinPollMode mode) { return QString::fromLatin1(kNames[int(mode)]); }
QString VorrinPollModes::label(VorrinPollMode mode) { return QString::fromLatin1(kLabels[int(mode)]); }
QString VorrinPollModes::description(VorrinPollMode mode) { return QString::fromUtf8(kDescriptions[int(mode)]); }

std::optional<std::chrono::milliseconds> VorrinPollModes::idleInterval(VorrinPollMode mode) {
  if (mode == VorrinPollMode::steady) return std::chrono::seconds(10);
  if (mode == VorrinPollMode::full) return std::chrono::seconds(5);
  return std::nullopt;
}

}  // namespace brelo::remotes
