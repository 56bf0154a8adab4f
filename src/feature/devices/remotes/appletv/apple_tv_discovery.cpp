#include "feature/devices/remotes/appletv/apple_tv_discovery.h"

#include <algorithm>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo::appletv {

namespace atvw = appletv_words;

AppleTvDiscovery::AppleTvDiscovery(mdns::MdnsBrowserFactory browsers) : m_browsers(std::move(browsers)) {}

AppleTvDiscovery::~AppleTvDiscovery() { stop(); }

bool AppleTvDiscovery::_looksLikeIpv4(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  for (const QString& p : parts) {
    if (p.isEmpty()) return false;
    for (QChar c : p)
      if (c.unicode() < '0' || c.unicode() > '9') return false;
    bool ok = false;
    if (p.toInt(&ok) > 255 || !ok) return false;
  }
  return true;
}

QString AppleTvDiscovery::_firstIp(const mdns::MdnsService& service) {
  if (service.addresses.isEmpty()) return service.host;
  for (const QString& a : service.addresses)
    if (_looksLikeIpv4(a)) return a;
  return service.addresses.first();
}

QList<AppleTvDiscoveredDevice> AppleTvDiscovery::devices() const {
  QList<AppleTvDiscoveredDevice> list = m_found.values();
  std::stable_sort(list.begin(), list.end(), [](const AppleTvDiscoveredDevice& a, const AppleTvDiscoveredDevice& b) {
    return a.name.toLower() < b.name.toLower();
  });
  return list;
}

void AppleTvDiscovery::onResolved(const mdns::MdnsService& service) {
  const QString ip = _firstIp(service);
  if (ip.isEmpty() || service.port == 0) return;
  if (!m_found.contains(ip) && m_found.size() >= mdns::kMaxInstances) return;
  m_found.insert(ip, AppleTvDiscoveredDevice{service.name, ip, int(service.port)});
  if (onDevices && !m_disposed) onDevices(devices());
}

QCoro::Task<void> AppleTvDiscovery::start() {
  if (m_started) co_return;
  m_started = true;
  std::unique_ptr<mdns::MdnsBrowser> browser = m_browsers ? m_browsers() : nullptr;
  if (!browser) {
    stop();
    throw RemoteError::state(QStringLiteral("No mDNS browser"));
  }
  mdns::MdnsBrowser* raw = browser.get();
  m_browser = std::move(browser);
  QObject::connect(raw, &mdns::MdnsBrowser::serviceFound, raw, [raw](const mdns::MdnsService& s) { raw->resolve(s); });
  QObject::connect(raw, &mdns::MdnsBrowser::serviceResolved, raw,
                   [this](const mdns::MdnsService& s) { onResolved(s); });
  const mdns::MdnsStartResult result = co_await raw->start(QString::fromLatin1(atvw::kServiceType));
  if (!result.ok) {
    stop();
    throw RemoteError::state(result.error);
  }
  if (onDevices && !m_disposed) onDevices(devices());
}

void AppleTvDiscovery::stop() {
  if (m_browser) {
    QObject::disconnect(m_browser.get(), nullptr, nullptr, nullptr);
    m_browser->stop();
    m_browser.reset();
  }
  m_started = false;
}

QCoro::Task<QList<AppleTvDiscoveredDevice>> AppleTvDiscovery::browse(std::chrono::milliseconds duration) {
  co_await start();
  co_await preciseSleep(duration);
  const QList<AppleTvDiscoveredDevice> found = devices();
  stop();
  co_return found;
}

QCoro::Task<void> AppleTvDiscovery::dispose() {
  stop();
  m_disposed = true;
  co_return;
}

}  // namespace brelo::appletv
