#pragma once
// The values the Dante controller passes around: devices and their announced
// channels, the subscription of one receive channel with how sure we are of
// it, route entries (the unit of sheets, presets and bulk runs), presets, and
// the routing-control dialects and framings. All plain values.
//
// A receive channel is identified everywhere by its route key: the receiving
// device's name, "|" and the channel number ("Stage-Box|3"). Name sorts
// compare UTF-16 code units (QString's operator<), never the locale.
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::remotes::dante {

// A route sheet or stored value that cannot be read; `what()` is the user's text.
class DanteFormatError : public std::runtime_error {
 public:
  explicit DanteFormatError(const QString& message)
      : std::runtime_error(message.toStdString()), message(message) {}
  QString message;
};

inline constexpr qint64 kDanteMaxChannelId = 65535;

QString danteRouteKey(const QString& rxDevice, qint64 channelId);

// Current time in UTC, ISO-8601 with milliseconds ("2025-03-01T14:05:09.120Z").
QString danteUtcNow();

struct DanteChannel {
  QString name;
  std::optional<qint64> id;
  std::optional<qint64> sampleRate;

  Json toJson() const;
  bool operator==(const DanteChannel&) const = default;
};

struct DanteDiscoveredDevice {
  QString name;
  std::optional<QString> ip;
  std::optional<int> arcPort;  // as announced; the routing client always uses 4440
  std::optional<QString> routerVers;
  std::optional<QString> manufacturer;
  std::optional<QString> model;
  bool manual = false;
  QList<DanteChannel> channels;  // ascending id, an absent id as 0

  bool hasIp() const { return ip && !ip->isEmpty(); }
  // {"name", "ip"} with "" for no address.
  Json toManualJson() const;
  static DanteDiscoveredDevice fromManualJson(const Json& j);
  bool operator==(const DanteDiscoveredDevice&) const = default;
};

// Ascending channel number, an absent number as 0; stable.
void sortDanteChannels(QList<DanteChannel>& channels);

enum class DanteSubConfidence { unknown, sent, replied, verified, mismatch };
QString danteConfidenceName(DanteSubConfidence c);
// Exact name; anything else is unknown.
DanteSubConfidence danteConfidenceFromName(const QString& name);

struct DanteSubscription {
  QString rxDevice;
  qint64 rxChannelId = 0;
  QString txDevice;
  QString txChannel;
  DanteSubConfidence confidence = DanteSubConfidence::unknown;

  QString key() const { return danteRouteKey(rxDevice, rxChannelId); }
  QString label() const { return txDevice + QStringLiteral(" / ") + txChannel; }
  DanteSubscription copyWith(DanteSubConfidence c) const {
    DanteSubscription s = *this;
    s.confidence = c;
    return s;
  }
  Json toJson() const;
  // Fails (DanteFormatError) on a field of the wrong JSON type.
  static DanteSubscription fromJson(const Json& j);
  bool operator==(const DanteSubscription&) const = default;
};

// Route key to subscription.
using DanteSubscriptionMap = QMap<QString, DanteSubscription>;

struct DanteRouteEntry {
  QString rxDevice;
  qint64 rxChannelId = 0;
  QString txDevice;
  QString txChannel;
  std::optional<QString> rxChannelName;  // informational, never sent

  QString key() const { return danteRouteKey(rxDevice, rxChannelId); }
  QString label() const;
  // The wire carries the channel number in 16 bits, so a larger one is no route.
  bool isValid() const {
    return !rxDevice.isEmpty() && rxChannelId > 0 && rxChannelId <= kDanteMaxChannelId && !txDevice.isEmpty() &&
           !txChannel.isEmpty();
  }
  Json toJson() const;
  // Fails (DanteFormatError) on a field of the wrong JSON type.
  static DanteRouteEntry fromJson(const Json& j);
  static DanteRouteEntry fromSubscription(const DanteSubscription& s);
  bool operator==(const DanteRouteEntry&) const = default;
};

struct DanteRoutePreset {
  QString name;
  QList<DanteRouteEntry> routes;
  std::optional<QString> savedAt;
  std::optional<QString> notes;

  Json toJson() const;
  static DanteRoutePreset fromJson(const Json& j);
  bool operator==(const DanteRoutePreset&) const = default;
};

enum class DanteProtocolVersion { v4_4_1_3, v4_2_1_3 };
QString danteProtocolLabel(DanteProtocolVersion v);       // "4.4.1.3"
QByteArray danteProtocolCommandId(DanteProtocolVersion v);  // 0x34 0x10 / 0x30 0x10
// Exact label, else v4_4_1_3.
DanteProtocolVersion danteProtocolFromLabel(const QString& label);
std::optional<DanteProtocolVersion> danteProtocolFromRouterVers(const std::optional<QString>& routerVers);

enum class DanteArcFraming { wrap2830, legacy27ff };
QString danteFramingName(DanteArcFraming f);  // "wrap2830", "legacy27ff"

enum class DanteDiscoveryPhase { idle, starting, scanning, stopped, error };

}  // namespace brelo::remotes::dante
