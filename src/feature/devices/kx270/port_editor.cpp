#include "feature/devices/kx270/port_editor.h"

#include <QPointer>

#include "common/address_markers.h"
#include "common/command_queue.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/parser.h"
#include "feature/devices/local_model/multi_switch_menu.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx270 {

namespace port_editor_detail {

using multi_switch::lenientInt;

// The table is rebuilt from the page data, then the lists from the table.
void rebuildPortsAndLists(Device& device) {
  device.rebuildPortTable(device.settings());
  device.updateLists();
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

Adapter::Adapter(Device& device)
    : PerEditAdapter(device, {QStringLiteral("kx270"), QStringLiteral("KX270"), QString::fromLatin1(kModel),
                              kEditorPortCount, &kx270::switchIdFrom}),
      m_device(device) {}

multi_switch::SwitchListConfig Adapter::switchListConfig() const {
  multi_switch::SwitchListConfig config = PerEditAdapter::switchListConfig();
  config.largeTitle = true;
  return config;
}

void Adapter::rebuildPorts() { rebuildPortsAndLists(m_device); }

void Adapter::describePort(multi_switch::PortRow& row, const Json& record, const multi_switch::SwitchPlace& place,
                           bool demo) {
  const Json* type = jsonFindSet(record, "portType");
  row.type = typeOfRole(type ? jsonValueText(*type) : QString());
  if (row.type != QLatin1String(multi_switch::kTypeInput)) return;
  const Json* vlan = jsonFindSet(record, "vlanId");
  const int v = vlan ? lenientInt(*vlan).value_or(1) : 1;
  if (v >= 2) row.inputId = QString::number(v);
  if (!demo || !row.inputId.isEmpty()) return;
  const int port = row.globalNumber;
  const std::optional<int> id = row.switchId;
  const int made = port * 10 + 10;
  row.inputId = QString::number(made);
  // The demo page data follows, so the pages show what the table shows.
  Json* data = nullptr;
  if (!id) data = &m_device.settings();
  else if (m_device.settings().contains(std::to_string(*id))) data = &m_device.switchSettingsFor(*id);
  if (!data) return;
  const int local = id ? port - place.offset : port;
  Json& list = Device::ensureEndpointPortsList(*data, pages::kVlanPortCfg);
  while (static_cast<int>(list.size()) <= local) list.push_back(Json{{"mode", 2}, {"adminVlans", "1UP"}, {"operVlans", "1UP"}});
  if (!list[static_cast<size_t>(local)].is_object()) list[static_cast<size_t>(local)] = Json::object();
  list[static_cast<size_t>(local)]["adminVlans"] = formatVlanString(made);
  list[static_cast<size_t>(local)]["operVlans"] = formatVlanString(made);
}

// --- Writes --------------------------------------------------------------

Writes::Writes(std::shared_ptr<Device> device) : DriverWrites(std::move(device), QStringLiteral("KX270")) {}

std::optional<QString> Writes::lastSaveError() const { return m_device->lastSaveError; }

QString Writes::timedSaveRefusedLog() const { return QStringLiteral("Configuration save failed after debounce period"); }

QString Writes::timedSaveRefusedBar() const { return QString::fromLatin1(multi_switch::menu_texts::kSaveFailed); }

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

void Writes::rebuildPorts() { rebuildPortsAndLists(*m_device); }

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

}  // namespace brelo::kx270
