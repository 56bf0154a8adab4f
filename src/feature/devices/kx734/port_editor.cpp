#include "feature/devices/kx734/port_editor.h"

#include <QPointer>

#include "common/address_markers.h"
#include "common/command_queue.h"
#include "common/json.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/parser.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx734 {

namespace port_editor_detail {

using multi_switch::lenientInt;

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace port_editor_detail
using namespace port_editor_detail;

// --- Adapter -------------------------------------------------------------

int Adapter::defaultPortCount() const { return kDefaultPortCount; }

multi_switch::SwitchListConfig Adapter::switchListConfig() const {
  multi_switch::SwitchListConfig config;
  config.models = {QString::fromLatin1(kModel)};
  config.defaultPortCount = kDefaultPortCount;
  return config;
}

QString Adapter::typeOfRole(const QString& role) const {
  if (role == QLatin1String("Mgmt")) return QString::fromLatin1(multi_switch::kTypeSwitch);
  if (role == QLatin1String("Input") || role == QLatin1String("Output") || role == QLatin1String("Switch")) return role;
  return QString::fromLatin1(multi_switch::kTypeSwitch);
}

QString Adapter::deviceAddress() const { return m_device.item.ipaddr; }

std::optional<QString> Adapter::switchAddress(int switchId) const {
  const multi_switch::SwitchPlace place =
      multi_switch::findSwitch(multi_switch::switchList(m_device.settings()), switchId, kDefaultPortCount);
  if (!place.found) return std::nullopt;
  return place.ipaddr;
}

std::optional<Json> Adapter::resolve(const multi_switch::PortRowHandle& handle) const {
  const Json& ports = m_device.ports();
  const auto it = ports.find(handle.key);
  if (it == ports.end()) return std::nullopt;
  return *it;
}

std::vector<multi_switch::PortRow> Adapter::loadRows() {
  const bool demo = isDemo();
  const Json switches = multi_switch::switchList(m_device.settings());
  std::set<int> known;
  for (const Json& entry : switches)
    if (entry.is_object())
      if (const std::optional<int> id = Device::switchIdFrom(entry.value("switchId", Json()))) known.insert(*id);
  const int total = multi_switch::totalPortCount(switches, kDefaultPortCount);
  std::vector<std::pair<int, std::string>> keys;
  for (auto it = m_device.ports().begin(); it != m_device.ports().end(); ++it) {
    bool ok = false;
    const int port = QString::fromStdString(it.key()).toInt(&ok);
    if (!ok || port < 0 || port >= total) continue;
    const Json* sid = member(it.value(), "switchId");
    const std::optional<int> id = sid ? Device::switchIdFrom(*sid) : std::nullopt;
    const bool foreign = id.has_value() && known.count(id.value_or(0)) == 0;
    if (it.value().is_object() && foreign) continue;
    keys.push_back({port, it.key()});
  }
  std::sort(keys.begin(), keys.end());
  std::vector<multi_switch::PortRow> rows;
  rows.reserve(keys.size());
  for (const auto& [port, key] : keys) {
    const Json record = m_device.ports()[key];
    const Json* sid = member(record, "switchId");
    const std::optional<int> id = sid ? Device::switchIdFrom(*sid) : std::nullopt;
    multi_switch::PortRow row;
    row.handle = {"", key};
    row.switchId = id;
    row.globalNumber = port;
    row.searchNumber = QString::fromStdString(key);
    row.portNumber = port - multi_switch::findSwitch(switches, id.value_or(0), kDefaultPortCount).offset + 1;
    const Json* descp = member(record, "descp");
    row.alias = descp ? jsonValueText(*descp) : QString();
    const int local = id ? port - m_device.offsetOfSwitch(*id) : port;
    Json& data = m_device.switchSettingsFor(id);
    const Json* vp = member(data, paths::kVlanPort);
    const Json* vpData = vp ? member(*vp, "data") : nullptr;
    const Json* vList = vpData ? member(*vpData, "ports") : nullptr;
    QString type;
    if (vList && vList->is_array() && local >= 0 && local < static_cast<int>(vList->size())) {
      const Json* mode = member((*vList)[local], "mode");
      const int m = mode ? lenientInt(*mode).value_or(2) : 2;
      type = m == 0 ? QStringLiteral("Input") : (m == 1 ? QStringLiteral("Output") : QStringLiteral("Switch"));
    } else {
      const Json* portType = member(record, "portType");
      const QString text = portType ? jsonValueText(*portType) : QString();
      if (text == QLatin1String("Mgmt")) {
        type = QStringLiteral("Switch");
      } else if (text.isEmpty()) {
        const Json* mode = member(record, "portMode");
        const int m = mode ? lenientInt(*mode).value_or(2) : 2;
        type = m == 0 ? QStringLiteral("Input") : (m == 1 ? QStringLiteral("Output") : QStringLiteral("Switch"));
      } else {
        type = text;
      }
    }
    row.type = typeOfRole(type);
    if (row.type == QLatin1String("Input")) {
      const Json* mb = member(data, paths::kVlanMembership);
      const Json* mbData = mb ? member(*mb, "data") : nullptr;
      const Json* mList = mbData ? member(*mbData, "ports") : nullptr;
      if (mList && mList->is_array() && local >= 0 && local < static_cast<int>(mList->size())) {
        const int vlan = vlanOfEntry((*mList)[local]).vlanId;
        if (vlan >= 2) row.inputId = QString::number(vlan);
      }
      if (demo && row.inputId.isEmpty() && local >= 0) {
        const int vlan = port * 10 + 10;
        row.inputId = QString::number(vlan);
        Json& list = Device::ensureEndpointPortsList(data, paths::kVlanMembership);
        while (static_cast<int>(list.size()) <= local) list.push_back(membershipFiller());
        if (!list[local].is_object()) list[local] = membershipFiller();
        list[local]["adminVlans"] = formatVlanString(vlan);
        list[local]["operVlans"] = formatVlanString(vlan);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<multi_switch::SwitchListModel::Refusal> Adapter::applySwitchList(const multi_switch::SwitchListModel& model) {
  if (std::optional<multi_switch::SwitchListModel::Refusal> refusal = model.save(m_device.settings())) return refusal;
  m_device.rebuildPorts(m_device.settings());
  m_device.updateLists();
  m_device.refresh.increment();
  return std::nullopt;
}

// --- Writes --------------------------------------------------------------

namespace port_editor_detail {

QCoro::Task<bool> queuedName(QPointer<Device> device, int port, QString alias, std::optional<QString> address) {
  if (!device) co_return false;
  const bool ok = co_await device->updatePortName(port, alias, address);
  co_return ok;
}

QCoro::Task<bool> queuedInput(QPointer<Device> device, int port, int vlan, QList<int> create, std::optional<QString> address) {
  if (!device) co_return false;
  if (!create.isEmpty()) {
    co_await device->createVlan(create, address);
    if (!device) co_return false;
  }
  const bool ok = co_await device->updatePortVlanMembership(port, vlan, address);
  co_return ok;
}

}  // namespace port_editor_detail

Writes::Writes(std::shared_ptr<Device> device) : DriverWrites(std::move(device), QStringLiteral("KX734")) {}

void Writes::patchType(const std::string& key, const QString& type, const QString& descp) {
  m_device->patchPortEntry(key, Json{{"portType", type}, {"descp", descp}});
}

void Writes::rebuildPorts() {
  m_device->rebuildPorts(m_device->settings());
  m_device->updateLists();
}

QString Writes::inputKey(int port) const { return QStringLiteral("updatePortVlanMembership_%1").arg(port); }

CommandQueue::Action Writes::nameWrite(int port, QString alias, std::optional<QString> address) {
  QPointer<Device> weak(m_device.get());
  return [weak, port, alias, address] { return port_editor_detail::queuedName(weak, port, alias, address); };
}

CommandQueue::Action Writes::inputWrite(int port, int vlan, QList<int> create, std::optional<QString> address) {
  QPointer<Device> weak(m_device.get());
  return [weak, port, vlan, create, address] { return port_editor_detail::queuedInput(weak, port, vlan, create, address); };
}

multi_switch::WritesPtr writesOf(std::shared_ptr<Device> device) { return std::make_shared<Writes>(std::move(device)); }

// --- PortEditor ----------------------------------------------------------

PortEditor::PortEditor(std::shared_ptr<Device> device, QObject* parent)
    : multi_switch::PerEditPortEditor(writesOf(device), std::make_unique<Adapter>(*device), parent) {}

}  // namespace brelo::kx734
