// The fabric's status read: the switches one after another, the VLAN and the
// ports path of one switch at the same time; a failed path keeps its last
// reply, a switch whose address is not a dotted quad is not contacted.
#include <QPointer>

#include <QCoroSignal>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/protocol.h"
#include "feature/devices/local_model/switch_driver_parts.h"
#include "services/shared_http_service.h"

namespace brelo::kx266 {

namespace status_read_detail {

using Fetched = multi_switch::FetchedReply;
using multi_switch::fetchReply;

QString statusTextOf(const Json& value) {
  if (value.is_string()) return value.get<QString>();
  if (value.is_number_integer()) return QString::number(value.get<long long>());
  return {};
}

}  // namespace status_read_detail
using namespace status_read_detail;

QCoro::Task<void> Device::getAllSettings(DeviceDriver& device) {
  Q_UNUSED(device);
  co_await readAllSettings();
}

QCoro::Task<bool> Device::readAllSettings() {
  QPointer<Device> self(this);
  // One read at a time: a later caller starts its own after the one in flight.
  while (m_reading) {
    co_await qCoro(this, &Device::readEnded);
    if (!self) co_return false;
  }
  m_reading = true;
  bool ok = false;
  QString error;
  try {
    ok = co_await fetchAllSettings();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!self) co_return false;
  m_reading = false;
  Q_EMIT readEnded();
  if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
  co_return ok;
}

QCoro::Task<void> Device::readSwitch(int switchId, QString address, bool* ok) {
  QPointer<Device> self(this);
  const char* paths[] = {kVlanPath, kPortsPath};
  const QString vlanUrl = QStringLiteral("http://") + address + QLatin1String(kVlanPath);
  const QString portsUrl = QStringLiteral("http://") + address + QLatin1String(kPortsPath);
  QCoro::Task<Fetched> vlanTask = fetchReply(vlanUrl);
  QCoro::Task<Fetched> portsTask = fetchReply(portsUrl);
  Fetched replies[2];
  replies[0] = co_await std::move(vlanTask);
  replies[1] = co_await std::move(portsTask);
  if (!self) co_return;
  const std::string key = std::to_string(switchId);
  for (int k = 0; k < 2; ++k) {
    const Fetched& f = replies[k];
    if (!f.response) {
      *ok = false;
      debugLog(QStringLiteral("Error fetching %1 for switch %2: %3").arg(QLatin1String(paths[k])).arg(switchId).arg(f.error));
      continue;
    }
    // An error page is not the switch's state: only a 200 answer replaces the
    // last reply, so one failed read never empties the port map.
    if (f.response->statusCode != 200) {
      *ok = false;
      debugLog(QStringLiteral("Error fetching %1 for switch %2: status %3").arg(QLatin1String(paths[k])).arg(switchId).arg(f.response->statusCode));
      continue;
    }
    const std::optional<Json> decoded = decodeCgiData(f.response->bytes);
    if (!decoded) {
      *ok = false;
      debugLog(QStringLiteral("Unexpected response structure for %1 at %2: %3")
                   .arg(switchId)
                   .arg(QLatin1String(paths[k]), QString::fromUtf8(f.response->bytes.left(200))));
      continue;
    }
    settings()[key][paths[k]] = transformResponse(*decoded);
  }
}

QCoro::Task<bool> Device::fetchAllSettings() {
  QPointer<Device> self(this);
  bool ok = true;
  const Json list = settings().contains("options") && settings()["options"].is_object() && settings()["options"].contains("switches")
                        ? settings()["options"]["switches"]
                        : Json::array();
  if (list.is_array()) {
    for (const Json& entry : list) {
      if (!entry.is_object()) {
        ok = false;
        continue;
      }
      const QString address = entry.contains("ipaddr") ? statusTextOf(entry["ipaddr"]) : QString();
      const std::optional<int> id = entry.contains("switchId") ? asInt(entry["switchId"]) : std::nullopt;
      if (!id) {
        ok = false;
        continue;
      }
      if (address.isEmpty() || address == QLatin1String(net::kDemoAddress)) {
        ensureSwitchSettings(address, portCountOf(entry), *id, true);
        continue;
      }
      if (!isSwitchAddress(address)) {
        ok = false;
        continue;
      }
      const std::string key = std::to_string(*id);
      if (!settings().contains(key) || !settings()[key].is_object()) settings()[key] = Json::object();
      co_await readSwitch(*id, address, &ok);
      if (!self) co_return false;
    }
  }
  QString error;
  try {
    parsePorts(settings());
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) {
    ok = false;
    debugLog(QStringLiteral("Error parsing settings: ") + error);
  }
  persistLocalState();
  refresh.increment();
  co_return ok;
}

}  // namespace brelo::kx266
