#pragma once
// The provisioning catalogue: the engine's enumerations with their JSON names,
// the switch and endpoint models, the product lines, the factory identities
// and the bench subnets. Constant data and pure functions, except the two
// test seams that map factory addresses and bench subnets to loopback.
#include <array>
#include <optional>

#include <QList>
#include <QString>

namespace brelo::avbp {

class ProvisionJob;

enum class SwitchModel { kx519, kx765, kx325, kx254, kx266, kx627 };
enum class EndpointModel { kx515, kx590, kx709, kx834, kx457, kx216, kx967, kx653, kx748, kx219, kx552 };
enum class EndpointProductLine { kx861, kx755, kx344, kx826, kx901, kx552tr };
enum class DeviceRole { encoder, decoder };
enum class PortPlanRole { encoder, decoder, skip };
enum class RoutingMode { perEncoderIsolation, switchBasedRouting };
enum class PortIsolationMode { switchAutomated, manualPhysical };
enum class ProvisioningStatus { pending, provisioning, provisioned, verified, failed, reset, skipped };
enum class JobPhase { setup, ready, running, verifying, complete, aborted };
enum class PortLedgerStatus { seen, skipped, provisioned, verified, failed };
enum class ApiReadiness { availableInApp, stubOnly, partial, missing };
enum class PortIsolationUiStatus { unknown, isolated, open, busy, error };
enum class BenchFailureClass { provisionFailed, confirmFailed, poolExhausted, unknown };

// Member names in declaration order, for the JSON form.
template <typename E>
struct EnumNames;
#define BRELO_AVBP_ENUM_NAMES(E, ...)                                    \
  template <>                                                            \
  struct EnumNames<E> {                                                  \
    static constexpr auto names = std::to_array<const char*>({__VA_ARGS__}); \
  };
BRELO_AVBP_ENUM_NAMES(SwitchModel, "kx519", "kx765", "kx325", "kx254", "kx266", "kx627")
BRELO_AVBP_ENUM_NAMES(EndpointModel, "kx515", "kx590", "kx709", "kx834", "kx457", "kx216", "kx967", "kx653",
                      "kx748", "kx219", "kx552")
BRELO_AVBP_ENUM_NAMES(EndpointProductLine, "kx861", "kx755", "kx344", "kx826", "kx901", "kx552tr")
BRELO_AVBP_ENUM_NAMES(DeviceRole, "encoder", "decoder")
BRELO_AVBP_ENUM_NAMES(PortPlanRole, "encoder", "decoder", "skip")
BRELO_AVBP_ENUM_NAMES(RoutingMode, "perEncoderIsolation", "switchBasedRouting")
BRELO_AVBP_ENUM_NAMES(PortIsolationMode, "switchAutomated", "manualPhysical")
BRELO_AVBP_ENUM_NAMES(ProvisioningStatus, "pending", "provisioning", "provisioned", "verified", "failed", "reset",
                      "skipped")
BRELO_AVBP_ENUM_NAMES(JobPhase, "setup", "ready", "running", "verifying", "complete", "aborted")
BRELO_AVBP_ENUM_NAMES(PortLedgerStatus, "seen", "skipped", "provisioned", "verified", "failed")
BRELO_AVBP_ENUM_NAMES(ApiReadiness, "availableInApp", "stubOnly", "partial", "missing")
BRELO_AVBP_ENUM_NAMES(PortIsolationUiStatus, "unknown", "isolated", "open", "busy", "error")
BRELO_AVBP_ENUM_NAMES(BenchFailureClass, "provisionFailed", "confirmFailed", "poolExhausted", "unknown")
#undef BRELO_AVBP_ENUM_NAMES

template <typename E>
QString enumName(E value) {
  return QString::fromLatin1(EnumNames<E>::names[static_cast<std::size_t>(value)]);
}

// Exact match only: no case folding, no trimming.
template <typename E>
std::optional<E> enumFromName(const QString& name) {
  const auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == QLatin1String(names[i])) return static_cast<E>(i);
  return std::nullopt;
}

template <typename E>
QList<E> enumValues() {
  QList<E> out;
  for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i) out.append(static_cast<E>(i));
  return out;
}

// The most ports a supported switch has: the KX-TRVA48P's 48 ports and 4
// uplinks (its fabric port count), as far as its isolation VLANs reach too.
// A job's port count lies from 1 to this.
inline constexpr int kMaxSwitchPortCount = 52;

struct SwitchModelExt {
  static QString label(SwitchModel m);
  static QString kxId(SwitchModel m);
  static int kxIdNumeric(SwitchModel m);
  static int portCount(SwitchModel m);
  static int fabricPortCount(SwitchModel m);
  static QString dropdownLabel(SwitchModel m);
};

struct EndpointModelExt {
  static QString label(EndpointModel m);
  static QString kxId(EndpointModel m);
  static QString dropdownLabel(EndpointModel m);
  static EndpointProductLine line(EndpointModel m);
};

struct EndpointProductLineExt {
  static QString label(EndpointProductLine l);
  static EndpointModel modelFor(EndpointProductLine l, DeviceRole role);
  static bool supportsProvisioning(EndpointProductLine l);
  static PortIsolationMode defaultPortIsolationMode(EndpointProductLine l);
  static bool usesDistinctFactoryIpsPerRole(EndpointProductLine l);
  static bool requiresEncodersFirstProvisioning(EndpointProductLine l);
  static QString description(EndpointProductLine l);
};

QList<SwitchModel> switchModelsSortedByKxId();
QList<EndpointProductLine> endpointProductLinesSorted();
QList<int> defaultCriticalPortsForPortCount(int portCount);

struct DefaultIdentity {
  QString ip;
  std::optional<QString> mac;
  bool uniqueFactoryMac = false;
  bool operator==(const DefaultIdentity&) const = default;
};

class DefaultIdentities {
 public:
  static DefaultIdentity forModel(EndpointModel model, DeviceRole role);
  static bool supportsProvisioning(EndpointModel model);
  // Test seam: the factory address of a model pair and role (the pairs share
  // identities, so either model of the pair may be given). Cleared by
  // resetForTests.
  static void setFactoryIpForTests(EndpointModel model, DeviceRole role, const QString& ip);
  static void resetForTests();
};

class EndpointBench {
 public:
  static QString benchSubnetPrefix(EndpointProductLine line);
  static bool isBenchSubnetIp(const QString& ip);
  // The line has a bench prefix and both pool starts begin with it.
  static bool poolsOnBenchSubnet(const ProvisionJob& job);
  // Test seam: the bench /24 prefix of a line ("127.0.176." in tests).
  static void setBenchPrefixForTests(EndpointProductLine line, const QString& prefix);
  static void resetForTests();
};

}  // namespace brelo::avbp
