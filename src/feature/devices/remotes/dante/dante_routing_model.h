#pragma once
// The routing page's view of the device list: the receive channels that can
// be routed, the transmit channels that can feed them, and the comparison of
// two sets of routes (a snapshot against the current grid).
#include <optional>

#include <QList>
#include <QMap>
#include <QString>

#include "feature/devices/remotes/dante/dante_models.h"

namespace brelo::remotes::dante {

struct DanteTxEndpoint {
  QString deviceName;
  QString channelName;
  QString key() const { return deviceName + QLatin1Char('|') + channelName; }
  bool operator==(const DanteTxEndpoint&) const = default;
};

struct DanteRxEndpoint {
  DanteDiscoveredDevice device;
  qint64 channelId = 0;
  QString channelName;
  QString key() const { return danteRouteKey(device.name, channelId); }
  QString title() const { return device.name + QStringLiteral(" \u00b7 ") + channelName; }
};

class DanteRoutingModel {
 public:
  explicit DanteRoutingModel(QList<DanteDiscoveredDevice> devices) : m_devices(std::move(devices)) {}
  const QList<DanteDiscoveredDevice>& devices() const { return m_devices; }

  // Every named channel of every device, with or without an address, sorted
  // by the lower-cased "device / channel" text.
  QList<DanteTxEndpoint> txEndpoints() const;
  // Channels with an id above 0 and a name, of devices with an address, in
  // device order then channel order.
  QList<DanteRxEndpoint> rxEndpoints() const;
  // Devices with an address but no routable channel.
  QList<DanteDiscoveredDevice> devicesMissingRxChannels() const;

  static std::optional<QString> sampleRateMismatchWarning(const QList<DanteDiscoveredDevice>& devices,
                                                          const DanteRxEndpoint& rx, const DanteTxEndpoint& tx);

 private:
  QList<DanteDiscoveredDevice> m_devices;
};

enum class DanteRouteDiffKind { added, removed, changed, same };

struct DanteRouteDiffRow {
  QString key;
  DanteRouteDiffKind kind = DanteRouteDiffKind::same;
  std::optional<DanteRouteEntry> baseline;
  std::optional<DanteRouteEntry> current;
};

using DanteRouteMap = QMap<QString, DanteRouteEntry>;

struct DanteRouteDiff {
  QList<DanteRouteDiffRow> rows;
  int added = 0;
  int removed = 0;
  int changed = 0;
  int same = 0;

  // "+a / −r / ~c / =s"
  QString summary() const;
  static DanteRouteMap mapFromSubscriptions(const DanteSubscriptionMap& subscriptions);
  static DanteRouteDiff compare(const DanteRouteMap& baseline, const DanteRouteMap& current);
};

}  // namespace brelo::remotes::dante
