#include "feature/tools/av_bulk_provision/job/av_models.h"

#include <algorithm>
#include <map>

#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

namespace {

struct SwitchRow {
  const char* label;
  const char* kxId;
  int portCount;
  int fabricPortCount;
};
constexpr SwitchRow kSwitchRows[] = {
    {"KX-TRV24", "519", 24, 24},  {"KX-TRV48", "765", 48, 48},    {"KX-TRVP24", "325", 24, 24},
    {"KX-TRVP48", "254", 48, 48}, {"KX-TRVA48P", "266", 48, 52}, {"KX-TRVA24P", "627", 24, 28},
};

constexpr bool switchRowsWithin(int most) {
  for (const SwitchRow& r : kSwitchRows)
    if (r.portCount > most || r.fabricPortCount > most) return false;
  return true;
}
static_assert(switchRowsWithin(kMaxSwitchPortCount), "a supported switch has more ports than a job may count");

struct EndpointRow {
  const char* label;
  const char* kxId;
  EndpointProductLine line;
};
constexpr EndpointRow kEndpointRows[] = {
    {"KX-VA861E", "515", EndpointProductLine::kx861},  {"KX-VA861D", "590", EndpointProductLine::kx861},
    {"KX-IP755E", "709", EndpointProductLine::kx755},  {"KX-IP755D", "834", EndpointProductLine::kx755},
    {"KX-IP344E", "457", EndpointProductLine::kx344},  {"KX-IP344D", "216", EndpointProductLine::kx344},
    {"KX-IP826E", "967", EndpointProductLine::kx826},  {"KX-IP826D", "653", EndpointProductLine::kx826},
    {"KX-IP901E", "748", EndpointProductLine::kx901},  {"KX-IP901D", "219", EndpointProductLine::kx901},
    {"KX-VI794TR", "204", EndpointProductLine::kx552tr},
};

struct LineRow {
  const char* label;
  EndpointModel encoder;
  EndpointModel decoder;
  PortIsolationMode defaultMode;
  bool distinctFactoryIps;
  const char* description;  // null: the coming-soon rule
};
constexpr LineRow kLineRows[] = {
    {"KX-VA861 (E + D)", EndpointModel::kx515, EndpointModel::kx590, PortIsolationMode::manualPhysical, true,
     "KX-VA861E encoders and KX-VA861D decoders."},
    {"KX-IP755 (E + D)", EndpointModel::kx709, EndpointModel::kx834, PortIsolationMode::manualPhysical, true,
     "KX-IP755E encoders and KX-IP755D decoders."},
    {"KX-IP344 (E + D)", EndpointModel::kx457, EndpointModel::kx216, PortIsolationMode::switchAutomated, false,
     nullptr},
    {"KX-IP826 (E + D)", EndpointModel::kx967, EndpointModel::kx653, PortIsolationMode::switchAutomated, false,
     nullptr},
    {"KX-IP901 (E + D)", EndpointModel::kx748, EndpointModel::kx219, PortIsolationMode::switchAutomated, false,
     nullptr},
    {"KX-VI794TR", EndpointModel::kx552, EndpointModel::kx552, PortIsolationMode::manualPhysical, false,
     "KX-VI794TR transceiver (decoder-mode IP assign via mvTp)."},
};

const SwitchRow& row(SwitchModel m) { return kSwitchRows[static_cast<int>(m)]; }
const EndpointRow& row(EndpointModel m) { return kEndpointRows[static_cast<int>(m)]; }
const LineRow& row(EndpointProductLine l) { return kLineRows[static_cast<int>(l)]; }

// Identity groups: the models of one pair share identities.
enum class IdentityGroup { va861, ip755, vi794, comingSoon };
IdentityGroup groupOf(EndpointModel m) {
  switch (m) {
    case EndpointModel::kx515:
    case EndpointModel::kx590:
      return IdentityGroup::va861;
    case EndpointModel::kx709:
    case EndpointModel::kx834:
      return IdentityGroup::ip755;
    case EndpointModel::kx552:
      return IdentityGroup::vi794;
    default:
      return IdentityGroup::comingSoon;
  }
}

std::map<std::pair<IdentityGroup, DeviceRole>, QString>& factoryIpOverrides() {
  static std::map<std::pair<IdentityGroup, DeviceRole>, QString> m;
  return m;
}
std::map<EndpointProductLine, QString>& benchPrefixOverrides() {
  static std::map<EndpointProductLine, QString> m;
  return m;
}

}  // namespace

QString SwitchModelExt::label(SwitchModel m) { return QString::fromUtf8(row(m).label); }
QString SwitchModelExt::kxId(SwitchModel m) { return QString::fromLatin1(row(m).kxId); }
int SwitchModelExt::kxIdNumeric(SwitchModel m) { return kxId(m).toInt(); }
int SwitchModelExt::portCount(SwitchModel m) { return row(m).portCount; }
int SwitchModelExt::fabricPortCount(SwitchModel m) { return row(m).fabricPortCount; }
QString SwitchModelExt::dropdownLabel(SwitchModel m) {
  return label(m) + QStringLiteral(" (") + kxId(m) + QStringLiteral(")");
}

QString EndpointModelExt::label(EndpointModel m) { return QString::fromUtf8(row(m).label); }
QString EndpointModelExt::kxId(EndpointModel m) { return QString::fromLatin1(row(m).kxId); }
QString EndpointModelExt::dropdownLabel(EndpointModel m) {
  return label(m) + QStringLiteral(" (") + kxId(m) + QStringLiteral(")");
}
EndpointProductLine EndpointModelExt::line(EndpointModel m) { return row(m).line; }

