#pragma once
// The user's choice of local bind address for discovery and provisioning
// traffic ("auto" or empty for an automatic choice), and the mvTp clients
// built from it.
#include <optional>

#include <QString>
#include <QCoroTask>

#include "services/mvtp/vi794_udp_client.h"

namespace brelo {

inline constexpr char kDiscoveryBindLocalIpKey[] = "discovery_bind_local_ip";

class DiscoveryBindPreference {
 public:
  // The saved address (trimmed), or absent for automatic.
  static QCoro::Task<std::optional<QString>> load();
  // Stores the trimmed address, or an empty text for absent.
  static QCoro::Task<> save(std::optional<QString> ip);
  // `network` only matters to tests, which point the client at loopback.
  static QCoro::Task<Vi794UdpClient> createVi794Client(Vi794Network network = {});
};

}  // namespace brelo
