#include "feature/devices/kx709/settings_logic.h"

#include <cmath>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx709/record_fields.h"

namespace brelo::kx709 {

namespace settings_logic_detail {

using device_detail::intAt;
using device_detail::textAt;

constexpr int kDefaultInterval = 5;

Json& scanOf(Device& device) {
  Json& scan = device.settings()[keys::kScanParams];
  if (!scan.is_object()) scan = Json::object();
  return scan;
}

const Json& scanOf(const Device& device) {
  static const Json empty = Json::object();
  const Json& s = device.settings();
  if (!s.is_object() || !s.contains(keys::kScanParams) || !s[keys::kScanParams].is_object()) return empty;
  return s[keys::kScanParams];
}

}  // namespace settings_logic_detail

using namespace settings_logic_detail;

const QList<int>& pollingIntervalOptions() {
  static const QList<int> options = {5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 60};
  return options;
}

const QStringList& controlModes() {
  static const QStringList modes = {QString::fromLatin1(kModeTcp), QString::fromLatin1(kModeTelnet)};
  return modes;
}

SettingsLogic::SettingsLogic(DevicePtr device)
    : m_device(std::move(device)), m_rebootTarget(QString::fromLatin1(texts::kRebootAll)) {
  const QString mode = textAt(m_device->settings(), keys::kNetworkControlMode);
  m_modeIndex = std::max<qsizetype>(0, controlModes().indexOf(mode));
  m_intervalIndex = static_cast<int>(
      pollingIntervalOptions().indexOf(intAt(scanOf(std::as_const(*m_device)), keys::kPollingInterval, kDefaultInterval)));
}

QString SettingsLogic::title() const { return m_device->item.tag + QLatin1String(texts::kSettingsSuffix); }

bool SettingsLogic::polling() const { return intAt(scanOf(std::as_const(*m_device)), keys::kPolling, 0) == 1; }

bool SettingsLogic::discovery() const { return intAt(scanOf(std::as_const(*m_device)), keys::kDiscovery, 0) == 1; }

int SettingsLogic::intervalSeconds() const {
  const auto& options = pollingIntervalOptions();
  return m_intervalIndex >= 0 && m_intervalIndex < options.size() ? options[m_intervalIndex] : options.first();
}

std::optional<QString> SettingsLogic::bindAddress() const { return m_device->discoveryBindLocalIp(); }

QList<RebootChoice> SettingsLogic::rebootChoices() const {
  QList<RebootChoice> out = {
      {QString::fromLatin1(texts::kAllDevices), QString::fromLatin1(texts::kRebootAll)},
      {QString::fromLatin1(texts::kAllRxDevices), QString::fromLatin1(texts::kRebootAllRx)},
      {QString::fromLatin1(texts::kAllTxDevices), QString::fromLatin1(texts::kRebootAllTx)},
  };
  for (const char* type : {keys::kRx, keys::kTx})
    for (const Json& u : m_device->units(type))
      out << RebootChoice{textAt(u, keys::kType) + QStringLiteral(": ") + textAt(u, keys::kName) + QStringLiteral(" | ") +
                              textAt(u, keys::kIp),
                          textAt(u, keys::kIp)};
  return out;
}

void SettingsLogic::store() {
  auto run = [](DevicePtr d) -> QCoro::Task<void> { co_await d->updateSaveModeList(); };
  startDetached(run(m_device), QStringLiteral("kx709 settings store"));
}

void SettingsLogic::setPolling(bool on) {
  for (const char* type : {keys::kRx, keys::kTx})
    for (Json& u : m_device->units(type))
      if (u.is_object()) u[keys::kConnected] = true;
  Json& scan = scanOf(*m_device);
  scan[keys::kPolling] = on ? 1 : 0;
  scan[keys::kResumePolling] = 0;
  store();
}

void SettingsLogic::setIntervalPosition(double position) {
  const auto& options = pollingIntervalOptions();
  m_intervalIndex = std::clamp(static_cast<int>(std::lround(position)), 0, static_cast<int>(options.size()) - 1);
  scanOf(*m_device)[keys::kPollingInterval] = options[m_intervalIndex];
  store();
}

void SettingsLogic::setDiscovery(bool on) {
  scanOf(*m_device)[keys::kDiscovery] = on ? 1 : 0;
  m_device->discoveredUnits = Json::array();
  if (on) m_device->resetUdpDiscoveryWindow();
  m_device->refresh.increment();
  store();
}

QCoro::Task<void> SettingsLogic::chooseInterface(std::optional<QString> address) {
  const DevicePtr device = m_device;
  co_await device->applyDiscoveryBind(std::move(address));
  co_await device->updateSaveModeList();
}

void SettingsLogic::setMode(int index) {
  m_modeIndex = std::clamp(index, 0, 1);
  m_device->settings()[keys::kNetworkControlMode] = controlModes()[m_modeIndex];
  auto ensure = [](DevicePtr d) -> QCoro::Task<void> { co_await d->ensureTcpReplyServer(); };
  startDetached(ensure(m_device), QStringLiteral("kx709 ensureTcpReplyServer"));
  store();
}

QList<UnitRef> SettingsLogic::rebootUnits() const {
  QList<UnitRef> out;
  const bool all = m_rebootTarget == QLatin1String(texts::kRebootAll);
  const bool rx = all || m_rebootTarget == QLatin1String(texts::kRebootAllRx);
  const bool tx = all || m_rebootTarget == QLatin1String(texts::kRebootAllTx);
  if (rx || tx) {
    if (rx)
      for (const Json& u : m_device->units(keys::kRx)) out << m_device->refOf(u, keys::kRx);
    if (tx)
      for (const Json& u : m_device->units(keys::kTx)) out << m_device->refOf(u, keys::kTx);
    return out;
  }
  for (const char* type : {keys::kRx, keys::kTx})
    for (const Json& u : m_device->units(type))
      if (textAt(u, keys::kIp) == m_rebootTarget) return {m_device->refOf(u, type)};
  return out;
}

void SettingsLogic::reboot() {
  Device& d = *m_device;
  for (const UnitRef& ref : rebootUnits()) {
    Json* u = d.unit(ref);
    if (!u) continue;
    (*u)[keys::kConnected] = false;
    const QString ip = textAt(*u, keys::kIp);
    QueueEntry frame;
    frame.ip = ip;
    frame.port = d.tcpPort;
    frame.frame = d.generateTCPCommand(QLatin1String(ops::kReboot));
    frame.unit = ref;
    frame.timeout = kEntryTimeout;
    QueueEntry telnet;
    telnet.ip = ip;
    telnet.port = d.telnetPort;
    telnet.telnetCommand = d.generateTelnetCommand(QLatin1String(ops::kReboot));
    telnet.unit = ref;
    telnet.timeout = kEntryTimeout;
    d.tcpQueue << frame << telnet;
  }
  startDetached(d.processTcpQueue(), QStringLiteral("kx709 reboot processTcpQueue"));
}

}  // namespace brelo::kx709
