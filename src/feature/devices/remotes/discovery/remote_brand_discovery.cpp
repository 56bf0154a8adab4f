#include "feature/devices/remotes/discovery/remote_brand_discovery.h"

#include <algorithm>
#include <stdexcept>

#include <QHash>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QUrl>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_data.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/roku/roku_device_info.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/mvtp/vi794_scan_parser.h"
#include "services/net/discovery_bind_preference.h"
#include "services/shared_http_service.h"

namespace brelo {

namespace rd = remote_discovery;
using Host = RemoteDiscoveredHost;
using S = RemoteDiscoverySource;

namespace {

constexpr char kSamsungReceiverTarget[] = "urn:samsung.com:device:RemoteControlReceiver:1";
constexpr char kLgSecondScreenTarget[] = "urn:lge-com:service:webos-second-screen:1";
constexpr char kDialTarget[] = "urn:dial-multiscreen-org:service:dial:1";
constexpr char kAllTarget[] = "ssdp:all";
constexpr char kRokuTarget[] = "roku:ecp";
constexpr char kVi794DefaultModel[] = "KX-VI794TR";
constexpr int kVi794Port = 13003;
constexpr int kSamsungPort = 8001;
constexpr int kAndroidTvRemotePort = 6466;
constexpr int kAdbPort = 5555;
constexpr int kTclPort = 6553;

RemoteBrandDiscovery::Factory& discoveryFactory() {
  static RemoteBrandDiscovery::Factory f;
  return f;
}

bool is(const QString& kxId, const char* id) { return kxId == QLatin1String(id); }

RemoteDiscoverySources withSource(RemoteDiscoverySources sources, S s) {
  if (!sources.contains(s)) sources.append(s);
  return sources;
}

template <typename V>
std::optional<V> firstOf(const std::optional<V>& a, const std::optional<V>& b) {
  return a ? a : b;
}

// The merge of the SSDP, TCL and Apple TV sweeps: the incoming fields first,
// the stored existing tag first, sources joined with the stored ones first.
Host mergedByAddress(const QString& kxId, const Host& stored, const Host& in) {
  Host h;
  h.kxId = kxId;
  h.ip = stored.ip;
  h.port = firstOf(in.port, stored.port);
  h.name = firstOf(in.name, stored.name);
  h.model = firstOf(in.model, stored.model);
  h.serial = firstOf(in.serial, stored.serial);
  h.existingTag = firstOf(stored.existingTag, in.existingTag);
  h.reachable = firstOf(in.reachable, stored.reachable);
  h.sources = joinSources(stored.sources, in.sources);
  return h;
}

// A table keyed by address that keeps first-insertion order.
class HostTable {
 public:
  void put(const QString& key, const Host& h) {
    if (!m_index.contains(key)) {
      m_index.insert(key, m_hosts.size());
      m_hosts.append(h);
    } else {
      m_hosts[m_index.value(key)] = h;
    }
  }
  const Host* find(const QString& key) const {
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_hosts[*it];
  }
  QList<Host> hosts() const { return m_hosts; }
  QStringList keys() const { return m_index.keys(); }

