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

// The table is rebuilt from the cached replies, then the lists from the table.
void rebuildPortsAndLists(Device& device) {
  device.rebuildPorts(device.settings());
  device.updateLists();
}

}  // namespace port_editor_detail
using namespace port_editor_detail;

// --- Adapter -------------------------------------------------------------

Adapter::Adapter(Device& device)
    : PerEditAdapter(device, {QStringLiteral("kx734"), QStringLiteral("KX734"), QString::fromLatin1(kModel),
                              kDefaultPortCount, &Device::switchIdFrom}),
      m_device(device) {}

void Adapter::rebuildPorts() { rebuildPortsAndLists(m_device); }

void Adapter::describePort(multi_switch::PortRow& row, const Json& record, const multi_switch::SwitchPlace&,
                           bool demo) {
  const int port = row.globalNumber;
  const std::optional<int> id = row.switchId;
  const int local = id ? port - m_device.offsetOfSwitch(*id) : port;
  Json& data = m_device.switchSettingsFor(id);
  const Json* vp = jsonFindSet(data, paths::kVlanPort);
  const Json* vpData = vp ? jsonFindSet(*vp, "data") : nullptr;
  const Json* vList = vpData ? jsonFindSet(*vpData, "ports") : nullptr;
  QString type;
  if (vList && vList->is_array() && local >= 0 && local < static_cast<int>(vList->size())) {
    const Json* mode = jsonFindSet((*vList)[local], "mode");
    const int m = mode ? lenientInt(*mode).value_or(2) : 2;
    type = m == 0 ? QStringLiteral("Input") : (m == 1 ? QStringLiteral("Output") : QStringLiteral("Switch"));
  } else {
    const Json* portType = jsonFindSet(record, "portType");
    const QString text = portType ? jsonValueText(*portType) : QString();
    if (text == QLatin1String("Mgmt")) {
      type = QStringLiteral("Switch");
    } else if (text.isEmpty()) {
      const Json* mode = jsonFindSet(record, "portMode");
      const int m = mode ? lenientInt(*mode).value_or(2) : 2;
      type = m == 0 ? QStringLiteral("Input") : (m == 1 ? QStringLiteral("Output") : QStringLiteral("Switch"));
    } else {
      type = text;
    }
  }
  row.type = typeOfRole(type);
  if (row.type != QLatin1String("Input")) return;
  const Json* mb = jsonFindSet(data, paths::kVlanMembership);
  const Json* mbData = mb ? jsonFindSet(*mb, "data") : nullptr;
  const Json* mList = mbData ? jsonFindSet(*mbData, "ports") : nullptr;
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

void Writes::rebuildPorts() { rebuildPortsAndLists(*m_device); }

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

}  // namespace brelo::kx734
