#include "feature/tools/av_bulk_provision/job/capabilities.h"

#include <map>
#include <utility>

namespace brelo::avbp {

namespace {

using A = ApiReadiness;
struct Cap {
  ApiReadiness readiness;
  const char* reference;
};
using Row = std::map<QString, Cap>;

Row row(std::initializer_list<std::pair<const char*, Cap>> entries) {
  Row r;
  for (const auto& [op, cap] : entries) r.emplace(QString::fromLatin1(op), cap);
  return r;
}

const std::map<SwitchModel, Row>& switchTable() {
  static const std::map<SwitchModel, Row> table = [] {
    constexpr const char* same266 = "Same as KX-266";
    constexpr const char* same325 = "Same as KX-325";
    std::map<SwitchModel, Row> t;
    t[SwitchModel::kx266] = row({
        {"connect", {A::availableInApp, "GET switch.cgi?cmd=get&target=ports"}},
        {"getPortSnapshot", {A::availableInApp, "GET switch.cgi?cmd=get&target=ports|poe|vlan"}},
        {"setPortEnabled", {A::availableInApp, "Per-port debug VLAN PVID (3801+N); SSI L2 admin deferred"}},
        {"disablePorts", {A::availableInApp, "ensureVlan(debugN) + setPortAccessPvid per port"}},
        {"enablePort", {A::availableInApp, "access PVID management for provision window"}},
        {"enablePorts", {A::availableInApp, "Restore planned VLANs (access PVID)"}},
        {"setPortVlan", {A::availableInApp, "setInput/setPvid + setVlan commands map"}},
        {"ensureVlan", {A::availableInApp, "setVlan"}},
        {"setPortPoe", {A::availableInApp, "enPoePortCfg.do ssiPoePortAdminStatus=1|2 (cgi fallback)"}},
        {"saveToBoot", {A::availableInApp, "protected/enCurrentCfgFile.do?applyChanges=1"}},
        {"reboot", {A::availableInApp, "protected/enResetCfg.do?applyChanges=1"}},
    });
    t[SwitchModel::kx627] = row({
        {"connect", {A::availableInApp, same266}},
        {"getPortSnapshot", {A::availableInApp, same266}},
        {"setPortEnabled", {A::availableInApp, "Same as KX-266 (per-port debug VLAN)"}},
        {"disablePorts", {A::availableInApp, same266}},
        {"enablePort", {A::availableInApp, same266}},
        {"enablePorts", {A::availableInApp, same266}},
        {"setPortVlan", {A::availableInApp, "setInput/setPvid + setVlan"}},
        {"ensureVlan", {A::availableInApp, "setVlan"}},
        {"setPortPoe", {A::availableInApp, same266}},
        {"saveToBoot", {A::availableInApp, "enCurrentCfgFile.do"}},
        {"reboot", {A::availableInApp, "enResetCfg.do"}},
    });
    t[SwitchModel::kx325] = row({
        {"connect", {A::availableInApp, "POST /en/login_cookie.htm"}},
        {"getPortSnapshot", {A::partial, "poe_summary + vlan.cgi scrape"}},
        {"setPortEnabled", {A::missing, "No port admin CGI; batchSetPoe only"}},
        {"disablePorts", {A::missing, "Batch isolate — likely batchSetPoe or port mask CGI"}},
        {"enablePort", {A::missing, "Single port up for provisioning step"}},
        {"enablePorts", {A::missing, "Batch restore after run"}},
        {"setPortVlan", {A::partial, "vlan_modify.cgi PortMask — routing model"}},
        {"ensureVlan", {A::partial, "clientcookie/vlan_create.cgi"}},
        {"saveToBoot", {A::partial, "POST /en/save_config.cgi (main_page lifecycle only)"}},
        {"reboot", {A::availableInApp, "POST /en/reset.asp act=warm"}},
    });
    t[SwitchModel::kx254] = row({
        {"connect", {A::availableInApp, same325}},
        {"getPortSnapshot", {A::partial, same325}},
        {"setPortEnabled", {A::missing, "No port admin CGI"}},
        {"disablePorts", {A::missing, "Batch isolate — TBD on hardware"}},
        {"enablePort", {A::missing, "Single port up for provisioning step"}},
        {"enablePorts", {A::missing, "Batch restore after run"}},
        {"setPortVlan", {A::partial, "vlan_modify.cgi PortMask"}},
        {"ensureVlan", {A::partial, "vlan_create.cgi"}},
        {"saveToBoot", {A::partial, "save_config.cgi"}},
        {"reboot", {A::availableInApp, "reset.asp"}},
    });
    constexpr const char* notInApp = "Not in app";
    t[SwitchModel::kx519] = row({
        {"connect", {A::availableInApp, "RSA login home_loginAuth"}},
        {"getPortSnapshot", {A::missing, "panel_info link only — not L2"}},
        {"setPortEnabled", {A::missing, "Not in app — HDMI matrix only"}},
        {"disablePorts", {A::missing, notInApp}},
        {"enablePort", {A::missing, notInApp}},
        {"enablePorts", {A::missing, notInApp}},
        {"setPortVlan", {A::missing, "port_hdmiportVlan is matrix routing, not 802.1Q"}},
        {"ensureVlan", {A::missing, notInApp}},
        {"saveToBoot", {A::missing, notInApp}},
        {"reboot", {A::availableInApp, "POST sys_reboot"}},
    });
    t[SwitchModel::kx765] = row({
        {"connect", {A::availableInApp, "Same kx519/device (48-port init)"}},
        {"getPortSnapshot", {A::missing, "Same — no L2 snapshot"}},
        {"setPortEnabled", {A::missing, notInApp}},
        {"disablePorts", {A::missing, notInApp}},
        {"enablePort", {A::missing, notInApp}},
        {"enablePorts", {A::missing, notInApp}},
        {"setPortVlan", {A::missing, notInApp}},
        {"ensureVlan", {A::missing, notInApp}},
        {"saveToBoot", {A::missing, notInApp}},
        {"reboot", {A::availableInApp, "sys_reboot"}},
    });
    return t;
  }();
  return table;
}

const std::map<EndpointModel, Row>& endpointTable() {
  static const std::map<EndpointModel, Row> table = [] {
    std::map<EndpointModel, Row> t;
    t[EndpointModel::kx515] = row({
        {"detect", {A::availableInApp, "kx515/va861_http_client GET lanset.htm"}},
        {"setStaticIp", {A::availableInApp, "POST /tgi/lanset.tgi + poll"}},
        {"setMac", {A::availableInApp, "Same lanset POST (batched in provisioner)"}},
        {"setMulticastGroup", {A::missing, "N/A"}},
        {"reboot", {A::availableInApp, "No-op after lanset apply; else POST restart.tgi"}},
        {"factoryReset", {A::partial, "POST /tgi/defaultconfig.tgi"}},
        {"verify", {A::availableInApp, "GET lanset.htm at assigned IP"}},
    });
    Row va861d = t[EndpointModel::kx515];
    for (auto& [op, cap] : va861d) cap.reference = op == QLatin1String("setMulticastGroup") ? "N/A" : "Same as KX-515";
    t[EndpointModel::kx590] = va861d;
    t[EndpointModel::kx709] = row({
        {"detect", {A::availableInApp, "kx709/ip755_telnet_client get_static_ip + get_mac_address"}},
        {"setStaticIp", {A::partial, "telnet set_static_ip + set_dhcp off + reboot + poll"}},
        {"setMac", {A::partial, "No-op — factory MAC per unit"}},
        {"setMulticastGroup", {A::availableInApp, "telnet set_group_id (encoder)"}},
        {"reboot", {A::availableInApp, "telnet reboot — after LAN apply in provisioner"}},
        {"factoryReset", {A::partial, "telnet factory_reset"}},
        {"verify", {A::partial, "telnet getters at assigned IP"}},
    });
    t[EndpointModel::kx834] = row({
        {"detect", {A::availableInApp, "Same as KX-709 (kxIdAlt 834)"}},
        {"setStaticIp", {A::partial, "Same as KX-709"}},
        {"setMac", {A::partial, "No-op — factory MAC per unit"}},
        {"setMulticastGroup", {A::availableInApp, "N/A (decoder)"}},
        {"reboot", {A::availableInApp, "Same as KX-709"}},
        {"factoryReset", {A::partial, "Same as KX-709"}},
        {"verify", {A::partial, "Same as KX-709"}},
    });
    t[EndpointModel::kx552] = row({
        {"detect", {A::availableInApp, "vi794/vi794_udp_client scan on 230.0.0.15 (channel id / mac)"}},
        {"setStaticIp", {A::availableInApp, "mvTp config allocate (mcast 230.0.0.15:13003 or unicast); no spoof"}},
        {"setMac", {A::partial, "No-op — mvTp channel id unique per unit"}},
        {"setMulticastGroup", {A::missing, "N/A for VI794 provision"}},
        {"reboot", {A::partial, "No-op — allocate does not require reboot"}},
        {"factoryReset", {A::missing, "Not implemented over decoder-direct mvTp"}},
        {"verify", {A::availableInApp, "ICMP ping at assigned IP + session channel match"}},
    });
    const std::pair<EndpointModel, const char*> comingSoon[] = {
        {EndpointModel::kx457, "TBD — KX-IP344E (kx457); stub throws UnimplementedError"},
        {EndpointModel::kx216, "TBD — KX-IP344D (kx216)"},
        {EndpointModel::kx967, "TBD — KX-IP826E (kx967)"},
        {EndpointModel::kx653, "TBD — KX-IP826D (kx653)"},
        {EndpointModel::kx748, "TBD — KX-IP901E (kx748)"},
        {EndpointModel::kx219, "TBD — KX-IP901D (kx219)"},
    };
    for (const auto& [model, detect] : comingSoon)
      t[model] = row({
          {"detect", {A::missing, detect}},
          {"setStaticIp", {A::missing, "TBD"}},
          {"setMac", {A::missing, "TBD"}},
          {"setMulticastGroup", {A::missing, "TBD"}},
          {"reboot", {A::missing, "TBD"}},
          {"factoryReset", {A::missing, "TBD"}},
          {"verify", {A::missing, "TBD"}},
      });
    return t;
  }();
  return table;
}

template <typename M>
const Cap* lookup(const std::map<M, Row>& table, M model, const QString& operation) {
  const auto r = table.find(model);
  if (r == table.end()) return nullptr;
  const auto c = r->second.find(operation);
  return c == r->second.end() ? nullptr : &c->second;
}

}  // namespace

ApiReadiness SwitchApiCapabilities::readiness(SwitchModel model, const QString& operation) {
  const Cap* c = lookup(switchTable(), model, operation);
  return c ? c->readiness : ApiReadiness::missing;
}

std::optional<QString> SwitchApiCapabilities::appReference(SwitchModel model, const QString& operation) {
  const Cap* c = lookup(switchTable(), model, operation);
  if (!c) return std::nullopt;
  return QString::fromUtf8(c->reference);
}

ApiReadiness EndpointApiCapabilities::readiness(EndpointModel model, const QString& operation) {
  const Cap* c = lookup(endpointTable(), model, operation);
  return c ? c->readiness : ApiReadiness::missing;
}

std::optional<QString> EndpointApiCapabilities::appReference(EndpointModel model, const QString& operation) {
  const Cap* c = lookup(endpointTable(), model, operation);
  if (!c) return std::nullopt;
  return QString::fromUtf8(c->reference);
}

}  // namespace brelo::avbp