 private:
  QList<Host> m_hosts;
  QHash<QString, qsizetype> m_index;
};

std::shared_ptr<HostTable> tableByAddress(const QList<Host>& known) {
  auto table = std::make_shared<HostTable>();
  for (const Host& h : known) table->put(h.ip, h);
  return table;
}

// The tag of a saved record of the brand at this address, else the one the sweep already knows.
std::optional<QString> savedTagAt(const QList<DeviceItem>& stored, const HostTable& table, const QString& kxId,
                                  const QString& ip) {
  for (const DeviceItem& d : stored)
    if (d.kxId == kxId && d.ipaddr == ip) return d.tag.isEmpty() ? QString::fromLatin1(rd::kSavedTag) : d.tag;
  if (const Host* h = table.find(ip)) return h->existingTag;
  return std::nullopt;
}

void putMerged(HostTable& table, const QString& kxId, const Host& in, const RemoteBrandDiscovery::OnFound& onFound) {
  const Host* old = table.find(in.ip);
  const Host merged = old ? mergedByAddress(kxId, *old, in) : in;
  table.put(in.ip, merged);
  if (onFound) onFound(merged);
}

QStringList dropIpsOf(const QList<Host>& hosts) {
  QStringList out;
  for (const Host& h : hosts)
    if (h.reachable == false && h.sources.contains(S::probed)) out << h.ip;
  return out;
}

QList<Host> reachableOf(const QList<Host>& hosts) {
  QList<Host> out;
  for (const Host& h : hosts)
    if (h.reachable == true) out << h;
  return out;
}

std::optional<QString> samsungTextOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return jsonValueText(*it);
}

std::optional<QString> nonEmptyTrimmed(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

}  // namespace

RemoteBrandDiscovery::RemoteBrandDiscovery(RemoteDiscoveryOptions options)
    : m_options(std::move(options)), m_ssdp(m_options.ssdp) {}

bool RemoteBrandDiscovery::supportsFind(const QString& kxId) {
  static const QStringList ids = {rd::kRoku, rd::kSamsung, rd::kLg, rd::kTcl, rd::kGoogleTv, rd::kAppleTv, rd::kVi794};
  return ids.contains(kxId);
}

bool RemoteBrandDiscovery::supportsWakeOnLan(const QString& kxId) {
  return is(kxId, rd::kTcl) || is(kxId, rd::kGoogleTv);
}

QString RemoteBrandDiscovery::brandLabel(const QString& kxId) {
  static const QHash<QString, QString> labels = {
      {rd::kRoku, "Rokus"},          {rd::kSamsung, "Samsung TVs"}, {rd::kLg, "LG TVs"},
      {rd::kTcl, "TCL TVs"},         {rd::kGoogleTv, "Google TVs"}, {rd::kAppleTv, "Apple TVs"},
      {rd::kVi794, "KX-VI794TR units"},
  };
  return labels.value(kxId, QStringLiteral("devices"));
}

int RemoteBrandDiscovery::defaultPort(const QString& kxId) {
  static const QHash<QString, int> ports = {{rd::kRoku, 8060},  {rd::kSamsung, kSamsungPort}, {rd::kLg, 3001},
                                            {rd::kTcl, kTclPort}, {rd::kGoogleTv, kAndroidTvRemotePort},
                                            {rd::kAppleTv, 49152}, {rd::kVi794, kVi794Port}};
  return ports.value(kxId, 80);
}

int RemoteBrandDiscovery::controlPort(const QString& kxId, int replyPort) {
  if (is(kxId, rd::kRoku) || is(kxId, rd::kAppleTv)) return replyPort == 0 ? defaultPort(kxId) : replyPort;
  if (is(kxId, rd::kSamsung) || is(kxId, rd::kLg) || is(kxId, rd::kTcl) || is(kxId, rd::kGoogleTv))
    return defaultPort(kxId);
  return replyPort;
}

std::optional<QString> RemoteBrandDiscovery::decodeSamsungLabel(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  QString plus = trimmed;
  plus.replace(QLatin1Char('+'), QLatin1Char(' '));
  // Percent-decoding fails on a "%" not followed by two hex digits or on
  // bytes that are not UTF-8; the text is then shown as it came.
  const QByteArray raw = plus.toUtf8();
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') continue;
    if (i + 2 >= raw.size() || !isxdigit(static_cast<unsigned char>(raw[i + 1])) ||
        !isxdigit(static_cast<unsigned char>(raw[i + 2])))
      return trimmed;
  }
  const QByteArray decoded = QByteArray::fromPercentEncoding(raw);
  const QString out = QString::fromUtf8(decoded);
  if (out.toUtf8() != decoded) return trimmed;
  return out.trimmed();
}

