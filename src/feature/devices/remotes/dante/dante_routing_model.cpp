#include "feature/devices/remotes/dante/dante_routing_model.h"

#include <algorithm>

#include <QSet>

namespace brelo::remotes::dante {

namespace {
bool hasRoutableChannel(const DanteDiscoveredDevice& d) {
  return std::any_of(d.channels.begin(), d.channels.end(),
                     [](const DanteChannel& c) { return c.id.value_or(0) > 0 && !c.name.isEmpty(); });
}
}  // namespace

QList<DanteTxEndpoint> DanteRoutingModel::txEndpoints() const {
  QList<std::pair<QString, DanteTxEndpoint>> keyed;
  for (const auto& d : m_devices)
    for (const auto& c : d.channels)
      if (!c.name.isEmpty())
        keyed.push_back({(d.name + QStringLiteral(" / ") + c.name).toLower(), DanteTxEndpoint{d.name, c.name}});
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<DanteTxEndpoint> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

QList<DanteRxEndpoint> DanteRoutingModel::rxEndpoints() const {
  QList<DanteRxEndpoint> out;
  for (const auto& d : m_devices) {
    if (!d.hasIp()) continue;
    for (const auto& c : d.channels)
      if (c.id.value_or(0) > 0 && !c.name.isEmpty()) out.push_back(DanteRxEndpoint{d, *c.id, c.name});
  }
  return out;
}

QList<DanteDiscoveredDevice> DanteRoutingModel::devicesMissingRxChannels() const {
  QList<DanteDiscoveredDevice> out;
  for (const auto& d : m_devices)
    if (d.hasIp() && !hasRoutableChannel(d)) out.push_back(d);
  return out;
}

std::optional<QString> DanteRoutingModel::sampleRateMismatchWarning(const QList<DanteDiscoveredDevice>& devices,
                                                                    const DanteRxEndpoint& rx,
                                                                    const DanteTxEndpoint& tx) {
  std::optional<qint64> rxRate;
  for (const auto& c : rx.device.channels) {
    if ((c.id && *c.id == rx.channelId) || c.name == rx.channelName) {
      if (c.sampleRate) {
        rxRate = c.sampleRate;
        break;
      }
    }
  }
  std::optional<qint64> txRate;
  for (const auto& d : devices) {
    if (d.name != tx.deviceName) continue;
    for (const auto& c : d.channels)
      if (c.name == tx.channelName) {
        txRate = c.sampleRate;
        break;
      }
    break;
  }
  if (rxRate && txRate && *rxRate != *txRate)
    return QStringLiteral("Sample rate mismatch: RX %1 Hz vs TX %2 Hz").arg(*rxRate).arg(*txRate);
  return std::nullopt;
}

QString DanteRouteDiff::summary() const {
  return QStringLiteral("+%1 / \u2212%2 / ~%3 / =%4").arg(added).arg(removed).arg(changed).arg(same);
}

DanteRouteMap DanteRouteDiff::mapFromSubscriptions(const DanteSubscriptionMap& subscriptions) {
  DanteRouteMap out;
  for (auto it = subscriptions.begin(); it != subscriptions.end(); ++it)
    if (!it->rxDevice.isEmpty() && it->rxChannelId >= 1) out.insert(it.key(), DanteRouteEntry::fromSubscription(*it));
  return out;
}

DanteRouteDiff DanteRouteDiff::compare(const DanteRouteMap& baseline, const DanteRouteMap& current) {
  // QMap keeps its keys in code-unit order, so walking both side by side
  // gives the sorted union.
  DanteRouteDiff diff;
  auto b = baseline.begin();
  auto c = current.begin();
  while (b != baseline.end() || c != current.end()) {
    DanteRouteDiffRow row;
    if (c != current.end() && (b == baseline.end() || c.key() < b.key())) {
      row = {c.key(), DanteRouteDiffKind::added, std::nullopt, *c};
      ++diff.added;
      ++c;
    } else if (b != baseline.end() && (c == current.end() || b.key() < c.key())) {
      row = {b.key(), DanteRouteDiffKind::removed, *b, std::nullopt};
      ++diff.removed;
      ++b;
    } else {
      const bool same = b->txDevice == c->txDevice && b->txChannel == c->txChannel;
      row = {b.key(), same ? DanteRouteDiffKind::same : DanteRouteDiffKind::changed, *b, *c};
      ++(same ? diff.same : diff.changed);
      ++b;
      ++c;
    }
    diff.rows.push_back(std::move(row));
  }
  return diff;
}

}  // namespace brelo::remotes::dante
