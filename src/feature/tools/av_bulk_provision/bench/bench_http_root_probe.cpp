#include "feature/tools/av_bulk_provision/bench/bench_http_root_probe.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/async/precise_timer.h"
#include "feature/devices/kx515/va861_http_transport.h"
#include "feature/devices/kx709/ip755_root_parser.h"
#include "feature/devices/kx709/ip755_telnet_client.h"

namespace brelo::avbp {

using namespace std::chrono_literals;

namespace {

// Root page markers, matched on the lower-cased page.
constexpr char kMarkTxLogin[] = "iptv tx login";
constexpr char kMarkTx[] = "iptv tx";
constexpr char kMarkUserLogin[] = "userlogin";
constexpr char kMarkRxInformation[] = "iptv rx information";
constexpr char kMarkRx[] = "iptv rx";
constexpr char kMarkMacField[] = "cfg_macaddr";
constexpr char kMarkHdmiEncoder[] = "h.264 hdmi encoder";
constexpr char kMarkHdmiDecoder[] = "h.264 hdmi decoder";
constexpr char kMarkMenuJs[] = "menu.js";
constexpr char kMarkFrameJs[] = "frame.js";
constexpr char kMarkLanset[] = "lanset";
constexpr char kMarkMenuBody[] = "rcreatmenubody";

bool benchPageHas(const QString& lower, const char* marker) { return lower.contains(QLatin1String(marker)); }

// The task's value, or none when it has not finished within `limit` (it then
// runs on alone and its value is dropped) or when it raised.
template <typename T>
QCoro::Task<std::optional<T>> benchWithinLimit(QCoro::Task<std::optional<T>> task, std::chrono::milliseconds limit) {
  struct Shared {
    std::optional<T> value;
    precise_detail::WaitRace* race = nullptr;
  };
  auto shared = std::make_shared<Shared>();
  precise_detail::WaitRace race(limit);
  shared->race = &race;
  auto runner = [](QCoro::Task<std::optional<T>> t, std::shared_ptr<Shared> s) -> QCoro::Task<void> {
    std::optional<T> v;
    try {
      v = co_await std::move(t);
    } catch (const std::exception&) {
    }
    s->value = std::move(v);
    if (s->race) s->race->settle(true);
  }(std::move(task), shared);
  const bool finished = co_await race;
  shared->race = nullptr;
  if (!finished) co_return std::nullopt;
  co_return std::optional<T>(shared->value);
}

}  // namespace

QCoro::Task<std::optional<QString>> BenchHttpRootProbe::fetchRootHtml(QString ip, std::chrono::milliseconds timeout) {
  const auto request = [](QString host, std::chrono::milliseconds t) -> QCoro::Task<std::optional<QString>> {
    try {
      const QByteArray method("GET");
      const QByteArray path("/");
      const QByteArray none;
      const kx515::Va861HttpResponse response =
          co_await kx515::Va861Transport::request(method, host, 80, path, none, none, t);
      if (response.status != 200 || response.body.isEmpty()) co_return std::nullopt;
      co_return QString::fromUtf8(response.body);
    } catch (const std::exception&) {
      co_return std::nullopt;
    }
  };
  auto fetching = request(ip, timeout);
  const std::chrono::milliseconds bound = timeout + 1s;
  co_return co_await benchWithinLimit(std::move(fetching), bound);
}

BenchHttpDeviceKind BenchHttpRootProbe::classify(const QString& html) {
  const QString lower = html.toLower();
  if (benchPageHas(lower, kMarkTxLogin)) return BenchHttpDeviceKind::ip755Encoder;
  if (benchPageHas(lower, kMarkTx) && benchPageHas(lower, kMarkUserLogin)) return BenchHttpDeviceKind::ip755Encoder;
  if (benchPageHas(lower, kMarkRxInformation)) return BenchHttpDeviceKind::ip755Decoder;
  if (benchPageHas(lower, kMarkRx) && benchPageHas(lower, kMarkMacField)) return BenchHttpDeviceKind::ip755Decoder;
  if (benchPageHas(lower, kMarkHdmiEncoder) && benchPageHas(lower, kMarkUserLogin))
    return BenchHttpDeviceKind::ip755Encoder;
  if (benchPageHas(lower, kMarkHdmiDecoder) && benchPageHas(lower, kMarkMacField))
    return BenchHttpDeviceKind::ip755Decoder;
  if (kx515::Va861LansetParser::parse(html)) return BenchHttpDeviceKind::va861;
  if (benchPageHas(lower, kMarkMenuJs) && benchPageHas(lower, kMarkFrameJs) &&
      (benchPageHas(lower, kMarkLanset) || benchPageHas(lower, kMarkMenuBody)))
    return BenchHttpDeviceKind::va861;
  return html.trimmed().isEmpty() ? BenchHttpDeviceKind::unknown : BenchHttpDeviceKind::foreign;
}

BenchHttpRootReadResult BenchHttpRootProbe::parseBody(const QString& html, BenchHttpDeviceKind kind) {
  BenchHttpRootReadResult read;
  read.kind = kind;
  if (kind == BenchHttpDeviceKind::ip755Decoder) {
    if (const auto s = kx709::Ip755RootParser::parse(html)) {
      read.ip = s->ip;
      read.netmask = s->netmask;
      read.mac = s->mac;
    }
  } else if (kind == BenchHttpDeviceKind::va861) {
    if (const auto s = kx515::Va861LansetParser::parse(html)) {
      read.ip = s->ip;
      read.netmask = s->netmask;
      read.mac = s->mac;
    }
  }
  return read;
}

bool BenchHttpRootProbe::kindMatchesJob(BenchHttpDeviceKind kind, EndpointProductLine line) {
  switch (line) {
    case EndpointProductLine::kx861:
      return kind == BenchHttpDeviceKind::va861;
    case EndpointProductLine::kx755:
      return kind == BenchHttpDeviceKind::ip755Encoder || kind == BenchHttpDeviceKind::ip755Decoder;
    default:
      return false;
  }
}

std::optional<Va861DeviceIdentity> BenchHttpRootProbe::identityFromRead(EndpointProductLine line,
                                                                        const BenchHttpRootReadResult& read,
                                                                        const QString& ip, IpPoolSweepZone zone) {
  if (kindMatchesJob(read.kind, line)) {
    if (!read.hasNetworkSettings()) return std::nullopt;
    std::optional<DeviceRole> role;
    if (read.kind == BenchHttpDeviceKind::ip755Encoder) role = DeviceRole::encoder;
    if (read.kind == BenchHttpDeviceKind::ip755Decoder) role = DeviceRole::decoder;
    return Va861DeviceIdentity::fromNetworkReading(*read.ip, *read.mac, line, role, *read.netmask, zone);
  }
  switch (read.kind) {
    case BenchHttpDeviceKind::va861:
    case BenchHttpDeviceKind::ip755Encoder:
    case BenchHttpDeviceKind::ip755Decoder:
      return Va861DeviceIdentity::unrecognizedHttp(line, ip, zone);
    default:
      return std::nullopt;
  }
}

BenchIp755SettingsReader BenchHttpSweepIdentifier::defaultIp755SettingsReader() {
  return [](QString ip) -> QCoro::Task<std::optional<kx709::Ip755NetworkSettings>> {
    kx709::Ip755TelnetClient client;
    client.connectTimeout = 8000ms;
    client.settleAfterConnect = 300ms;
    const std::optional<kx709::Ip755NetworkSettings> settings = co_await client.readNetworkSettings(ip);
    co_return settings;
  };
}

QCoro::Task<std::optional<Va861DeviceIdentity>> BenchHttpSweepIdentifier::_identifyOne(IpPoolSweepEntry entry,
                                                                                       EndpointProductLine line) const {
  const BenchHttpSweepIdentifier self = *this;
  const std::optional<QString> html = co_await self.fetcher(entry.ip, self.timeout);
  if (!html) co_return std::nullopt;
  BenchHttpRootReadResult read = BenchHttpRootProbe::parseBody(*html, BenchHttpRootProbe::classify(*html));
  if (line == EndpointProductLine::kx861 && read.kind == BenchHttpDeviceKind::va861 && !read.hasNetworkSettings() &&
      self.lansetReader) {
    const std::optional<kx515::Va861LanSettings> lan = co_await self.lansetReader(entry.ip);
    if (lan) read = BenchHttpRootReadResult{BenchHttpDeviceKind::va861, lan->ip, lan->netmask, lan->mac};
  }
  if (line == EndpointProductLine::kx755 && read.kind == BenchHttpDeviceKind::ip755Encoder &&
      !read.hasNetworkSettings() && self.ip755SettingsReader) {
    const std::optional<kx709::Ip755NetworkSettings> net = co_await self.ip755SettingsReader(entry.ip);
    if (net) read = BenchHttpRootReadResult{BenchHttpDeviceKind::ip755Encoder, net->ip, net->netmask, net->mac};
  }
  co_return BenchHttpRootProbe::identityFromRead(line, read, entry.ip, entry.zone);
}

QCoro::Task<std::map<QString, std::optional<Va861DeviceIdentity>>> BenchHttpSweepIdentifier::identifyAliveHosts(
    QList<IpPoolSweepEntry> entries, EndpointProductLine line) const {
  const BenchHttpSweepIdentifier self = *this;
  std::map<QString, std::optional<Va861DeviceIdentity>> out;
  if (line != EndpointProductLine::kx861 && line != EndpointProductLine::kx755) co_return out;
  QList<IpPoolSweepEntry> alive;
  for (const IpPoolSweepEntry& e : entries)
    if (e.alive) alive << e;
  for (qsizetype offset = 0; offset < alive.size(); offset += kChunkSize) {
    const qsizetype count = std::min<qsizetype>(kChunkSize, alive.size() - offset);
    std::vector<QCoro::Task<std::optional<Va861DeviceIdentity>>> chunk;
    chunk.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
      auto one = self._identifyOne(alive[offset + i], line);
      chunk.push_back(benchWithinLimit(std::move(one), self.hostLimit));
    }
    for (qsizetype i = 0; i < count; ++i) {
      const std::optional<Va861DeviceIdentity> identity = co_await std::move(chunk[size_t(i)]);
      out[alive[offset + i].ip] = identity;
    }
  }
  co_return out;
}

}  // namespace brelo::avbp
