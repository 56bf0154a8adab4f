#pragma once
// The Dante controller (model "-15"): a record without an address of its own
// that stands for the Dante network the application routes. It owns the
// discovery, the routing client and the dialect of bulk operations, and
// offers the route applier to the page and the MCP tools. Logging in sends
// nothing.
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/basic_driver.h"
#include "feature/devices/remotes/dante/dante_discovery.h"
#include "feature/devices/remotes/dante/dante_route_applier.h"
#include "feature/devices/remotes/dante/dante_subscription_client.h"

namespace brelo::remotes::dante {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteDante"};

class Device : public NoLoginDriver {
  Q_OBJECT
 public:
  // Without a factory the platform's mDNS browsers are used.
  explicit Device(mdns::MdnsBrowserFactory browsers = {});
  ~Device() override;

  DanteDiscovery* discovery() const { return m_discovery; }
  DanteSubscriptionClient* client() const { return m_client; }
  DanteProtocolVersion protocolVersion = DanteProtocolVersion::v4_4_1_3;
  // While set, a device whose announced router version maps to a dialect is
  // spoken to in that dialect (the page sets it until the user picks one).
  bool followRouterVersions = false;
  // The dialect of `name`'s router version when followed, else protocolVersion.
  DanteProtocolVersion versionFor(const QString& name) const;

  // The address of the discovery record of exactly that name, if non-empty.
  std::optional<QString> resolveDeviceIp(const QString& name) const;
  DanteRouteApplier routeApplier();
  QCoro::Task<DanteRouteApplyResult> applyRoutes(QList<DanteRouteEntry> routes, DanteIsCancelled isCancelled = {},
                                                 DanteOnProgress onProgress = {});
  QCoro::Task<DanteRouteApplyResult> applyPresetRoutes(DanteRoutePreset preset, DanteIsCancelled isCancelled = {},
                                                       DanteOnProgress onProgress = {});
  QCoro::Task<DanteRouteApplyResult> clearRoutes(QList<DanteRouteEntry> routes, DanteIsCancelled isCancelled = {},
                                                 DanteOnProgress onProgress = {});
  // Ends the discovery, then closes the client.
  void dispose();

 private:
  QPointer<DanteDiscovery> m_discovery;
  QPointer<DanteSubscriptionClient> m_client;
};

}  // namespace brelo::remotes::dante