QList<Host> RemoteBrandDiscovery::sorted(QList<Host> hosts) {
  auto rank = [](const Host& h) { return h.reachable == true ? 0 : (!h.reachable ? 1 : 2); };
  std::stable_sort(hosts.begin(), hosts.end(), [&](const Host& a, const Host& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    if (a.isAlreadyAdded() != b.isAlreadyAdded()) return !a.isAlreadyAdded();
    return QString::compare(a.displayLabel().toLower(), b.displayLabel().toLower()) < 0;
  });
  return hosts;
}

bool RemoteBrandDiscovery::acceptSsdp(const QString& kxId, const SsdpReply& reply) {
  const QString joined = QStringList{reply.server.value_or(QString()), reply.usn.value_or(QString()),
                                     reply.st.value_or(QString()), reply.location}
                             .join(QLatin1Char(' '))
                             .toLower();
  auto any = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return joined.contains(QLatin1String(w)); });
  };
  if (is(kxId, rd::kRoku)) return any({"roku"});
  if (is(kxId, rd::kSamsung)) return any({"samsung", "remotecontrolreceiver", "dial-multiscreen"});
  if (is(kxId, rd::kLg)) return any({"lge", "webos", "second-screen", "dial-multiscreen"});
  return true;
}

QStringList RemoteBrandDiscovery::ssdpTargets(const QString& kxId) {
  if (is(kxId, rd::kRoku)) return {kRokuTarget};
  if (is(kxId, rd::kSamsung)) return {kDialTarget, kSamsungReceiverTarget, kAllTarget};
  if (is(kxId, rd::kLg)) return {kLgSecondScreenTarget, kDialTarget, kAllTarget};
  return {kAllTarget};
}

void RemoteBrandDiscovery::setFactory(Factory factory) { discoveryFactory() = std::move(factory); }

std::unique_ptr<RemoteBrandDiscovery> RemoteBrandDiscovery::make() {
  return discoveryFactory() ? discoveryFactory()() : nullptr;
}

QList<DeviceItem> RemoteBrandDiscovery::records() const {
  return m_options.records ? m_options.records() : DeviceData::allDevices();
}

QString RemoteBrandDiscovery::decoderChannelOf(const DeviceItem& record) const {
  return m_options.decoderChannelOf ? m_options.decoderChannelOf(record) : QString();
}

// ---- seed and probe ----

QCoro::Task<QList<Host>> RemoteBrandDiscovery::seed(QString kxId) {
  const QList<Host> cached = co_await RemoteDiscoveryCache::load(kxId);
  HostTable table;
  for (const Host& h : cached) table.put(RemoteDiscoveryCache::mergeKey(kxId, h), h);
  for (const DeviceItem& record : records()) {
    if (record.kxId != kxId) continue;
    const QString ip = record.ipaddr.trimmed();
    if (ip.isEmpty() || !remoteLooksLikeIpv4(ip)) continue;
    const QString channel = is(kxId, rd::kVi794) ? decoderChannelOf(record).trimmed() : QString();
    Host probe;
    probe.ip = ip;
    if (!channel.isEmpty()) probe.serial = channel;
    const QString key = RemoteDiscoveryCache::mergeKey(kxId, probe);
    const Host* old = table.find(key);
    Host h;
    h.kxId = kxId;
    h.ip = ip;
    std::optional<int> atvPort = is(kxId, rd::kAppleTv) ? RemotePairStore::readAppleTvPort(record) : std::nullopt;
    h.port = atvPort ? atvPort : (old && old->port ? old->port : std::optional<int>(defaultPort(kxId)));
    h.name = old && old->name ? old->name : (record.tag.isEmpty() ? std::nullopt : std::optional<QString>(record.tag));
    h.model = old ? old->model : std::nullopt;
    h.serial = !channel.isEmpty() ? std::optional<QString>(channel) : (old ? old->serial : std::nullopt);
    h.existingTag = record.tag.isEmpty() ? QString::fromLatin1(rd::kSavedTag) : record.tag;
    RemoteDiscoverySources sources = old ? old->sources : RemoteDiscoverySources{};
    sources = withSource(sources, S::saved);
    if (old) sources = withSource(sources, S::cached);
    h.sources = sources;
    table.put(key, h);
  }
  co_return sorted(table.hosts());
}

