#include "feature/devices/remotes/discovery/remote_discovered_host.h"

#include <algorithm>
#include <stdexcept>

#include <QHash>
#include <QTimeZone>

#include "common/async/async_serial.h"
#include "common/common_func.h"
#include "common/json.h"
#include "data/app_data.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo {

namespace {

std::optional<QString> trimmedNonEmpty(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

std::optional<QString> cacheTextField(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  if (!it->is_string()) throw std::runtime_error(std::string("cache entry: \"") + key + "\" is not a text");
  return jsonString(*it);
}

std::optional<int> cacheIntField(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  if (!it->is_number_integer()) throw std::runtime_error(std::string("cache entry: \"") + key + "\" is not an integer");
  return it->get<int>();
}

std::optional<QDateTime> cacheDateField(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_string()) return std::nullopt;
  const QString text = jsonString(*it).trimmed();
  if (text.isEmpty()) return std::nullopt;
  QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODate);
  if (!at.isValid()) return std::nullopt;
  return at.toUTC();
}

// Every remember of any model runs alone, so two searches never interleave
// their read-modify-write cycles.
AsyncSerial& writeChain() {
  static AsyncSerial chain;
  return chain;
}

}  // namespace

QString remoteDiscoverySourceText(RemoteDiscoverySource source) {
  const char* name = "";
  switch (source) {
    case RemoteDiscoverySource::saved: name = "saved"; break;
    case RemoteDiscoverySource::cached: name = "cached"; break;
    case RemoteDiscoverySource::ssdp: name = "ssdp"; break;
    case RemoteDiscoverySource::mdns: name = "mdns"; break;
    case RemoteDiscoverySource::mvtp: name = "mvtp"; break;
    case RemoteDiscoverySource::probed: name = "probed"; break;
  }
  return QStringLiteral("RemoteDiscoverySource.") + QLatin1String(name);
}

RemoteDiscoverySources joinSources(RemoteDiscoverySources first, const RemoteDiscoverySources& then) {
  for (RemoteDiscoverySource s : then)
    if (!first.contains(s)) first.append(s);
  return first;
}

bool remoteLooksLikeIpv4(const QString& text) { return isDottedQuad(text); }

RemoteDiscoveredHost RemoteDiscoveredHost::copyWith(std::optional<bool> newReachable, const Changes& changes) const {
  RemoteDiscoveredHost h = *this;
  h.reachable = newReachable;
  if (changes.port) h.port = changes.port;
  if (changes.name) h.name = changes.name;
  if (changes.model) h.model = changes.model;
  if (changes.serial) h.serial = changes.serial;
  if (changes.sources) h.sources = *changes.sources;
  return h;
}

QString RemoteDiscoveredHost::displayLabel() const {
  if (auto n = trimmedNonEmpty(name)) return *n;
  if (auto m = trimmedNonEmpty(model)) return *m;
  return ip;
}

QString RemoteDiscoveredHost::subtitle() const {
  using S = RemoteDiscoverySource;
  QStringList parts;
  parts << (port ? ip + QLatin1Char(':') + QString::number(*port) : ip);
  if (auto s = trimmedNonEmpty(serial)) parts << *s;
  if (model && !model->isEmpty() && model != name) parts << *model;
  if (isAlreadyAdded()) parts << QStringLiteral("in app as ") + *existingTag;
  const bool live = sources.contains(S::ssdp) || sources.contains(S::mdns) || sources.contains(S::mvtp) ||
                    sources.contains(S::probed);
  if (sources.contains(S::cached) && !live) parts << QStringLiteral("recent");
  if (reachable) parts << (*reachable ? QStringLiteral("reachable") : QStringLiteral("not responding"));
  return parts.join(QStringLiteral(" \u00b7 "));
}

RemoteDiscoveredHost RemoteDiscoveredHost::fromCacheJson(const Json& map, const QString& kxId) {
  RemoteDiscoveredHost h;
  h.kxId = kxId;
  h.ip = cacheTextField(map, "ip").value_or(QString());
  h.port = cacheIntField(map, "port");
  h.name = cacheTextField(map, "name");
  h.model = cacheTextField(map, "model");
  h.serial = cacheTextField(map, "serial");
  h.sources = {RemoteDiscoverySource::cached};
  h.lastSeen = cacheDateField(map, "lastSeen");
  return h;
}

Json RemoteDiscoveredHost::toCacheJson(const QDateTime& now) const {
  Json j = Json::object();
  j["ip"] = ip;
  if (port) j["port"] = *port;
  if (name) j["name"] = *name;
  if (model) j["model"] = *model;
  if (serial) j["serial"] = *serial;
  j["lastSeen"] = now.toUTC().toString(Qt::ISODateWithMs);
  return j;
}

QString RemoteDiscoveryCache::mergeKey(const QString& kxId, const RemoteDiscoveredHost& host) {
  if (kxId == QLatin1String(remote_discovery::kVi794)) {
    const QString serial = host.serial.value_or(QString()).trimmed();
    if (!serial.isEmpty()) return QStringLiteral("ch:") + Vi794Allocate::normalizeChannelId(serial);
  }
  return QStringLiteral("ip:") + host.ip;
}