QString EndpointProductLineExt::label(EndpointProductLine l) { return QString::fromUtf8(row(l).label); }
EndpointModel EndpointProductLineExt::modelFor(EndpointProductLine l, DeviceRole role) {
  return role == DeviceRole::encoder ? row(l).encoder : row(l).decoder;
}
bool EndpointProductLineExt::supportsProvisioning(EndpointProductLine l) {
  return DefaultIdentities::supportsProvisioning(row(l).encoder) &&
         DefaultIdentities::supportsProvisioning(row(l).decoder);
}
PortIsolationMode EndpointProductLineExt::defaultPortIsolationMode(EndpointProductLine l) {
  return row(l).defaultMode;
}
bool EndpointProductLineExt::usesDistinctFactoryIpsPerRole(EndpointProductLine l) {
  return row(l).distinctFactoryIps;
}
bool EndpointProductLineExt::requiresEncodersFirstProvisioning(EndpointProductLine l) {
  return !usesDistinctFactoryIpsPerRole(l);
}
QString EndpointProductLineExt::description(EndpointProductLine l) {
  if (row(l).description) return QString::fromUtf8(row(l).description);
  QString base = label(l);
  base.remove(QStringLiteral(" (E + D)"));
  return base + QString::fromUtf8(" — coming soon.");
}

QList<SwitchModel> switchModelsSortedByKxId() {
  QList<SwitchModel> out = enumValues<SwitchModel>();
  std::stable_sort(out.begin(), out.end(), [](SwitchModel a, SwitchModel b) {
    return SwitchModelExt::kxIdNumeric(a) < SwitchModelExt::kxIdNumeric(b);
  });
  return out;
}

QList<EndpointProductLine> endpointProductLinesSorted() {
  QList<EndpointProductLine> out = enumValues<EndpointProductLine>();
  std::stable_sort(out.begin(), out.end(), [](EndpointProductLine a, EndpointProductLine b) {
    const int sa = EndpointProductLineExt::supportsProvisioning(a) ? 0 : 1;
    const int sb = EndpointProductLineExt::supportsProvisioning(b) ? 0 : 1;
    if (sa != sb) return sa < sb;
    return EndpointProductLineExt::label(a) < EndpointProductLineExt::label(b);
  });
  return out;
}

QList<int> defaultCriticalPortsForPortCount(int n) {
  if (n >= 48) return {47, 48};
  if (n >= 24) return {23, 24};
  return {n};
}

DefaultIdentity DefaultIdentities::forModel(EndpointModel model, DeviceRole role) {
  const IdentityGroup group = groupOf(model);
  DefaultIdentity id;
  switch (group) {
    case IdentityGroup::va861:
      id = role == DeviceRole::encoder
               ? DefaultIdentity{QStringLiteral("192.168.168.55"), QStringLiteral("00:0b:78:00:60:01"), false}
               : DefaultIdentity{QStringLiteral("192.168.168.56"), QStringLiteral("00:0b:78:00:60:02"), false};
      break;
    case IdentityGroup::ip755:
      id = DefaultIdentity{role == DeviceRole::encoder ? QStringLiteral("192.168.1.11") : QStringLiteral("192.168.1.12"),
                           std::nullopt, true};
      break;
    case IdentityGroup::vi794:
      id = DefaultIdentity{QStringLiteral("192.168.0.200"), std::nullopt, true};
      break;
    case IdentityGroup::comingSoon:
      return DefaultIdentity{QStringLiteral("TBD"), QStringLiteral("TBD"), false};
  }
  const auto it = factoryIpOverrides().find({group, role});
  if (it != factoryIpOverrides().end()) id.ip = it->second;
  return id;
}

bool DefaultIdentities::supportsProvisioning(EndpointModel model) {
  return groupOf(model) != IdentityGroup::comingSoon;
}

void DefaultIdentities::setFactoryIpForTests(EndpointModel model, DeviceRole role, const QString& ip) {
  factoryIpOverrides()[{groupOf(model), role}] = ip;
}
void DefaultIdentities::resetForTests() { factoryIpOverrides().clear(); }

QString EndpointBench::benchSubnetPrefix(EndpointProductLine line) {
  const auto it = benchPrefixOverrides().find(line);
  if (it != benchPrefixOverrides().end()) return it->second;
  switch (line) {
    case EndpointProductLine::kx861:
      return QStringLiteral("192.168.168.");
    case EndpointProductLine::kx755:
      return QStringLiteral("192.168.1.");
    case EndpointProductLine::kx552tr:
      return QStringLiteral("192.168.0.");
    default:
      return QString();
  }
}

bool EndpointBench::isBenchSubnetIp(const QString& ip) {
  return ip.startsWith(benchSubnetPrefix(EndpointProductLine::kx755));
}

bool EndpointBench::poolsOnBenchSubnet(const ProvisionJob& job) {
  const QString prefix = benchSubnetPrefix(job.endpointProductLine);
  if (prefix.isEmpty()) return false;
  return job.ipPools.encoderStart.startsWith(prefix) && job.ipPools.decoderStart.startsWith(prefix);
}

void EndpointBench::setBenchPrefixForTests(EndpointProductLine line, const QString& prefix) {
  benchPrefixOverrides()[line] = prefix;
}
void EndpointBench::resetForTests() { benchPrefixOverrides().clear(); }

}  // namespace brelo::avbp