QCoro::Task<QList<Host>> RemoteBrandDiscovery::probeKnown(QString kxId, QList<Host> hosts) {
  if (hosts.isEmpty()) co_return hosts;
  const RemoteBrandDiscovery* self = this;
  std::function<QCoro::Task<Host>(Host)> fn = [self, kxId](Host h) { return self->enrich(kxId, std::move(h)); };
  const QList<Host> probed = co_await remoteMapConcurrent<Host, Host>(hosts, fn);
  const QList<Host> reachable = reachableOf(probed);
  co_await RemoteDiscoveryCache::remember(kxId, reachable);
  co_return sorted(probed);
}

QCoro::Task<Host> RemoteBrandDiscovery::enrich(QString kxId, Host host) const {
  try {
    if (is(kxId, rd::kRoku)) co_return co_await probeRoku(host);
    if (is(kxId, rd::kSamsung)) co_return co_await probeSamsung(host);
    if (is(kxId, rd::kVi794)) co_return co_await probeVi794(host);
    if (is(kxId, rd::kLg) || is(kxId, rd::kTcl) || is(kxId, rd::kGoogleTv) || is(kxId, rd::kAppleTv))
      co_return co_await probeConnect(kxId, host);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("RemoteDiscovery: probe of %1 failed: %2").arg(host.ip, QString::fromUtf8(e.what())));
  }
  co_return host.copyWith(false);
}

QCoro::Task<bool> RemoteBrandDiscovery::tcpOpens(QString ip, int port, std::chrono::milliseconds timeout) const {
  const QHostAddress address(ip);
  if (address.isNull() || port <= 0 || port > 65535) co_return false;
  auto socket = std::make_unique<QTcpSocket>();
  QString error;
  const bool open = co_await net::connectWithin(socket.get(), address, static_cast<quint16>(port), timeout, &error);
  socket->abort();
  co_return open;
}

QCoro::Task<Host> RemoteBrandDiscovery::probeRoku(Host host) const {
  const int port = host.port.value_or(defaultPort(QString::fromLatin1(rd::kRoku)));
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(host.ip);
  url.setPort(port);
  url.setPath(QStringLiteral("/query/device-info"));
  HttpOptions options;
  options.receiveTimeout = m_options.httpTimeout;
  options.sendTimeout = m_options.httpTimeout;
  options.deadline = m_options.httpTimeout * 3;
  const QString target = url.toString();
  const HttpResponse answer = co_await SharedHttpService::get(target, options);
  if (answer.statusCode < 200 || answer.statusCode > 299) co_return host.copyWith(false);
  const RokuDeviceInfo info = parseRokuDeviceInfoXml(answer.text);
  co_return host.copyWith(true, {.name = info.name, .model = info.model, .serial = info.serial,
                                 .sources = withSource(host.sources, S::probed)});
}

