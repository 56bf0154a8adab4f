#include "feature/tools/av_bulk_provision/switch/switch_api_266627.h"

#include "common/json.h"
#include "feature/devices/kx266/protocol.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"

namespace brelo::avbp {

namespace {

const char* kPortNumber = "portNumber";
const char* kPvid = "pvid";

std::optional<int> intField(const Json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end()) return std::nullopt;
  return kx266::asInt(*it);
}

}  // namespace

SwitchApi266627::SwitchApi266627(SwitchApiOptions options)
    : SwitchApi(options), m_httpGet(std::move(options.kx266HttpGet)) {}

bool SwitchApi266627::isIsolationVlan(int pvid) {
  return pvid > kIsolationVlanBase && pvid <= kIsolationVlanBase + kMaxIsolatedPort;
}

std::optional<int> SwitchApi266627::rememberedVlan(int port) const {
  const auto it = m_vlanByPort.find(port);
  if (it == m_vlanByPort.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<Kx266SwitchClient> SwitchApi266627::requireClient() const {
  if (!m_connected || !m_client) throw SwitchStateError(QString::fromLatin1(kSwitchNotConnected));
  return m_client;
}

QCoro::Task<void> SwitchApi266627::connect(SwitchConnectionConfig config) {
  // The address comes from a stored job or an MCP client: nothing is sent to
  // a text that is no address or host name.
  if (!isSwitchHost(config.host))
    throw SwitchUnreachableException(QStringLiteral("Invalid switch address: ") + config.host);
  Kx266SwitchClient::Options options;
  options.host = config.host;
  options.username = config.username;
  options.password = config.password;
  options.httpGet = m_httpGet;
  options.delay = m_delay;
  auto client = std::make_shared<Kx266SwitchClient>(std::move(options));
  const bool reachable = co_await client->pingReachable();
  if (!reachable)
    throw SwitchUnreachableException(QStringLiteral("Switch at ") + config.host +
                                     QStringLiteral(" did not answer switch.cgi"));
  const QString host = config.host;
  m_config = std::move(config);
  m_client = std::move(client);
  m_connected = true;
  log().add(QStringLiteral("connect"), std::nullopt, std::nullopt, host);
}

QCoro::Task<void> SwitchApi266627::disconnect() {
  m_connected = false;
  m_client.reset();
  log().add(QStringLiteral("disconnect"));
  co_return;
}

QCoro::Task<void> SwitchApi266627::isolate(QList<int> ports) {
  if (ports.isEmpty()) co_return;
  const std::shared_ptr<Kx266SwitchClient> client = requireClient();
  // A port keeps the VLAN the switch gives it now, so re-opening it restores
  // that VLAN rather than the management VLAN.
  std::map<int, int> current;
  bool unknown = false;
  for (int p : ports) unknown = unknown || !m_vlanByPort.contains(p);
  if (unknown) {
    const Json table = co_await client->getPorts();
    for (const Json& record : Kx266SwitchClient::portsList(table)) {
      const std::optional<int> number = intField(record, kPortNumber);
      const int pvid = intField(record, kPvid).value_or(1);
      if (number) current[*number] = isIsolationVlan(pvid) ? 1 : pvid;
    }
  }
  for (int p : ports) {
    if (!m_vlanByPort.contains(p)) {
      const auto it = current.find(p);
      const int vlan = it == current.end() ? 1 : it->second;
      m_vlanByPort[p] = vlan;
      if (vlan != 1) m_vlanReadFromSwitch.insert(p);
    }
    if (p < 1 || p > kMaxIsolatedPort)
      throw SwitchArgumentError(QStringLiteral("port"), QString::fromUtf8(kPortRangeMessage));
    const int vlan = kIsolationVlanBase + p;
    const QString alias = QStringLiteral("debug") + QString::number(p);
    co_await client->ensureVlan(vlan, alias);
    co_await client->setPortAccessPvid(p, vlan);
    m_isolatedPorts.insert(p);
  }
}

QCoro::Task<void> SwitchApi266627::disablePorts(QList<int> ports) {
  const QList<int> ordered = sorted(std::move(ports));
  co_await isolate(ordered);
  log().add(QStringLiteral("disablePorts"), std::nullopt, std::nullopt, portList(ordered));
}

QCoro::Task<void> SwitchApi266627::setPortEnabled(int port, bool enabled) {
  const QList<int> one{port};
  if (enabled) {
    co_await enablePorts(one);
    co_return;
  }
  co_await isolate(one);
  log().add(QStringLiteral("disablePort"), port);
}

QCoro::Task<void> SwitchApi266627::enablePorts(QList<int> ports) {
  const std::shared_ptr<Kx266SwitchClient> client = requireClient();
  const QList<int> ordered = sorted(std::move(ports));
  for (int p : ordered) {
    const int vlan = rememberedVlan(p).value_or(1);
    if (vlan != 1 && !m_vlanReadFromSwitch.contains(p)) co_await client->ensureVlan(vlan);
    co_await client->setPortAccessPvid(p, vlan);
    m_isolatedPorts.erase(p);
  }
  log().add(QStringLiteral("enablePorts"), std::nullopt, std::nullopt, portList(ordered));
}

QCoro::Task<void> SwitchApi266627::enablePort(int port) {
  const std::shared_ptr<Kx266SwitchClient> client = requireClient();
  co_await client->setPortAccessPvid(port, 1);
  m_isolatedPorts.erase(port);
  if (!m_vlanByPort.contains(port)) m_vlanByPort[port] = 1;
  log().add(QStringLiteral("enablePort"), port, 1);
}

QCoro::Task<void> SwitchApi266627::setPortVlan(int port, int vlan) {
  const std::shared_ptr<Kx266SwitchClient> client = requireClient();
  m_vlanByPort[port] = vlan;
  m_vlanReadFromSwitch.erase(port);
  if (m_isolatedPorts.contains(port)) {
    log().add(QStringLiteral("setPortVlan"), port, vlan, QStringLiteral("deferred"));
    co_return;
  }
  co_await client->ensureVlan(vlan);
  co_await client->setPortAccessPvid(port, vlan);
  log().add(QStringLiteral("setPortVlan"), port, vlan);
}

QCoro::Task<void> SwitchApi266627::ensureVlan(int vlan) {
  const std::shared_ptr<Kx266SwitchClient> client = requireClient();
  co_await client->ensureVlan(vlan);
  log().add(QStringLiteral("ensureVlan"), std::nullopt, vlan);
}

QCoro::Task<void> SwitchApi266627::saveToBoot() {
  const std::shared_ptr<Kx266SwitchClient> client = requireClient();
  co_await client->saveToBoot();
  log().add(QStringLiteral("saveToBoot"));
}

QCoro::Task<SwitchPortSnapshot> SwitchApi266627::getPortSnapshot() {
  const std::shared_ptr<Kx266SwitchClient> client = requireClient();
  const Json table = co_await client->getPorts();
  try {
    co_await client->getPoe();
  } catch (const std::exception&) {
    // The PoE state is not part of the snapshot; a switch without it is fine.
  }
  SwitchPortSnapshot snapshot;
  for (const Json& record : Kx266SwitchClient::portsList(table)) {
    const std::optional<int> number = intField(record, kPortNumber);
    if (!number) continue;
    const int pvid = intField(record, kPvid).value_or(1);
    const bool isolated = m_isolatedPorts.contains(*number) || isIsolationVlan(pvid);
    snapshot.ports.append(SwitchPortState{*number, !isolated, pvid});
  }
  if (snapshot.ports.isEmpty() && m_config) {
    for (int p = 1; p <= m_config->portCount; ++p) {
      if (m_isolatedPorts.contains(p)) {
        if (p > kMaxIsolatedPort)
          throw SwitchArgumentError(QStringLiteral("port"), QString::fromUtf8(kPortRangeMessage));
        snapshot.ports.append(SwitchPortState{p, false, kIsolationVlanBase + p});
      } else {
        snapshot.ports.append(SwitchPortState{p, true, rememberedVlan(p).value_or(1)});
      }
    }
  }
  co_return snapshot;
}

}  // namespace brelo::avbp
