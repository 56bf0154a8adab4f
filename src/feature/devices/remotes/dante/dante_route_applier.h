#pragma once
// Applies or clears a list of routes one after another through the routing
// client: progress before each route, cancellation between routes, and the
// rest of a receiving device skipped after three failures on it in a row.
#include <functional>
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/dante/dante_models.h"
#include "feature/devices/remotes/dante/dante_subscription_client.h"

namespace brelo::remotes::dante {

inline constexpr int kDanteSkipAfterFailures = 3;
inline constexpr const char* kDanteCancelledText = "Cancelled";

struct DanteRouteApplyItemResult {
  DanteRouteEntry entry;
  bool ok = false;  // sent without an error; says nothing of the device's answer
  DanteSubConfidence confidence = DanteSubConfidence::unknown;
  std::optional<QString> error;
  std::optional<QString> debug;
};

struct DanteRouteApplyResult {
  QList<DanteRouteApplyItemResult> items;
  int okCount() const;
  int failCount() const;
  DanteSubscriptionMap toSubscriptionMap() const;
};

using DanteResolveIp = std::function<std::optional<QString>(const QString& deviceName)>;
// The dialect for one receiving device; none keeps the run's own.
using DanteResolveVersion = std::function<std::optional<DanteProtocolVersion>(const QString& deviceName)>;
using DanteIsCancelled = std::function<bool()>;
using DanteOnProgress = std::function<void(int position, int total, const DanteRouteEntry& entry)>;

class DanteRouteApplier {
 public:
  DanteRouteApplier(DanteSubscriptionClient* client, DanteResolveIp resolveIp, DanteProtocolVersion version,
                    DanteResolveVersion versionFor = {})
      : m_client(client), m_resolveIp(std::move(resolveIp)), m_version(version), m_versionFor(std::move(versionFor)) {}

  QCoro::Task<DanteRouteApplyResult> applyRoutes(QList<DanteRouteEntry> routes, DanteIsCancelled isCancelled = {},
                                                 DanteOnProgress onProgress = {});
  QCoro::Task<DanteRouteApplyResult> clearRoutes(QList<DanteRouteEntry> routes, DanteIsCancelled isCancelled = {},
                                                 DanteOnProgress onProgress = {});

  // "write[<framing>]: <hex>" and, with a query, "query[<framing>]: <hex>", one per line.
  static QString formatDebug(const std::optional<DanteArcExchangeResult>& write,
                             const std::optional<DanteArcExchangeResult>& query);

 private:
  QCoro::Task<DanteRouteApplyResult> run(QList<DanteRouteEntry> routes, bool clear, DanteIsCancelled isCancelled,
                                         DanteOnProgress onProgress);
  QCoro::Task<DanteRouteApplyItemResult> one(DanteRouteEntry entry, bool clear);

  QPointer<DanteSubscriptionClient> m_client;
  DanteResolveIp m_resolveIp;
  DanteProtocolVersion m_version;
  DanteResolveVersion m_versionFor;
};

}  // namespace brelo::remotes::dante
