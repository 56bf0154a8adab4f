#pragma once
// One candidate of "Find on network": a plain value describing a device that
// answered a search, was remembered from an earlier one, or is a stored
// record; and the per-model cache of recently reachable hosts in the
// preferences, so the next search shows known devices at once.
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {

enum class RemoteDiscoverySource { saved, cached, ssdp, mdns, mvtp, probed };

// "RemoteDiscoverySource.ssdp", ...
QString remoteDiscoverySourceText(RemoteDiscoverySource source);

// Every way a host became known, in the order added, each once.
using RemoteDiscoverySources = QList<RemoteDiscoverySource>;
RemoteDiscoverySources joinSources(RemoteDiscoverySources first, const RemoteDiscoverySources& then);

// Four dot-separated decimal integers from 0 to 255.
bool remoteLooksLikeIpv4(const QString& text);

namespace remote_discovery {
inline constexpr char kRoku[] = "-10";
inline constexpr char kSamsung[] = "-11";
inline constexpr char kLg[] = "-12";
inline constexpr char kTcl[] = "-14";
inline constexpr char kGoogleTv[] = "-16";
inline constexpr char kAppleTv[] = "-17";
inline constexpr char kVi794[] = "-18";
inline constexpr char kSavedTag[] = "saved";
inline constexpr int kCacheLimit = 24;
inline constexpr qint64 kCacheMaxAgeSeconds = 30LL * 24 * 3600;
}  // namespace remote_discovery

struct RemoteDiscoveredHost {
  QString kxId;
  QString ip;
  std::optional<int> port;
  std::optional<QString> name, model, serial;
  // Display name of the stored record that is this host ("saved" when blank).
  std::optional<QString> existingTag;
  // The last probe's outcome; absent when not probed in this search.
  std::optional<bool> reachable;
  RemoteDiscoverySources sources;
  // Only on hosts read from the cache.
  std::optional<QDateTime> lastSeen;

  // Optional fields of copyWith: each given one replaces its field.
  struct Changes {
    std::optional<int> port = std::nullopt;
    std::optional<QString> name = std::nullopt;
    std::optional<QString> model = std::nullopt;
    std::optional<QString> serial = std::nullopt;
    std::optional<RemoteDiscoverySources> sources = std::nullopt;
  };
  // Keeps kxId, ip, existingTag and lastSeen; `reachable` always replaces.
  RemoteDiscoveredHost copyWith(std::optional<bool> reachable, const Changes& changes) const;
  RemoteDiscoveredHost copyWith(std::optional<bool> reachable) const { return copyWith(reachable, Changes{}); }

  QString displayLabel() const;
  bool isAlreadyAdded() const { return existingTag && !existingTag->isEmpty(); }
  QString subtitle() const;

  // Raises std::runtime_error when "ip", "port", "name", "model" or "serial"
  // holds a value of the wrong type.
  static RemoteDiscoveredHost fromCacheJson(const Json& map, const QString& kxId);
  // "lastSeen" is the time of writing (`now`), not the host's own.
  Json toCacheJson(const QDateTime& now) const;

  bool operator==(const RemoteDiscoveredHost&) const = default;
};

class RemoteDiscoveryCache {
 public:
  // The identity of a host within one model's lists: a decoder by its
  // channel, everything else by address.
  static QString mergeKey(const QString& kxId, const RemoteDiscoveredHost& host);
  static QCoro::Task<QList<RemoteDiscoveredHost>> load(QString kxId);
  // Merges `hosts` into the model's entry after dropping `dropIps`; runs
  // after every earlier remember of any model. Raises when the write fails.
  static QCoro::Task<void> remember(QString kxId, QList<RemoteDiscoveredHost> hosts, QStringList dropIps = {});

  // The pure halves of load and remember (the stored text in, hosts or text out).
  static QList<RemoteDiscoveredHost> parse(const QString& text, const QString& kxId, const QDateTime& now);
  static QString merged(const QString& stored, const QString& kxId, const QList<RemoteDiscoveredHost>& hosts,
                        const QStringList& dropIps, const QDateTime& now);
};

}  // namespace brelo