QCoro::Task<Host> RemoteBrandDiscovery::probeSamsung(Host host) const {
  const QString target = QStringLiteral("http://%1:%2/api/v2/").arg(host.ip, QString::number(kSamsungPort));
  HttpOptions options;
  options.receiveTimeout = m_options.httpTimeout;
  options.sendTimeout = m_options.httpTimeout;
  options.deadline = m_options.httpTimeout * 3;
  const HttpResponse answer = co_await SharedHttpService::get(target, options);
  if (answer.statusCode < 200 || answer.statusCode > 299) co_return host.copyWith(false);
  Host::Changes changes;
  changes.port = kSamsungPort;
  changes.sources = withSource(host.sources, S::probed);
  Json body;
  try {
    body = jsonParseStrict(answer.text.toStdString());
    if (body.is_string()) body = jsonParseStrict(body.get<std::string>());
  } catch (const std::exception&) {
    body = nullptr;  // an unreadable body leaves the TV unnamed, not failed
  }
  if (body.is_object()) {
    const auto device = body.find("device");
    if (device != body.end() && device->is_object()) {
      std::optional<QString> name = samsungTextOf(*device, "name");
      if (!name) name = samsungTextOf(*device, "deviceName");
      std::optional<QString> model = samsungTextOf(*device, "modelName");
      if (!model) model = samsungTextOf(*device, "type");
      changes.name = decodeSamsungLabel(name);
      changes.model = decodeSamsungLabel(model);
    }
  }
  co_return host.copyWith(true, changes);
}

QCoro::Task<Host> RemoteBrandDiscovery::probeConnect(QString kxId, Host host) const {
  const auto& o = m_options;
  if (is(kxId, rd::kLg)) {
    const int port = host.port.value_or(defaultPort(kxId));
    if (!co_await tcpOpens(host.ip, port, o.connectTimeout)) co_return host.copyWith(false);
    co_return host.copyWith(true, {.port = port, .sources = withSource(host.sources, S::probed)});
  }
  bool open = false;
  int port = defaultPort(kxId);
  if (is(kxId, rd::kTcl)) {
    open = co_await tcpOpens(host.ip, host.port.value_or(kTclPort), o.connectTimeout);
    if (!open) open = co_await tcpOpens(host.ip, kAndroidTvRemotePort, o.shortConnectTimeout);
    if (!open) open = co_await tcpOpens(host.ip, kAdbPort, o.shortConnectTimeout);
    port = kTclPort;
  } else if (is(kxId, rd::kGoogleTv)) {
    open = co_await tcpOpens(host.ip, kAndroidTvRemotePort, o.shortConnectTimeout);
    if (!open) open = co_await tcpOpens(host.ip, kAdbPort, o.shortConnectTimeout);
    port = kAndroidTvRemotePort;
  } else {  // Apple TV
    port = host.port.value_or(defaultPort(kxId));
    open = co_await tcpOpens(host.ip, port, o.shortConnectTimeout);
  }
  co_return host.copyWith(open, {.port = port, .sources = withSource(host.sources, S::probed)});
}

QCoro::Task<Host> RemoteBrandDiscovery::probeVi794(Host host) const {
  const QList<Vi794ScanCandidate> candidates = co_await unicastVi794Scan(host.ip);
  for (const Vi794ScanCandidate& c : candidates) {
    if (!c.isDecoderChannel()) continue;
    Host::Changes changes;
    changes.name = firstOf(nonEmptyTrimmed(c.name), host.name);
    changes.model = firstOf(firstOf(nonEmptyTrimmed(c.model), host.model), std::optional<QString>(kVi794DefaultModel));
    changes.serial = c.channelId;
    changes.port = kVi794Port;
    changes.sources = withSource(withSource(host.sources, S::probed), S::mvtp);
    co_return host.copyWith(true, changes);
  }
  co_return host.copyWith(false, {.sources = withSource(host.sources, S::probed)});
}