QList<RemoteDiscoveredHost> RemoteDiscoveryCache::parse(const QString& text, const QString& kxId,
                                                       const QDateTime& now) {
  if (text.trimmed().isEmpty()) return {};
  Json list;
  try {
    list = jsonParseStrict(text.toStdString());
  } catch (const std::exception&) {
    return {};
  }
  if (!list.is_array()) return {};
  const QDateTime oldest = now.toUTC().addSecs(-remote_discovery::kCacheMaxAgeSeconds);
  QList<RemoteDiscoveredHost> out;
  try {
    for (const Json& entry : list) {
      if (!entry.is_object()) continue;
      const RemoteDiscoveredHost h = RemoteDiscoveredHost::fromCacheJson(entry, kxId);
      if (!remoteLooksLikeIpv4(h.ip)) continue;
      if (h.lastSeen && *h.lastSeen < oldest) continue;
      out.append(h);
    }
  } catch (const std::exception&) {
    // A field of the wrong type means the entry was not written by us: the
    // whole text is not trusted. The next search refills the cache.
    return {};
  }
  return out;
}

QString RemoteDiscoveryCache::merged(const QString& stored, const QString& kxId,
                                     const QList<RemoteDiscoveredHost>& hosts, const QStringList& dropIps,
                                     const QDateTime& now) {
  QList<RemoteDiscoveredHost> table = parse(stored, kxId, now);
  QHash<QString, qsizetype> index;
  auto reindex = [&] {
    index.clear();
    for (qsizetype i = 0; i < table.size(); ++i) index.insert(mergeKey(kxId, table[i]), i);
  };
  // Entries under one key collapse to the last (as a keyed table would).
  {
    QList<RemoteDiscoveredHost> unique;
    QHash<QString, qsizetype> at;
    for (const RemoteDiscoveredHost& h : table) {
      const QString key = mergeKey(kxId, h);
      if (at.contains(key)) unique[at.value(key)] = h;
      else {
        at.insert(key, unique.size());
        unique.append(h);
      }
    }
    table = unique;
  }
  if (!dropIps.isEmpty())
    table.erase(std::remove_if(table.begin(), table.end(),
                               [&](const RemoteDiscoveredHost& h) { return dropIps.contains(h.ip); }),
                table.end());
  reindex();
  for (const RemoteDiscoveredHost& in : hosts) {
    if (!remoteLooksLikeIpv4(in.ip)) continue;
    const QString key = mergeKey(kxId, in);
    RemoteDiscoveredHost h;
    h.kxId = kxId;
    h.ip = in.ip;
    const RemoteDiscoveredHost* old = index.contains(key) ? &table[index.value(key)] : nullptr;
    h.port = in.port ? in.port : (old ? old->port : std::nullopt);
    h.name = in.name ? in.name : (old ? old->name : std::nullopt);
    h.model = in.model ? in.model : (old ? old->model : std::nullopt);
    h.serial = in.serial ? in.serial : (old ? old->serial : std::nullopt);
    h.sources = {RemoteDiscoverySource::cached};
    if (old) table[index.value(key)] = h;
    else {
      index.insert(key, table.size());
      table.append(h);
    }
  }
  std::stable_sort(table.begin(), table.end(), [](const RemoteDiscoveredHost& a, const RemoteDiscoveredHost& b) {
    const bool an = !a.name.value_or(QString()).isEmpty();
    const bool bn = !b.name.value_or(QString()).isEmpty();
    if (an != bn) return an;
    const int bySerial = QString::compare(a.serial.value_or(QString()), b.serial.value_or(QString()));
    if (bySerial != 0) return bySerial < 0;
    return QString::compare(a.ip, b.ip) < 0;
  });
  if (table.size() > remote_discovery::kCacheLimit) table.resize(remote_discovery::kCacheLimit);
  Json out = Json::array();
  for (const RemoteDiscoveredHost& h : table) out.push_back(h.toCacheJson(now));
  return jsonEncode(out);
}

QCoro::Task<QList<RemoteDiscoveredHost>> RemoteDiscoveryCache::load(QString kxId) {
  const QString key = AppDataKeys::remoteDiscoveryCacheKey(kxId);
  const std::optional<QString> text = co_await AppData::get(key);
  co_return parse(text.value_or(QString()), kxId, QDateTime::currentDateTimeUtc());
}

QCoro::Task<void> RemoteDiscoveryCache::remember(QString kxId, QList<RemoteDiscoveredHost> hosts, QStringList dropIps) {
  AsyncSerial& chain = writeChain();
  co_await chain.acquire();
  AsyncSerialGuard turn(chain);
  const QString key = AppDataKeys::remoteDiscoveryCacheKey(kxId);
  const std::optional<QString> stored = co_await AppData::get(key);
  const QString text = merged(stored.value_or(QString()), kxId, hosts, dropIps, QDateTime::currentDateTimeUtc());
  co_await AppData::set(key, text);
}

}  // namespace brelo
