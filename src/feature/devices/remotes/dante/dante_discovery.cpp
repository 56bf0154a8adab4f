#include "feature/devices/remotes/dante/dante_discovery.h"

#include <algorithm>

#include <QHostAddress>
#include <QPointer>

namespace brelo::remotes::dante {

namespace {

std::optional<qint64> txtInt(const mdns::MdnsService& s, const char* key) {
  const auto it = s.txt.find(QString::fromLatin1(key));
  if (it == s.txt.end()) return std::nullopt;
  bool ok = false;
  const qint64 v = it->trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<QString> txtText(const mdns::MdnsService& s, const char* key) {
  const auto it = s.txt.find(QString::fromLatin1(key));
  if (it == s.txt.end()) return std::nullopt;
  return *it;
}

// The first IPv4 host address of the service, if any.
std::optional<QString> firstIpv4(const mdns::MdnsService& s) {
  for (const QString& a : s.addresses) {
    const QHostAddress h(a);
    if (h.protocol() == QAbstractSocket::IPv4Protocol) return h.toString();
  }
  return std::nullopt;
}

}  // namespace

DanteDiscovery::DanteDiscovery(mdns::MdnsBrowserFactory factory, QObject* parent)
    : QObject(parent), m_factory(std::move(factory)) {
  qRegisterMetaType<QList<DanteDiscoveredDevice>>();
  qRegisterMetaType<DanteDiscoveryPhase>();
}

DanteDiscovery::~DanteDiscovery() { tearDown(); }

QList<DanteDiscoveredDevice> DanteDiscovery::devices() const {
  QList<std::pair<QString, DanteDiscoveredDevice>> keyed;
  keyed.reserve(m_devices.size());
  for (const auto& d : m_devices) keyed.push_back({d.name.toLower(), d});
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<DanteDiscoveredDevice> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

void DanteDiscovery::emitDevices() {
  if (m_disposed || m_devicesQueued) return;
  m_devicesQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_devicesQueued = false;
        if (!m_disposed) Q_EMIT devicesChanged(devices());
      },
      Qt::QueuedConnection);
}

void DanteDiscovery::setPhase(DanteDiscoveryPhase phase, std::optional<QString> error) {
  m_phase = phase;
  m_error = std::move(error);
  if (m_disposed) return;
  QMetaObject::invokeMethod(
      this,
      [this, phase] {
        if (!m_disposed) Q_EMIT phaseChanged(phase);
      },
      Qt::QueuedConnection);
}

void DanteDiscovery::tearDown() {
  ++m_generation;
  for (auto& b : m_browsers) {
    b->disconnect(this);
    b->stop();
  }
  m_browsers.clear();
}

std::optional<QString> DanteDiscovery::deviceNameOf(const QString& serviceType, const QString& instanceName) {
  if (serviceType != QLatin1String(kDanteChanService)) return instanceName;
  const QStringList parts = instanceName.split(QLatin1Char('@'));
  if (parts.size() < 2) return std::nullopt;
  return parts.mid(1).join(QLatin1Char('@'));
}

DanteDiscoveredDevice DanteDiscovery::mergeService(DanteDiscoveredDevice d, const QString& type,
                                                   const mdns::MdnsService& s) {
  if (auto ip = firstIpv4(s)) d.ip = *ip;
  if (type == QLatin1String(kDanteArcService)) {
    d.arcPort = s.port;
    if (auto v = txtText(s, "router_vers")) d.routerVers = *v;
  } else if (type == QLatin1String(kDanteChanService)) {
    const QString channelName = s.name.section(QLatin1Char('@'), 0, 0);
    DanteChannel c{channelName, txtInt(s, "id"), txtInt(s, "rate")};
    QList<DanteChannel> channels = d.channels;
    auto it = std::find_if(channels.begin(), channels.end(), [&](const DanteChannel& x) { return x.name == channelName; });
    if (it != channels.end())
      *it = c;
    else if (channels.size() < kMaxDanteChannels)
      channels.push_back(c);
    sortDanteChannels(channels);
    d.channels = std::move(channels);
  } else if (type == QLatin1String(kDanteCmcService)) {
    if (auto mf = txtText(s, "mf"))
      d.manufacturer = *mf;
    else if (auto m = txtText(s, "manufacturer"))
      d.manufacturer = *m;
    if (auto model = txtText(s, "model")) d.model = *model;
  }
  return d;
}

void DanteDiscovery::handleResolved(const QString& type, const mdns::MdnsService& service) {
  const auto name = deviceNameOf(type, service.name);
  if (!name) return;
  if (!m_devices.contains(*name) && m_devices.size() >= kMaxDanteDevices) return;
  DanteDiscoveredDevice record = m_devices.value(*name);
  record.name = *name;
  m_devices.insert(*name, mergeService(std::move(record), type, service));
  emitDevices();
}

QCoro::Task<void> DanteDiscovery::start() {
  if (m_disposed || m_phase == DanteDiscoveryPhase::scanning || m_phase == DanteDiscoveryPhase::starting) co_return;
  setPhase(DanteDiscoveryPhase::starting);
  tearDown();
  const quint64 generation = m_generation;
  QPointer<DanteDiscovery> self(this);
  const QString types[] = {QString::fromLatin1(kDanteArcService), QString::fromLatin1(kDanteChanService),
                           QString::fromLatin1(kDanteCmcService)};
  std::optional<QString> failure;
  try {
    for (const QString& type : types) {
      std::unique_ptr<mdns::MdnsBrowser> b = m_factory ? m_factory() : nullptr;
      if (!b) throw DanteDiscoveryError(QStringLiteral("mDNS is not available."));
      mdns::MdnsBrowser* raw = b.get();
      connect(raw, &mdns::MdnsBrowser::serviceFound, this, [raw](const mdns::MdnsService& s) { raw->resolve(s); });
      connect(raw, &mdns::MdnsBrowser::serviceResolved, this,
              [this, type](const mdns::MdnsService& s) { handleResolved(type, s); });
      connect(raw, &mdns::MdnsBrowser::failed, this, [this](const QString& text) {
        tearDown();
        setPhase(DanteDiscoveryPhase::error, text);
      });
      m_browsers.push_back(std::move(b));
    }
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure) {
    // The three start together.
    std::vector<QCoro::Task<mdns::MdnsStartResult>> pending;
    for (size_t i = 0; i < m_browsers.size(); ++i) pending.push_back(m_browsers[i]->start(types[i]));
    for (auto& p : pending) {
      const mdns::MdnsStartResult r = co_await std::move(p);
      if (!r.ok && !failure) failure = r.error.isEmpty() ? QStringLiteral("mDNS browse failed.") : r.error;
    }
    if (!self) co_return;
    // A stop or a newer start during the wait wins.
    if (generation != m_generation) co_return;
  }
  if (failure) {
    tearDown();
    setPhase(DanteDiscoveryPhase::error, *failure);
    throw DanteDiscoveryError(*failure);
  }
  setPhase(DanteDiscoveryPhase::scanning);
  emitDevices();
}

void DanteDiscovery::stop() {
  tearDown();
  if (!m_disposed) setPhase(DanteDiscoveryPhase::stopped);
}

QCoro::Task<void> DanteDiscovery::refresh() {
  QList<DanteDiscoveredDevice> manual;
  for (const auto& d : m_devices)
    if (d.manual) manual.push_back(d);
  m_devices.clear();
  emitDevices();
  stop();
  for (const auto& d : manual) m_devices.insert(d.name, d);
  emitDevices();
  QPointer<DanteDiscovery> self(this);
  co_await start();
}

void DanteDiscovery::upsertManual(const QString& name, const QString& address) {
  DanteDiscoveredDevice d = m_devices.value(name);
  d.name = name;
  d.ip = address;
  d.manual = true;
  m_devices.insert(name, d);
  emitDevices();
}

void DanteDiscovery::seedManualDevices(const QList<DanteDiscoveredDevice>& given) {
  for (const auto& g : given) {
    if (g.name.isEmpty()) continue;
    auto it = m_devices.find(g.name);
    if (it == m_devices.end()) {
      DanteDiscoveredDevice d = g;
      d.manual = true;
      m_devices.insert(g.name, d);
    } else {
      DanteDiscoveredDevice d;
      d.name = g.name;
      d.manual = true;
      d.ip = g.ip ? g.ip : it->ip;
      d.arcPort = it->arcPort;
      d.routerVers = it->routerVers;
      d.manufacturer = it->manufacturer;
      d.model = it->model;
      d.channels = it->channels;
      *it = d;
    }
  }
  emitDevices();
}

void DanteDiscovery::remove(const QString& name) {
  m_devices.remove(name);
  emitDevices();
}

void DanteDiscovery::dispose() {
  if (m_disposed) return;
  stop();
  m_disposed = true;
}

}  // namespace brelo::remotes::dante
