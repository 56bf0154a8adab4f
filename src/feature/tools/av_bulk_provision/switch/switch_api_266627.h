#pragma once
// The fabric switch (KX-266/KX-627) behind the switch contract. A port is
// isolated by making it an access port of a VLAN of its own (3800 + port);
// re-opening it gives it back the VLAN it had. What this object isolated and
// the VLANs it remembers live in memory only; after a restart the switch's
// own PVIDs from 3801 to 3852 still mark the isolated ports.
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "feature/tools/av_bulk_provision/switch/switch_api.h"

namespace brelo::avbp {

class SwitchApi266627 : public SwitchApi {
 public:
  static constexpr int kIsolationVlanBase = 3800;
  static constexpr int kMaxIsolatedPort = 52;
  // The argument error of a port that has no isolation VLAN.
  static constexpr const char* kPortRangeMessage = "expected 1–52";

  explicit SwitchApi266627(SwitchApiOptions options = {});

  QCoro::Task<void> connect(SwitchConnectionConfig config) override;
  QCoro::Task<void> disconnect() override;
  QCoro::Task<SwitchPortSnapshot> getPortSnapshot() override;
  QCoro::Task<void> ensureVlan(int vlan) override;
  QCoro::Task<void> enablePorts(QList<int> ports) override;
  QCoro::Task<void> saveToBoot() override;
  QCoro::Task<void> disablePorts(QList<int> ports) override;
  QCoro::Task<void> enablePort(int port) override;
  QCoro::Task<void> setPortVlan(int port, int vlan) override;
  // False isolates the port; true re-opens it on its remembered VLAN.
  QCoro::Task<void> setPortEnabled(int port, bool enabled) override;

  bool isConnected() const { return m_connected; }
  // The VLAN a port returns to when re-opened, if one is remembered.
  std::optional<int> rememberedVlan(int port) const;
  const std::set<int>& isolatedPorts() const { return m_isolatedPorts; }

  // An isolation VLAN (3801 to 3852) counts as VLAN 1 when a port's own
  // VLAN is read back.
  static bool isIsolationVlan(int pvid);

 private:
  std::shared_ptr<Kx266SwitchClient> requireClient() const;
  QCoro::Task<void> isolate(QList<int> ports);

  Kx266HttpGet m_httpGet;
  std::optional<SwitchConnectionConfig> m_config;
  std::shared_ptr<Kx266SwitchClient> m_client;
  bool m_connected = false;
  std::map<int, int> m_vlanByPort;
  // Ports whose remembered VLAN was read from the switch: it exists there
  // already, so re-opening the port does not rename it.
  std::set<int> m_vlanReadFromSwitch;
  std::set<int> m_isolatedPorts;
};

}  // namespace brelo::avbp
