#include "feature/devices/kx270/port_editor.h"

#include <algorithm>

#include <QPointer>

#include "common/address_markers.h"
#include "common/command_queue.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/parser.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx270 {

namespace port_editor_detail {

using multi_switch::lenientInt;

std::optional<int> switchIdOf(const Json& record) {
  const Json* sid = jsonFindSet(record, "switchId");
  return sid ? switchIdFrom(*sid) : std::nullopt;
}

QCoro::Task<bool> queuedInputWrite(QPointer<Device> device, int port, int vlan, QList<int> create, QString address) {
  if (!device) co_return false;
  if (!create.isEmpty()) {
    co_await device->createVlan(create, address);
    if (!device) co_return false;
  }
  const QList<int> tagged;
  const QList<int> untagged{vlan};
  const bool ok = co_await device->updatePortVlanCfg(port, kInputPortMode, vlan, address, tagged, untagged);
  co_return ok;
}

QCoro::Task<bool> queuedName(QPointer<Device> device, int port, QString alias, QString address) {
  if (!device) co_return false;
  const bool ok = co_await device->updatePortName(port, alias, address);
  co_return ok;
}

}  // namespace port_editor_detail
using namespace port_editor_detail;

// --- Adapter -------------------------------------------------------------

multi_switch::SwitchListConfig Adapter::switchListConfig() const {
  multi_switch::SwitchListConfig config;
  config.models = {QString::fromLatin1(kModel)};
  config.defaultPortCount = kEditorPortCount;
  return config;
}

QString Adapter::typeOfRole(const QString& role) const {
  if (role == QLatin1String(multi_switch::kTypeInput) || role == QLatin1String(multi_switch::kTypeOutput)) return role;
  return QString::fromLatin1(multi_switch::kTypeSwitch);
}

QString Adapter::deviceAddress() const { return m_device.item.ipaddr; }

std::optional<QString> Adapter::switchAddress(int switchId) const {
  const multi_switch::SwitchPlace place =
      multi_switch::findSwitch(multi_switch::switchList(m_device.settings()), switchId, kEditorPortCount);
  if (!place.found) return std::nullopt;
  return place.ipaddr;
}

std::optional<Json> Adapter::resolve(const multi_switch::PortRowHandle& handle) const {
  const auto it = m_device.ports().find(handle.key);
  if (it == m_device.ports().end()) return std::nullopt;
  return *it;
}