QCoro::Task<QList<Vi794ScanCandidate>> RemoteBrandDiscovery::unicastVi794Scan(QString ip) const {
  if (!remoteLooksLikeIpv4(ip)) co_return QList<Vi794ScanCandidate>{};
  const QHostAddress to(ip);
  const QList<quint16> ports = m_options.vi794ScanPorts;
  const std::chrono::milliseconds wait = m_options.vi794ScanWait;
  auto socket = std::make_unique<QUdpSocket>();
  if (!socket->bind(QHostAddress::AnyIPv4, 0)) co_return QList<Vi794ScanCandidate>{};
  QList<Vi794ScanCandidate> collected;
  QUdpSocket* s = socket.get();
  QObject::connect(s, &QUdpSocket::readyRead, s, [s, &collected] {
    while (s->hasPendingDatagrams()) {
      const QNetworkDatagram d = s->receiveDatagram();
      const std::optional<Json> frame = MvtpCodec::tryDecode(d.data());
      if (!frame || !frame->is_object()) continue;  // not mvTp: ignored
      QHostAddress from = d.senderAddress();
      bool ok = false;
      const QHostAddress v4(from.toIPv4Address(&ok));
      collected.append(Vi794ScanParser::parsePayload(*frame, ok ? v4.toString() : from.toString()));
    }
  });
  const QByteArray command = MvtpCodec::encode(Vi794Allocate::buildScanCommand());
  for (quint16 port : ports) s->writeDatagram(command, to, port);  // a failed send is ignored
  co_await preciseSleep(wait);
  QObject::disconnect(s, nullptr, s, nullptr);
  s->close();
  co_return Vi794ScanParser::merge(collected);
}

// ---- sweeps ----

QCoro::Task<QList<Host>> RemoteBrandDiscovery::sweep(QString kxId, QList<Host> known, QStringList extraProbeIps,
                                                     OnFound onFound) {
  if (is(kxId, rd::kTcl)) co_return co_await sweepTcl(std::move(known), std::move(onFound));
  if (is(kxId, rd::kAppleTv)) co_return co_await sweepAppleTv(std::move(known), std::move(onFound));
  if (is(kxId, rd::kVi794)) co_return co_await sweepVi794(std::move(known), std::move(extraProbeIps), std::move(onFound));
  co_return co_await sweepSsdp(std::move(kxId), std::move(known), std::move(onFound));
}

QCoro::Task<QList<Host>> RemoteBrandDiscovery::sweepSsdp(QString kxId, QList<Host> known, OnFound onFound) {
  auto table = tableByAddress(known);
  const QString kx = kxId;
  RemoteSsdpClient::Accept accept = [kx](const SsdpReply& r) { return remoteLooksLikeIpv4(r.host) && acceptSsdp(kx, r); };
  const QStringList targets = ssdpTargets(kxId);
  const QList<SsdpReply> replies = co_await m_ssdp.search(accept, defaultPort(kxId), targets);
  const QStringList knownIps = table->keys();
  const QList<DeviceItem> stored = records();
  auto addedTag = [&](const QString& ip) { return savedTagAt(stored, *table, kx, ip); };
  QList<Host> finds;
  for (const SsdpReply& r : replies) {
    Host h;
    h.kxId = kxId;
    h.ip = r.host;
    h.port = controlPort(kxId, r.port);
    h.existingTag = addedTag(r.host);
    h.sources = {S::ssdp};
    finds << h;
  }
  const RemoteBrandDiscovery* self = this;
  std::function<QCoro::Task<bool>(Host)> fn = [self, kx, table, knownIps, onFound](Host h) -> QCoro::Task<bool> {
    const Host probed = co_await self->enrich(kx, h);
    if (!knownIps.contains(probed.ip) && probed.reachable != true && !probed.existingTag) co_return false;
    putMerged(*table, kx, probed, onFound);
    co_return true;
  };
  co_await remoteMapConcurrent<Host, bool>(finds, fn);
  const QList<Host> result = sorted(table->hosts());
  co_await RemoteDiscoveryCache::remember(kxId, reachableOf(result), dropIpsOf(result));
  co_return result;
}

