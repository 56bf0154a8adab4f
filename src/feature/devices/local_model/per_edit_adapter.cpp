#include "feature/devices/local_model/per_edit_adapter.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "common/device_driver.h"
#include "common/json.h"

namespace brelo::multi_switch {

SwitchListConfig PerEditAdapter::switchListConfig() const {
  SwitchListConfig config;
  config.models = {m_params.model};
  config.defaultPortCount = m_params.defaultPortCount;
  return config;
}

QString PerEditAdapter::typeOfRole(const QString& role) const {
  if (role == QLatin1String(kTypeInput) || role == QLatin1String(kTypeOutput)) return role;
  return QString::fromLatin1(kTypeSwitch);
}

QString PerEditAdapter::deviceAddress() const { return m_driver.item.ipaddr; }

std::optional<QString> PerEditAdapter::switchAddress(int switchId) const {
  const SwitchPlace place = findSwitch(switchList(m_driver.settings()), switchId, m_params.defaultPortCount);
  if (!place.found) return std::nullopt;
  return place.ipaddr;
}

std::optional<Json> PerEditAdapter::resolve(const PortRowHandle& handle) const {
  const Json& ports = m_driver.ports();
  const auto it = ports.find(handle.key);
  if (it == ports.end()) return std::nullopt;
  return *it;
}

std::optional<int> PerEditAdapter::switchIdOfRecord(const Json& record) const {
  const Json* sid = jsonFindSet(record, "switchId");
  return sid ? m_params.switchIdOf(*sid) : std::nullopt;
}

std::vector<PortRow> PerEditAdapter::loadRows() {
  const bool demo = isDemo();
  const Json switches = switchList(m_driver.settings());
  std::set<int> known;
  for (const Json& entry : switches)
    if (entry.is_object())
      if (const std::optional<int> id = m_params.switchIdOf(entry.value("switchId", Json()))) known.insert(*id);
  const int total = totalPortCount(switches, m_params.defaultPortCount);
  std::vector<std::pair<int, std::string>> keys;
  for (auto it = m_driver.ports().begin(); it != m_driver.ports().end(); ++it) {
    bool ok = false;
    const int port = QString::fromStdString(it.key()).toInt(&ok);
    if (!ok || port < 0 || port >= total) continue;
    const std::optional<int> id = switchIdOfRecord(it.value());
    if (it.value().is_object() && id && !known.count(*id)) continue;
    keys.push_back({port, it.key()});
  }
  std::sort(keys.begin(), keys.end());
  std::vector<PortRow> rows;
  rows.reserve(keys.size());
  for (const auto& [port, key] : keys) {
    const Json record = m_driver.ports()[key];
    const std::optional<int> id = switchIdOfRecord(record);
    const SwitchPlace place = findSwitch(switches, id.value_or(0), m_params.defaultPortCount);
    PortRow row;
    row.handle = {"", key};
    row.switchId = id;
    row.globalNumber = port;
    row.searchNumber = QString::fromStdString(key);
    row.portNumber = port - place.offset + 1;
    const Json* descp = jsonFindSet(record, "descp");
    row.alias = descp ? jsonValueText(*descp) : QString();
    describePort(row, record, place, demo);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<SwitchListModel::Refusal> PerEditAdapter::applySwitchList(const SwitchListModel& model) {
  if (std::optional<SwitchListModel::Refusal> refusal = model.save(m_driver.settings())) return refusal;
  rebuildPorts();
  m_driver.refresh.increment();
  return std::nullopt;
}

}  // namespace brelo::multi_switch
