#include "feature/tools/av_bulk_provision/bench/bench_factory_prober.h"

#include "feature/devices/kx515/va861_http_client.h"
#include "services/net/discovery_bind_preference.h"

namespace brelo::avbp {

namespace {

std::optional<BenchFactorySettings> _va861ProbeFrom(const std::optional<kx515::Va861LanSettings>& read) {
  if (!read) return std::nullopt;
  return BenchFactorySettings{read->ip, read->mac};
}

kx515::Va861HttpClient proberLansetClient(const BenchProbeOptions& options) {
  kx515::Va861HttpClient client;
  client.getTimeout = options.lansetReadTimeout;
  client.postTimeout = options.lansetPostTimeout;
  return client;
}

// The scan of a KX-VI794 bench; an mvTp client that cannot be made reads as
// an empty bench.
QCoro::Task<QList<Vi794ScanCandidate>> proberVi794Scan(Vi794Network network, std::chrono::milliseconds listen) {
  try {
    const Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(network);
    const QList<Vi794ScanCandidate> units = co_await client.scan(listen);
    co_return units;
  } catch (const std::exception&) {
    co_return QList<Vi794ScanCandidate>();
  }
}

}  // namespace

QCoro::Task<BenchFactoryProbe> BenchFactoryProber::probe(const ProvisionJob& job, bool pollEncoderFactory,
                                                         bool pollDecoderFactory, BenchProbeOptions options) {
  // The job is read here, before any wait: the caller's job may change meanwhile.
  const EndpointProductLine line = job.endpointProductLine;
  const QString encoderIp =
      DefaultIdentities::forModel(EndpointProductLineExt::modelFor(line, DeviceRole::encoder), DeviceRole::encoder).ip;
  const QString decoderIp =
      DefaultIdentities::forModel(EndpointProductLineExt::modelFor(line, DeviceRole::decoder), DeviceRole::decoder).ip;
  return _probe(line, encoderIp, decoderIp, pollEncoderFactory, pollDecoderFactory, std::move(options));
}

QCoro::Task<BenchFactoryProbe> BenchFactoryProber::_probe(EndpointProductLine line, QString encoderIp,
                                                          QString decoderIp, bool pollEncoder, bool pollDecoder,
                                                          BenchProbeOptions options) {
  BenchFactoryProbe result;
  result.encoderIp = encoderIp;
  result.decoderIp = decoderIp;
  if (line == EndpointProductLine::kx861) {
    const kx515::Va861HttpClient client = proberLansetClient(options);
    if (pollEncoder && pollDecoder) {
      // Both reads are under way before either is awaited.
      auto encoderRead = client.readLanSettings(encoderIp);
      auto decoderRead = client.readLanSettings(decoderIp);
      result.encoderSettings = _va861ProbeFrom(co_await std::move(encoderRead));
      result.decoderSettings = _va861ProbeFrom(co_await std::move(decoderRead));
    } else if (pollEncoder) {
      auto encoderRead = client.readLanSettings(encoderIp);
      result.encoderSettings = _va861ProbeFrom(co_await std::move(encoderRead));
    } else if (pollDecoder) {
      auto decoderRead = client.readLanSettings(decoderIp);
      result.decoderSettings = _va861ProbeFrom(co_await std::move(decoderRead));
    }
    result.encoderPresent = result.encoderSettings.has_value();
    result.decoderPresent = result.decoderSettings.has_value();
    co_return result;
  }
  if (line == EndpointProductLine::kx755) {
    if (!pollEncoder && !pollDecoder) co_return result;
    kx709::Ip755TelnetClient client;
    client.benchClientFactory = options.benchPollClient;
    const kx709::Ip755FactoryProbeResult peek =
        co_await client.probeFactoryEndpointsLight(decoderIp, encoderIp, pollDecoder, pollEncoder);
    if (peek.encoderAnswered && peek.encoderSettings) {
      result.encoderPresent = true;
      result.encoderSettings = BenchFactorySettings{peek.encoderSettings->ip, QString()};
    }
    if (peek.decoderAnswered && peek.decoderSettings) {
      result.decoderPresent = true;
      result.decoderSettings = BenchFactorySettings{peek.decoderSettings->ip, QString()};
    }
    co_return result;
  }
  if (line == EndpointProductLine::kx552tr) {
    BenchFactoryProbe r = co_await _vi794Probe(result, pollEncoder, pollDecoder, options);
    co_return r;
  }
  co_return result;
}

QCoro::Task<BenchFactoryProbe> BenchFactoryProber::_vi794Probe(BenchFactoryProbe found, bool pollEncoder,
                                                               bool pollDecoder, BenchProbeOptions options) {
  const QList<Vi794ScanCandidate> units = co_await proberVi794Scan(options.vi794Network, options.vi794ScanListen);
  const QString factory = QString::fromLatin1(kVi794FactoryAddress);
  std::optional<Vi794ScanCandidate> taken;
  for (const Vi794ScanCandidate& c : units) {
    if (!c.isDecoderChannel() && !c.isEncoderChannel()) continue;
    const QString address = c.address.value_or(QString());
    if (address.isEmpty() || address == factory) {
      taken = c;
      break;
    }
  }
  if (!taken && !units.isEmpty()) taken = units.first();
  if (!taken) co_return found;
  const QString address = taken->address.value_or(QString());
  const BenchFactorySettings settings{address.isEmpty() ? factory : address,
                                      Vi794Allocate::normalizeChannelId(taken->channelId)};
  found.encoderPresent = pollEncoder;
  found.decoderPresent = pollDecoder;
  if (pollEncoder) found.encoderSettings = settings;
  if (pollDecoder) found.decoderSettings = settings;
  co_return found;
}

QCoro::Task<std::optional<BenchFactorySettings>> BenchFactoryProber::readAssignedLight(const ProvisionJob& job,
                                                                                       QString ip,
                                                                                       BenchProbeOptions options) {
  return _readAssignedLight(job.endpointProductLine, std::move(ip), std::move(options));
}

QCoro::Task<std::optional<BenchFactorySettings>> BenchFactoryProber::_readAssignedLight(EndpointProductLine line,
                                                                                        QString ip,
                                                                                        BenchProbeOptions options) {
  if (line == EndpointProductLine::kx861) {
    const kx515::Va861HttpClient client = proberLansetClient(options);
    const std::optional<kx515::Va861LanSettings> read = co_await client.readLanSettings(ip);
    if (read && read->ip == ip) co_return BenchFactorySettings{ip, read->mac};
    co_return std::nullopt;
  }
  if (line == EndpointProductLine::kx755) {
    kx709::Ip755TelnetClient client = options.benchPollClient();
    const std::optional<kx709::Ip755StaticPeek> peek = co_await client.peekStaticConfig(ip);
    if (peek && peek->ip == ip) co_return BenchFactorySettings{ip, QString()};
    co_return std::nullopt;
  }
  if (line == EndpointProductLine::kx552tr) {
    const QList<Vi794ScanCandidate> units =
        co_await proberVi794Scan(options.vi794Network, options.vi794AssignedListen);
    for (const Vi794ScanCandidate& c : units)
      if (c.address.value_or(QString()).trimmed() == ip)
        co_return BenchFactorySettings{ip, Vi794Allocate::normalizeChannelId(c.channelId)};
    co_return std::nullopt;
  }
  co_return std::nullopt;
}

QCoro::Task<bool> BenchFactoryProber::isAssignedLive(const ProvisionJob& job, QString ip, BenchProbeOptions options) {
  const EndpointProductLine line = job.endpointProductLine;
  const auto read = co_await _readAssignedLight(line, ip, options);
  co_return read && read->ip == ip;
}

QCoro::Task<std::optional<BenchFactorySettings>> BenchFactoryProber::readAssigned(const ProvisionJob& job, QString ip,
                                                                                  BenchProbeOptions options) {
  return _readAssigned(job.endpointProductLine, std::move(ip), std::move(options));
}

QCoro::Task<std::optional<BenchFactorySettings>> BenchFactoryProber::_readAssigned(EndpointProductLine line,
                                                                                   QString ip,
                                                                                   BenchProbeOptions options) {
  const std::optional<BenchFactorySettings> light = co_await _readAssignedLight(line, ip, options);
  if (!light) co_return std::nullopt;
  if (light->mac.isEmpty() && line == EndpointProductLine::kx755) {
    const std::optional<QString> mac = co_await _readFactoryMac(line, light->ip, options);
    if (mac && !mac->isEmpty()) co_return BenchFactorySettings{light->ip, *mac};
  }
  co_return light;
}

QCoro::Task<std::optional<BenchFactorySettings>> BenchFactoryProber::enrichFactorySettings(
    const ProvisionJob& job, BenchFactorySettings settings, BenchProbeOptions options) {
  const EndpointProductLine line = job.endpointProductLine;
  if (!settings.mac.isEmpty()) co_return settings;
  const std::optional<QString> mac = co_await _readFactoryMac(line, settings.ip, options);
  if (mac && !mac->isEmpty()) co_return BenchFactorySettings{settings.ip, *mac};
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> BenchFactoryProber::readFactoryMac(const ProvisionJob& job, QString ip,
                                                                       BenchProbeOptions options) {
  return _readFactoryMac(job.endpointProductLine, std::move(ip), std::move(options));
}

QCoro::Task<std::optional<QString>> BenchFactoryProber::_readFactoryMac(EndpointProductLine line, QString ip,
                                                                        BenchProbeOptions options) {
  if (line != EndpointProductLine::kx755) co_return std::nullopt;
  kx709::Ip755TelnetClient client = options.provisioningClient();
  const std::optional<QString> mac = co_await client.readMacAddress(ip);
  if (!mac) co_return std::nullopt;
  co_return kx709::Ip755ResponseParser::normalizeMac(*mac);
}

}  // namespace brelo::avbp