QCoro::Task<QList<Host>> RemoteBrandDiscovery::sweepTcl(QList<Host> known, OnFound onFound) {
  const QString kx = QString::fromLatin1(rd::kTcl);
  auto table = tableByAddress(known);
  QList<TclDiscoveredTv> tvs;
  if (m_options.tclDiscovery) {
    std::unique_ptr<TclLanDiscovery> lan = m_options.tclDiscovery();
    if (lan) tvs = co_await lan->discover();
  }
  const QList<DeviceItem> stored = records();
  auto addedTag = [&](const QString& ip) { return savedTagAt(stored, *table, kx, ip); };
  QList<Host> toProbe;
  QStringList tvIps;
  for (const TclDiscoveredTv& tv : tvs) {
    Host h;
    h.kxId = kx;
    h.ip = tv.address;
    h.port = kTclPort;
    h.name = tv.name;
    h.serial = tv.macAddress;
    h.existingTag = addedTag(tv.address);
    h.sources = {S::ssdp};
    toProbe << h;
    tvIps << tv.address;
  }
  for (const Host& k : known) {
    if (tvIps.contains(k.ip)) continue;
    Host h = k;
    h.kxId = kx;
    h.port = k.port.value_or(kTclPort);
    if (!h.existingTag) h.existingTag = addedTag(k.ip);
    h.reachable.reset();
    h.lastSeen.reset();
    toProbe << h;
  }
  const RemoteBrandDiscovery* self = this;
  std::function<QCoro::Task<bool>(Host)> fn = [self, kx, table, onFound](Host h) -> QCoro::Task<bool> {
    const Host probed = co_await self->enrich(kx, h);
    putMerged(*table, kx, probed, onFound);
    co_return true;
  };
  co_await remoteMapConcurrent<Host, bool>(toProbe, fn);
  const QList<Host> result = sorted(table->hosts());
  co_await RemoteDiscoveryCache::remember(kx, reachableOf(result), dropIpsOf(result));
  co_return result;
}

QCoro::Task<QList<Host>> RemoteBrandDiscovery::sweepAppleTv(QList<Host> known, OnFound onFound) {
  const QString kx = QString::fromLatin1(rd::kAppleTv);
  auto table = tableByAddress(known);
  const QList<DeviceItem> stored = records();
  auto addedTag = [&](const QString& ip) { return savedTagAt(stored, *table, kx, ip); };
  if (m_options.appleTvDiscovery) {
    std::unique_ptr<AppleTvDiscovery> browser = m_options.appleTvDiscovery();
    if (browser) {
      QList<AppleTvDiscoveredDevice> devices;
      std::exception_ptr error;
      try {
        devices = co_await browser->browse(m_options.searchWindow);
      } catch (...) {
        error = std::current_exception();
      }
      co_await browser->dispose();
      if (error) std::rethrow_exception(error);
      for (const AppleTvDiscoveredDevice& d : devices) {
        Host h;
        h.kxId = kx;
        h.ip = d.host;
        h.port = d.port;
        h.name = d.name;
        h.existingTag = addedTag(d.host);
        h.reachable = true;
        h.sources = {S::mdns};
        putMerged(*table, kx, h, onFound);
      }
    }
  }
  const RemoteBrandDiscovery* self = this;
  std::function<QCoro::Task<Host>(Host)> fn = [self, kx](Host h) { return self->enrich(kx, std::move(h)); };
  const QList<Host> probed = co_await remoteMapConcurrent<Host, Host>(table->hosts(), fn);
  for (const Host& h : probed) table->put(h.ip, h);
  const QList<Host> result = sorted(table->hosts());
  co_await RemoteDiscoveryCache::remember(kx, reachableOf(result));
  co_return result;
}

