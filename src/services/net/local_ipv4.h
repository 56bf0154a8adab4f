#pragma once
// The PC's IPv4 addresses, ranked (wireless, then wired, then the rest;
// virtual adapters never), and the one on a given /24 or link-local prefix:
// discovery and provisioning traffic must leave from the right network.
#include <functional>
#include <optional>

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo {

struct LocalIpv4Nic {
  QString name;
  QString ip;
  bool operator==(const LocalIpv4Nic&) const = default;
};

// An interface candidate inside the choices: address and interface name.
struct Ipv4Candidate {
  QString ip;
  QString name;
};

// What the platform reports: one interface with its IPv4 addresses
// (loopback addresses already left out).
struct PlatformIpv4Interface {
  QString name;
  QStringList ipv4;
};

// One interface as the operating system lists it, before any choice.
struct NetworkInterfaceSnapshot {
  QString name;
  QNetworkInterface::InterfaceFlags flags;
  QList<QHostAddress> addresses;
};

// The interfaces worth offering: up and running and not loopback, each with
// its IPv4 addresses (loopback ones left out, link-local ones only when
// asked for). An address on an interface that is down reaches nobody.
QList<PlatformIpv4Interface> usableIpv4Interfaces(const QList<NetworkInterfaceSnapshot>& all, bool includeLinkLocal);

// The platform seam. The interface query answers absent when it fails (what
// it returned before failing may come as a partial list); the Wi-Fi query
// answers absent where the platform has no such service (Linux).
class LocalIpv4Platform {
 public:
  using InterfaceQuery = std::function<std::optional<QList<PlatformIpv4Interface>>(bool includeLinkLocal)>;
  using WifiQuery = std::function<std::optional<QString>()>;
  static void setInterfaceQuery(InterfaceQuery query);
  static void setWifiQuery(WifiQuery query);
  static void reset();  // back to the real platform

  static std::optional<QList<PlatformIpv4Interface>> interfaces(bool includeLinkLocal);
  static std::optional<QString> wifiIpv4();
};

inline constexpr char kLinkLocalPrefix[] = "169.254.";
inline constexpr char kFactorySubnetPrefix[] = "192.168.0.";

// True when the lower-cased name holds one of the virtual-adapter words.
bool isVirtualAdapterName(const QString& name);
int physicalNetworkInterfaceRank(const QString& name);
std::optional<QString> pickPreferredLocalIpv4(const QList<Ipv4Candidate>& candidates);
std::optional<QString> ipv4Slash24Prefix(const QString& ip);

QCoro::Task<QList<LocalIpv4Nic>> listLocalIpv4Nics();
// The same list at once; link-local addresses only when asked for.
QList<LocalIpv4Nic> localIpv4NicsNow(bool includeLinkLocal);
QCoro::Task<std::optional<QString>> localIpv4OnPrefix(QString prefix);
QCoro::Task<QString> resolveVi794ScanBindPrefix();

struct Vi794ClientBind {
  std::optional<QString> bindLocalIp;
  QString factorySubnetPrefix;
};
QCoro::Task<Vi794ClientBind> resolveVi794ClientBind(std::optional<QString> preferredIp);

}  // namespace brelo
