#include "feature/tools/network_scanner/domain/target_sweep_catalog.h"

namespace brelo::network_scanner {

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

QStringList list(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items) out << u(i);
  return out;
}

const char* const kDesignDoc = "tools-design-doc.md";
const char* const kDefaultIdentities = "lib/feature/tools/av_bulk_provision/domain/default_identities";
const char* const kProvisionJob = "lib/feature/tools/av_bulk_provision/domain/provision_job";
const char* const kIntegrator = "integrator factory defaults";

// The AV-over-IP factory targets, built once.
const QList<TargetSweepProfile>& avFactoryTargets() {
  static const QList<TargetSweepProfile> targets = {
      {u("kx515-590-factory-subnet"), u("KX-515 / KX-590 factory subnet"), u("192.168.168.1"), u("192.168.168.254"),
       u("Set your adapter to a static address on 192.168.168.0/24 (for example 192.168.168.100 / 255.255.255.0), then "
         "connect directly to the device or an isolated bench switch."),
       list({"192.168.168.55", "192.168.168.56"}), list({"515", "590"}), list({kDesignDoc, kDefaultIdentities})},
      {u("kx515-590-key-addresses"), u("KX-515 / KX-590 factory IPs only"), u("192.168.168.55"), u("192.168.168.56"),
       u("Quick sweep of documented encoder/decoder defaults on 192.168.168.0/24."),
       list({"192.168.168.55", "192.168.168.56"}), list({"515", "590"}), list({kDesignDoc, kDefaultIdentities})},
      {u("kx709-834-default-subnet"), u("KX-709 / KX-834 default subnet"), u("192.168.1.1"), u("192.168.1.254"),
       u("Set your adapter to 192.168.1.x on the same link as the devices, or use when the site LAN is already "
         "192.168.1.0/24."),
       list({"192.168.1.11", "192.168.1.12"}), list({"709", "834"}),
       list({kDesignDoc, "lib/feature/devices/kx709/ui/devices_page", kDefaultIdentities})},
      {u("kx709-834-key-addresses"), u("KX-709 / KX-834 factory IPs only"), u("192.168.1.11"), u("192.168.1.12"),
       u("Quick sweep of documented encoder/decoder defaults. Your adapter must be on 192.168.1.0/24."),
       list({"192.168.1.11", "192.168.1.12"}), list({"709", "834"}),
       list({kDesignDoc, "lib/feature/devices/kx709/widgets/add_tx_rx", kDefaultIdentities})},
      {u("kx515-post-factory-reset"), u("KX-515 family post-factory-reset IP"), u("192.168.168.254"), u("192.168.168.254"),
       u("Set your adapter to 192.168.168.0/24 (for example 192.168.168.100). Used after factory reset per in-app restore "
         "dialog; gateway documented as 192.168.1.1. KX-266/627 use the same factory IP — prefer the dedicated switch "
         "profile when known."),
       list({"192.168.168.254"}), list({"515", "590"}), list({"lib/widgets/restore_factory_alert"})},
      {u("kx-ip515c-lan1"), u("KX-IP515C — LAN1 (PoE, recommended)"), u("169.254.1.1"), u("169.254.1.254"),
       u("Connect your PC to LAN1 (PoE port). Set a static address on 169.254.0.0/16 (for example 169.254.1.100 / "
         "255.255.0.0). Factory device IP is 169.254.1.1; gateway 169.254.1.254."),
       list({"169.254.1.1", "169.254.1.254"}), list({"436"}), list({kIntegrator})},
      {u("kx-ip515c-lan1-key"), u("KX-IP515C — LAN1 factory IP only"), u("169.254.1.1"), u("169.254.1.1"),
       u("Same LAN1 / 169.254.0.0/16 adapter setup as the recommended profile."), list({"169.254.1.1", "169.254.1.254"}),
       list({"436"}), list({kIntegrator})},
      {u("kx-ip515c-lan2"), u("KX-IP515C — LAN2 (advanced)"), u("192.168.11.1"), u("192.168.11.254"),
       u("Use LAN2 only if you know what you are doing. Set your adapter to 192.168.0.0/16 or an address on 192.168.11.x "
         "/ 255.255.0.0. Factory device IP is 192.168.11.243; gateway 192.168.11.1."),
       list({"192.168.11.243", "192.168.11.1"}), list({"436"}), list({kIntegrator})},
      {u("kx-ip515c-lan2-key"), u("KX-IP515C — LAN2 factory IP only"), u("192.168.11.243"), u("192.168.11.243"),
       u("Same LAN2 / 255.255.0.0 adapter setup as the advanced profile."), list({"192.168.11.243", "192.168.11.1"}),
       list({"436"}), list({kIntegrator})},
  };
  return targets;
}

}  // namespace