QCoro::Task<QList<Host>> RemoteBrandDiscovery::sweepVi794(QList<Host> known, QStringList extraProbeIps,
                                                          OnFound onFound) {
  const QString kx = QString::fromLatin1(rd::kVi794);
  // The address of a decoder not yet given one (a parameter: tests give a loopback one).
  const QString factory = m_options.vi794Network.factoryAddress;
  auto table = std::make_shared<HostTable>();
  for (const Host& h : known) table->put(RemoteDiscoveryCache::mergeKey(kx, h), h);
  const QList<DeviceItem> stored = records();
  const RemoteBrandDiscovery* self = this;
  auto addedTagForChannel = [self, stored, table, kx](const QString& channel) -> std::optional<QString> {
    const QString c = Vi794Allocate::normalizeChannelId(channel);
    for (const DeviceItem& d : stored)
      if (d.kxId == kx && Vi794Allocate::normalizeChannelId(self->decoderChannelOf(d)) == c)
        return d.tag.isEmpty() ? QString::fromLatin1(rd::kSavedTag) : d.tag;
    if (const Host* h = table->find(QStringLiteral("ch:") + c)) return h->existingTag;
    return std::nullopt;
  };
  auto preferIp = [factory](const QString& incoming, const QString& old) {
    if (!remoteLooksLikeIpv4(incoming)) return old;
    if (!remoteLooksLikeIpv4(old)) return incoming;
    if (incoming == factory && old != factory) return old;
    return incoming;
  };
  auto ingest = [=](const Vi794ScanCandidate& c, bool fromUnicast) {
    if (!c.isDecoderChannel()) return;
    const QString channel = Vi794Allocate::normalizeChannelId(c.channelId);
    if (channel.isEmpty()) return;
    QString ip = c.address.value_or(QString()).trimmed();
    if (!remoteLooksLikeIpv4(ip)) ip = factory;
    Host in;
    in.kxId = kx;
    in.ip = ip;
    in.port = kVi794Port;
    in.name = c.name;
    in.model = c.model ? c.model : std::optional<QString>(kVi794DefaultModel);
    in.serial = channel;
    in.existingTag = addedTagForChannel(channel);
    in.reachable = true;
    in.sources = fromUnicast ? RemoteDiscoverySources{S::mvtp, S::probed} : RemoteDiscoverySources{S::mvtp};
    const QString key = RemoteDiscoveryCache::mergeKey(kx, in);
    const Host* old = table->find(key);
    Host merged = in;
    if (old) {
      merged.ip = preferIp(in.ip, old->ip);
      merged.port = in.port ? in.port : (old->port ? old->port : std::optional<int>(kVi794Port));
      merged.name = firstOf(in.name, old->name);
      merged.model = firstOf(in.model, old->model);
      merged.serial = firstOf(in.serial, old->serial);
      merged.existingTag = firstOf(in.existingTag, old->existingTag);
      merged.reachable = firstOf(in.reachable, old->reachable);
      merged.sources = joinSources(old->sources, in.sources);
      merged.lastSeen.reset();
    }
    table->put(key, merged);
    if (onFound) onFound(merged);
  };
  {
    Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(m_options.vi794Network);
    const QList<Vi794ScanCandidate> found = co_await client.scan(m_options.searchWindow);
    for (const Vi794ScanCandidate& c : found) ingest(c, false);
  }
  QStringList addresses;
  auto add = [&addresses](const QString& ip) {
    if (remoteLooksLikeIpv4(ip) && !addresses.contains(ip)) addresses << ip;
  };
  add(factory);
  for (const Host& h : table->hosts()) add(h.ip);
  for (const Host& h : known) add(h.ip);
  for (const QString& e : extraProbeIps) add(e.trimmed());
  std::function<QCoro::Task<bool>(QString)> fn = [self, ingest](QString ip) -> QCoro::Task<bool> {
    const QList<Vi794ScanCandidate> answers = co_await self->unicastVi794Scan(ip);
    for (const Vi794ScanCandidate& c : answers) ingest(c, true);
    co_return true;
  };
  co_await remoteMapConcurrent<QString, bool>(addresses, fn);
  const QList<Host> result = sorted(table->hosts());
  co_await RemoteDiscoveryCache::remember(kx, reachableOf(result));
  co_return result;
}

}  // namespace brelo
