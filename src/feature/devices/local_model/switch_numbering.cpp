#include "feature/devices/local_model/switch_numbering.h"

#include <cstring>

#include "common/address_markers.h"
#include "common/json.h"
#include "services/shared_http_service.h"

namespace brelo::multi_switch {

std::optional<int> switchIdFrom(const Json& value) {
  if (value.is_number_integer()) return value.get<int>();
  if (value.is_string()) {
    bool ok = false;
    const int id = QString::fromStdString(value.get<std::string>()).toInt(&ok);
    if (ok) return id;
  }
  return std::nullopt;
}

std::optional<int> lenientInt(const Json& value) {
  if (value.is_number_integer()) return value.get<int>();
  if (value.is_number_float()) return static_cast<int>(value.get<double>());
  if (value.is_string()) {
    bool ok = false;
    const int n = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

int portCountOf(const Json& entry, int fallback) {
  if (!entry.is_object()) return fallback;
  const auto it = entry.find("portCount");
  if (it == entry.end()) return fallback;
  return lenientInt(*it).value_or(fallback);
}

const Json& switchList(const Json& settings) {
  static const Json empty = Json::array();
  if (!settings.is_object()) return empty;
  const auto options = settings.find("options");
  if (options == settings.end() || !options->is_object()) return empty;
  const auto list = options->find("switches");
  return list != options->end() && list->is_array() ? *list : empty;
}

SwitchPlace findSwitch(const Json& switches, int switchId, int fallback) {
  SwitchPlace place;
  if (!switches.is_array()) return place;
  for (const Json& entry : switches) {
    if (!entry.is_object()) continue;
    if (switchIdFrom(entry.value("switchId", Json())) == switchId) {
      place.found = true;
      place.portCount = portCountOf(entry, fallback);
      if (entry.contains("ipaddr")) place.ipaddr = jsonValueText(entry["ipaddr"]);
      return place;
    }
    place.offset += portCountOf(entry, fallback);
  }
  return place;
}

int totalPortCount(const Json& switches, int fallback) {
  int total = 0;
  if (!switches.is_array()) return total;
  for (const Json& entry : switches)
    if (entry.is_object()) total += portCountOf(entry, fallback);
  return total;
}

QString gePortName(int localIndex) { return QStringLiteral("GE") + QString::number(localIndex + 1); }

bool usableSwitchAddress(const QString& address) {
  return !address.isEmpty() && address != QLatin1String(net::kDemoAddress);
}

bool ReplyMemo::matches(const HttpResponse& response) const {
  return valid && statusCode == response.statusCode && bytes == response.bytes &&
         contentType == response.header(QByteArrayLiteral("content-type"));
}

void ReplyMemo::remember(const HttpResponse& response, Json made) {
  valid = true;
  statusCode = response.statusCode;
  contentType = response.header(QByteArrayLiteral("content-type"));
  bytes = response.bytes;
  value = std::move(made);
}

void assignIfDifferent(Json& target, const Json& value) {
  if (!sameJson(target, value)) target = value;
}

}  // namespace brelo::multi_switch
