#include "feature/devices/kx435/routing.h"

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"

namespace brelo::kx435 {

namespace kx435_routing_detail {

constexpr const char* kRouteLine = "#video_d out%1 matrix=%2";
constexpr const char* kPocLine = "#power poc%1=%2";
constexpr std::chrono::milliseconds kHold{1000};

void post(const DevicePtr& device, const QString& line) {
  startDetached(device->postSetting(line, QLatin1String(paths::kOutput), device->item.ipaddr),
                QStringLiteral("KX435 post"));
}

}  // namespace kx435_routing_detail
using namespace kx435_routing_detail;

QCoro::Task<void> chooseSource(DevicePtr device, int row, int input) {
  device->pauseTimer = true;
  debugLog(QString::number(input));
  Json& sources = device->settings()[keys::kBinary][keys::kSources];
  if (!sources.is_array()) sources = Json::array();
  while (sources.size() < static_cast<std::size_t>(kRouted)) sources.push_back(0);
  if (row >= 0 && row < kRouted) sources[row] = input;
  device->ports()["outputs"][std::to_string(row + 1)]["in"] = input;
  post(device, QString::fromLatin1(kRouteLine).arg(row + 1).arg(input + 1));
  device->refresh.increment();
  co_await preciseSleep(kHold);
  device->pauseTimer = false;
}

void switchPoc(const DevicePtr& device, int row, bool on) {
  post(device, QString::fromLatin1(kPocLine).arg(row + 1).arg(on ? 1 : 0));
}

std::optional<int> sourceOf(const Device& device, int row) {
  const Json& p = device.ports();
  const std::string key = std::to_string(row + 1);
  if (!p.contains("outputs") || !p["outputs"].contains(key) || !p["outputs"][key].contains("in")) return std::nullopt;
  const Json& in = p["outputs"][key]["in"];
  if (!in.is_number_integer()) return std::nullopt;
  return in.get<int>();
}

}  // namespace brelo::kx435
