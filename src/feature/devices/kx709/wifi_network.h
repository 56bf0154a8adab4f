#pragma once
// The computer's current Wi-Fi subnet mask and gateway, which the unit edit
// form offers for a static address. Behind a small interface: on Linux the
// kernel routing table and the interface list; tests set their own source.
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

namespace brelo::kx709 {

struct WifiNetwork {
  QString subnetMask;
  QString gateway;
  bool operator==(const WifiNetwork&) const = default;
};

class WifiNetworkSource {
 public:
  using Query = std::function<std::optional<WifiNetwork>()>;
  // The current values, or none when no wireless interface has a default route.
  static std::optional<WifiNetwork> current();
  static void setQuery(Query query);  // tests
  static void reset();                // back to the platform
};

// The default gateway of the first of `interfaces` that has one in a
// /proc/net/route text (addresses there are little-endian hexadecimal).
std::optional<std::pair<QString, QString>> defaultGatewayOf(const QString& procNetRoute, const QStringList& interfaces);

}  // namespace brelo::kx709
