#include "feature/devices/remotes/dante/dante_route_applier.h"

#include <QHash>
#include <QSet>

#include "feature/devices/remotes/remote_error_text.h"

namespace brelo::remotes::dante {

int DanteRouteApplyResult::okCount() const {
  int n = 0;
  for (const auto& i : items) n += i.ok ? 1 : 0;
  return n;
}

int DanteRouteApplyResult::failCount() const { return static_cast<int>(items.size()) - okCount(); }

DanteSubscriptionMap DanteRouteApplyResult::toSubscriptionMap() const {
  DanteSubscriptionMap map;
  for (const auto& i : items)
    if (i.ok)
      map.insert(i.entry.key(), DanteSubscription{i.entry.rxDevice, i.entry.rxChannelId, i.entry.txDevice,
                                                  i.entry.txChannel, i.confidence});
  return map;
}

QString DanteRouteApplier::formatDebug(const std::optional<DanteArcExchangeResult>& write,
                                       const std::optional<DanteArcExchangeResult>& query) {
  QStringList lines;
  if (write) lines << QStringLiteral("write[%1]: %2").arg(danteFramingName(write->framing), write->debugHex());
  if (query) lines << QStringLiteral("query[%1]: %2").arg(danteFramingName(query->framing), query->debugHex());
  return lines.join(QLatin1Char('\n'));
}

QCoro::Task<DanteRouteApplyResult> DanteRouteApplier::applyRoutes(QList<DanteRouteEntry> routes,
                                                                  DanteIsCancelled isCancelled,
                                                                  DanteOnProgress onProgress) {
  QList<DanteRouteEntry> valid;
  for (auto& r : routes)
    if (r.isValid()) valid.push_back(std::move(r));
  DanteRouteApplyResult result = co_await run(std::move(valid), false, std::move(isCancelled), std::move(onProgress));
  co_return result;
}

QCoro::Task<DanteRouteApplyResult> DanteRouteApplier::clearRoutes(QList<DanteRouteEntry> routes,
                                                                  DanteIsCancelled isCancelled,
                                                                  DanteOnProgress onProgress) {
  QList<DanteRouteEntry> valid;
  for (auto& r : routes)
    if (!r.rxDevice.isEmpty() && r.rxChannelId > 0 && r.rxChannelId <= kDanteMaxChannelId) valid.push_back(std::move(r));
  DanteRouteApplyResult result = co_await run(std::move(valid), true, std::move(isCancelled), std::move(onProgress));
  co_return result;
}

QCoro::Task<DanteRouteApplyResult> DanteRouteApplier::run(QList<DanteRouteEntry> routes, bool clear,
                                                          DanteIsCancelled isCancelled, DanteOnProgress onProgress) {
  DanteRouteApplyResult result;
  QHash<QString, int> failures;
  QSet<QString> skipped;
  bool cancelled = false;
  const int total = static_cast<int>(routes.size());
  for (int i = 0; i < total; ++i) {
    const DanteRouteEntry entry = routes[i];
    if (onProgress) onProgress(i + 1, total, entry);
    if (!cancelled && isCancelled && isCancelled()) cancelled = true;
    if (cancelled) {
      result.items.push_back({entry, false, DanteSubConfidence::unknown, QString::fromLatin1(kDanteCancelledText), {}});
      continue;
    }
    if (skipped.contains(entry.rxDevice)) {
      result.items.push_back({entry, false, DanteSubConfidence::unknown,
                              QStringLiteral("Skipped: %1 hit %2 consecutive failures (device may be unreachable)")
                                  .arg(entry.rxDevice, QString::number(kDanteSkipAfterFailures)),
                              {}});
      continue;
    }
    DanteRouteApplyItemResult item = co_await one(entry, clear);
    if (item.ok) {
      failures[entry.rxDevice] = 0;
    } else if (++failures[entry.rxDevice] >= kDanteSkipAfterFailures) {
      skipped.insert(entry.rxDevice);
    }
    result.items.push_back(std::move(item));
  }
  co_return result;
}

QCoro::Task<DanteRouteApplyItemResult> DanteRouteApplier::one(DanteRouteEntry entry, bool clear) {
  DanteRouteApplyItemResult item{entry, false, DanteSubConfidence::unknown, {}, {}};
  const std::optional<QString> ip = m_resolveIp ? m_resolveIp(entry.rxDevice) : std::nullopt;
  if (!ip || ip->isEmpty()) {
    item.error = QStringLiteral("No IP for RX ") + entry.rxDevice;
    co_return item;
  }
  const QHostAddress address(ip->trimmed());
  if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol) {
    item.error = QStringLiteral("Invalid IP for RX %1: %2").arg(entry.rxDevice, *ip);
    co_return item;
  }
  if (!m_client) {
    item.error = QString::fromLatin1(kDanteClientClosedText);
    co_return item;
  }
  std::optional<DanteProtocolVersion> own = m_versionFor ? m_versionFor(entry.rxDevice) : std::nullopt;
  const DanteProtocolVersion version = own.value_or(m_version);
  // Errors of the write are the route's failure; the status query after it
  // only grades the answer.
  std::optional<DanteArcExchangeResult> write;
  std::exception_ptr failure;
  try {
    if (clear) {
      auto pending = m_client->clearSubscription(entry.rxChannelId, address, version);
      write = co_await std::move(pending);
    } else {
      auto pending = m_client->makeSubscription(entry.rxChannelId, address, entry.txChannel, entry.txDevice, version);
      write = co_await std::move(pending);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      item.error = QString::fromUtf8(e.what());
    }
    co_return item;
  }
  std::optional<DanteArcExchangeResult> query;
  if (m_client) {
    try {
      auto pending = m_client->queryRxStatus(address);
      query = co_await std::move(pending);
    } catch (...) {
      query.reset();
    }
  }
  if (clear) {
    const std::optional<QString> oldChannel =
        entry.txChannel.isEmpty() ? std::nullopt : std::optional<QString>(entry.txChannel);
    const std::optional<QString> oldDevice =
        entry.txDevice.isEmpty() ? std::nullopt : std::optional<QString>(entry.txDevice);
    item.confidence = DanteSubscriptionClient::confidenceForClear(oldChannel, oldDevice, query, *write);
  } else {
    item.confidence = DanteSubscriptionClient::confidenceForMake(query, entry.txChannel, entry.txDevice, *write);
  }
  item.ok = true;
  item.debug = formatDebug(write, query);
  co_return item;
}

}  // namespace brelo::remotes::dante