QList<TargetSweepProfile> TargetSweepCatalog::profiles() {
  QList<TargetSweepProfile> out;
  out << TargetSweepProfile{u(kLocalWifiTargetId), u("My Wi‑Fi / LAN"), u("192.168.1.1"), u("192.168.1.254"),
                            u("Uses your current network connection. Tap “Use my Wi‑Fi subnet” to fill the range."),
                            {}, {}, list({"Wi‑Fi address of this computer (LocalIpv4Platform)"})};
  out << avFactoryTargets();
  out << TargetSweepProfile{u("av-provision-encoder-pool"), u("AV bulk provisioning — encoder pool"), u("192.168.80.10"),
                            u("192.168.80.200"),
                            u("Sweep assigned encoder addresses after bulk provisioning. Your adapter must reach the "
                              "192.168.80.0/24 VLAN/subnet used by the job."),
                            {}, list({"709", "834", "515", "590"}), list({kDesignDoc, kProvisionJob})};
  out << TargetSweepProfile{u("av-provision-decoder-pool"), u("AV bulk provisioning — decoder pool"), u("192.168.81.10"),
                            u("192.168.81.200"),
                            u("Sweep assigned decoder addresses after bulk provisioning. Your adapter must reach the "
                              "192.168.81.0/24 VLAN/subnet used by the job."),
                            {}, list({"709", "834", "515", "590"}), list({kDesignDoc, kProvisionJob})};
  out << TargetSweepProfile{u("kx266-627-factory-ip"), u("KX-266 / KX-627 factory IP"), u("192.168.168.254"),
                            u("192.168.168.254"),
                            u("Set your adapter to 192.168.168.0/24 (for example 192.168.168.100 / 255.255.255.0) and "
                              "connect to the switch management port."),
                            list({"192.168.168.254"}), list({"266", "627"}), list({kIntegrator})};
  out << TargetSweepProfile{u("kx266-627-factory-subnet"), u("KX-266 / KX-627 factory subnet"), u("192.168.168.1"),
                            u("192.168.168.254"),
                            u("Same 192.168.168.0/24 bench setup as the factory IP profile. Sweeps the full subnet; "
                              "factory management address is 192.168.168.254."),
                            list({"192.168.168.254"}), list({"266", "627"}), list({kIntegrator})};
  out << TargetSweepProfile{u("kx734-270-reference-subnet"), u("KX-734 / KX-270 reference lab subnet"), u("192.168.10.1"),
                            u("192.168.10.254"),
                            u("Set your adapter to 192.168.10.0/24 when bench-testing KX-TRVA switches. Reference "
                              "captures use .10 and .11 as device addresses."),
                            list({"192.168.10.10", "192.168.10.11"}), list({"734", "270", "266", "627"}),
                            list({"lib/feature/devices/kx734/reference/api.md", "lib/feature/devices/kx270/reference/"})};
  out << TargetSweepProfile{u("kx965-reference-subnet"), u("KX-965 reference subnet"), u("192.168.0.1"), u("192.168.0.254"),
                            u("Set your adapter to 192.168.0.0/24. Demo/settings payloads in the KX-965 driver use "
                              "192.168.0.110."),
                            list({"192.168.0.110"}), list({"965"}), list({"lib/feature/devices/kx965/device"})};
  out << TargetSweepProfile{u("kx990-mx-host"), u("KX-990 matrix host reference"), u("192.168.0.80"), u("192.168.0.80"),
                            u("Set your adapter to 192.168.0.0/24. KX-990 driver defaults mx_host to 192.168.0.80."),
                            list({"192.168.0.80"}), list({"990"}), list({"lib/feature/devices/kx990/device"})};
  return out;
}

std::optional<TargetSweepProfile> TargetSweepCatalog::byId(const QString& id) {
  for (const TargetSweepProfile& p : profiles())
    if (p.id == id) return p;
  return std::nullopt;
}

int TargetSweepCatalog::suggestionRank(const TargetSweepProfile& p) {
  if (p.id.contains(QLatin1String("266")) || p.id.contains(QLatin1String("627"))) return 3;
  if (p.id.contains(QLatin1String("ip515c")) || p.id.contains(QLatin1String("436"))) return 2;
  if (p.knownAddresses.size() <= 2) return 1;
  return 0;
}

void CatalogIpMatcher::applyTo(ScannedHost& host, const QList<TargetSweepProfile>& targets) {
  QStringList matches;
  const TargetSweepProfile* best = nullptr;
  int bestRank = -1;
  for (const TargetSweepProfile& t : targets) {
    if (!t.knownAddresses.contains(host.ip)) continue;
    matches << t.label;
    if (t.modelIds.isEmpty()) continue;
    const int rank = TargetSweepCatalog::suggestionRank(t);
    if (!best || bestRank < rank) {
      best = &t;
      bestRank = rank;
    }
  }
  host.catalogMatches = matches;
  if (!host.suggestedKxId && best) host.suggestedKxId = best->modelIds.first();
}

void CatalogIpMatcher::applyTo(ScannedHost& host) { applyTo(host, TargetSweepCatalog::profiles()); }

void CatalogIpMatcher::applyAll(const QList<ScannedHostPtr>& hosts) {
  const QList<TargetSweepProfile> targets = TargetSweepCatalog::profiles();
  for (const ScannedHostPtr& h : hosts) applyTo(*h, targets);
}

std::optional<ProductItem> DeviceProductMatcher::findByKxId(const QList<ProductItem>& products,
                                                           const std::optional<QString>& kxId) {
  if (!kxId) return std::nullopt;
  for (const ProductItem& p : products)
    if (p.kxId == *kxId) return p;
  return std::nullopt;
}

}  // namespace brelo::network_scanner
