#include "feature/devices/remotes/dante/device.h"

#include "common/async/start_detached.h"

namespace brelo::remotes::dante {

Device::Device(mdns::MdnsBrowserFactory browsers)
    : NoLoginDriver(QStringLiteral("-15")),
      m_discovery(new DanteDiscovery(browsers ? std::move(browsers) : mdns::platformBrowserFactory(), this)),
      m_client(new DanteSubscriptionClient(this)) {}

Device::~Device() = default;

std::optional<QString> Device::resolveDeviceIp(const QString& name) const {
  if (!m_discovery) return std::nullopt;
  for (const auto& d : m_discovery->devices())
    if (d.name == name) return d.hasIp() ? d.ip : std::nullopt;
  return std::nullopt;
}

DanteProtocolVersion Device::versionFor(const QString& name) const {
  if (followRouterVersions && m_discovery)
    for (const auto& d : m_discovery->devices())
      if (d.name == name) return danteProtocolFromRouterVers(d.routerVers).value_or(protocolVersion);
  return protocolVersion;
}

DanteRouteApplier Device::routeApplier() {
  QPointer<Device> self(this);
  return DanteRouteApplier(
      m_client,
      [self](const QString& name) -> std::optional<QString> {
        return self ? self->resolveDeviceIp(name) : std::nullopt;
      },
      protocolVersion,
      [self](const QString& name) -> std::optional<DanteProtocolVersion> {
        if (!self || !self->followRouterVersions) return std::nullopt;
        return self->versionFor(name);
      });
}

QCoro::Task<DanteRouteApplyResult> Device::applyRoutes(QList<DanteRouteEntry> routes, DanteIsCancelled isCancelled,
                                                       DanteOnProgress onProgress) {
  DanteRouteApplier applier = routeApplier();
  DanteRouteApplyResult r = co_await applier.applyRoutes(std::move(routes), std::move(isCancelled), std::move(onProgress));
  co_return r;
}

QCoro::Task<DanteRouteApplyResult> Device::applyPresetRoutes(DanteRoutePreset preset, DanteIsCancelled isCancelled,
                                                             DanteOnProgress onProgress) {
  DanteRouteApplier applier = routeApplier();
  DanteRouteApplyResult r =
      co_await applier.applyRoutes(std::move(preset.routes), std::move(isCancelled), std::move(onProgress));
  co_return r;
}

QCoro::Task<DanteRouteApplyResult> Device::clearRoutes(QList<DanteRouteEntry> routes, DanteIsCancelled isCancelled,
                                                       DanteOnProgress onProgress) {
  DanteRouteApplier applier = routeApplier();
  DanteRouteApplyResult r = co_await applier.clearRoutes(std::move(routes), std::move(isCancelled), std::move(onProgress));
  co_return r;
}

void Device::dispose() {
  if (m_discovery) m_discovery->dispose();
  if (m_client) startDetached(m_client->close(), QStringLiteral("Dante client close"));
}

}  // namespace brelo::remotes::dante