std::vector<multi_switch::PortRow> Adapter::loadRows() {
  const bool demo = isDemo();
  const Json switches = multi_switch::switchList(m_device.settings());
  std::set<int> known;
  for (const Json& entry : switches)
    if (entry.is_object())
      if (const std::optional<int> id = switchIdFrom(entry.value("switchId", Json()))) known.insert(*id);
  const int total = multi_switch::totalPortCount(switches, kEditorPortCount);
  std::vector<std::pair<int, std::string>> keys;
  for (auto it = m_device.ports().begin(); it != m_device.ports().end(); ++it) {
    bool ok = false;
    const int port = QString::fromStdString(it.key()).toInt(&ok);
    if (!ok || port < 0 || port >= total) continue;
    const std::optional<int> id = switchIdOf(it.value());
    if (it.value().is_object() && id && !known.count(*id)) continue;
    keys.push_back({port, it.key()});
  }
  std::sort(keys.begin(), keys.end());
  std::vector<multi_switch::PortRow> rows;
  rows.reserve(keys.size());
  for (const auto& [port, key] : keys) {
    const Json record = m_device.ports()[key];
    const std::optional<int> id = switchIdOf(record);
    const multi_switch::SwitchPlace place = multi_switch::findSwitch(switches, id.value_or(0), kEditorPortCount);
    multi_switch::PortRow row;
    row.handle = {"", key};
    row.switchId = id;
    row.globalNumber = port;
    row.searchNumber = QString::fromStdString(key);
    row.portNumber = port - place.offset + 1;
    const Json* descp = jsonFindSet(record, "descp");
    row.alias = descp ? jsonValueText(*descp) : QString();
    const Json* type = jsonFindSet(record, "portType");
    row.type = typeOfRole(type ? jsonValueText(*type) : QString());
    if (row.type == QLatin1String(multi_switch::kTypeInput)) {
      const Json* vlan = jsonFindSet(record, "vlanId");
      const int v = vlan ? lenientInt(*vlan).value_or(1) : 1;
      if (v >= 2) row.inputId = QString::number(v);
      if (demo && row.inputId.isEmpty()) {
        const int made = port * 10 + 10;
        row.inputId = QString::number(made);
        // The demo page data follows, so the pages show what the table shows.
        Json* data = nullptr;
        if (!id) data = &m_device.settings();
        else if (m_device.settings().contains(std::to_string(*id))) data = &m_device.switchSettingsFor(*id);
        if (data) {
          const int local = id ? port - place.offset : port;
          Json& list = Device::ensureEndpointPortsList(*data, pages::kVlanPortCfg);
          while (static_cast<int>(list.size()) <= local) list.push_back(Json{{"mode", 2}, {"adminVlans", "1UP"}, {"operVlans", "1UP"}});
          if (!list[static_cast<size_t>(local)].is_object()) list[static_cast<size_t>(local)] = Json::object();
          list[static_cast<size_t>(local)]["adminVlans"] = formatVlanString(made);
          list[static_cast<size_t>(local)]["operVlans"] = formatVlanString(made);
        }
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<multi_switch::SwitchListModel::Refusal> Adapter::applySwitchList(const multi_switch::SwitchListModel& model) {
  if (std::optional<multi_switch::SwitchListModel::Refusal> refusal = model.save(m_device.settings())) return refusal;
  m_device.rebuildPortTable(m_device.settings());
  m_device.updateLists();
  m_device.refresh.increment();
  return std::nullopt;
}

// --- Writes --------------------------------------------------------------

Writes::Writes(std::shared_ptr<Device> device) : DriverWrites(std::move(device), QStringLiteral("KX270")) {}

std::optional<QString> Writes::lastSaveError() const {
  return m_device->lastSaveError.value_or(QString::fromLatin1(editor_texts::kSaveFailed));
}

void Writes::patchType(const std::string& key, const QString& type, const QString& descp) {
  // The mode goes with the type, so the rebuild from the page data keeps it.
  const int mode = type == QLatin1String(multi_switch::kTypeInput)    ? kInputPortMode
                   : type == QLatin1String(multi_switch::kTypeOutput) ? kOutputPortMode
                                                                       : 1;
  m_device->patchPortEntry(key, Json{{"portType", type}, {"descp", descp}, {"portMode", mode}});
}

// The table is rebuilt from the page data: the local change goes there first.
void Writes::rebuildAfterEdit() {
  m_device->parseSettings();
  rebuildPorts();
}

void Writes::rebuildPorts() {
  m_device->rebuildPortTable(m_device->settings());
  m_device->updateLists();
}

QString Writes::inputKey(int port) const { return QStringLiteral("updatePortVlanCfg_%1").arg(port); }

CommandQueue::Action Writes::nameWrite(int port, QString alias, std::optional<QString> address) {
  QPointer<Device> weak(m_device.get());
  const QString at = address.value_or(QString());
  return [weak, port, alias, at] { return queuedName(weak, port, alias, at); };
}

CommandQueue::Action Writes::inputWrite(int port, int vlan, QList<int> create, std::optional<QString> address) {
  QPointer<Device> weak(m_device.get());
  const QString at = address.value_or(QString());
  return [weak, port, vlan, create, at] { return queuedInputWrite(weak, port, vlan, create, at); };
}

multi_switch::WritesPtr writesOf(std::shared_ptr<Device> device) { return std::make_shared<Writes>(std::move(device)); }

// --- PortEditor ----------------------------------------------------------

PortEditor::PortEditor(std::shared_ptr<Device> device, QObject* parent)
    : multi_switch::PerEditPortEditor(writesOf(device), std::make_unique<Adapter>(*device), parent) {}

}  // namespace brelo::kx270
