#pragma once
// Apple TVs on the LAN: a browse of "_companion-link._tcp" through the
// application's mDNS browser, each resolved service reported as name, IPv4
// address (when it has one) and companion port. Used for a fixed time by the
// controller (to learn a changed port) and by the find-on-network sweep.
#include <chrono>
#include <functional>
#include <memory>

#include <QMap>

#include "feature/devices/remotes/discovery/remote_lan_browsers.h"
#include "services/mdns/mdns_browser.h"

namespace brelo::appletv {

class AppleTvDiscovery : public brelo::AppleTvDiscovery {
 public:
  explicit AppleTvDiscovery(mdns::MdnsBrowserFactory browsers = mdns::platformBrowserFactory());
  ~AppleTvDiscovery() override;

  // Raises (stopped again) when the browser cannot start.
  QCoro::Task<void> start();
  void stop();
  QCoro::Task<QList<AppleTvDiscoveredDevice>> browse(std::chrono::milliseconds duration) override;
  QCoro::Task<void> dispose() override;
  // Sorted by name, ignoring case.
  QList<AppleTvDiscoveredDevice> devices() const;
  bool started() const { return m_started; }
  // Each change announces the whole sorted list.
  std::function<void(const QList<AppleTvDiscoveredDevice>&)> onDevices;

  static bool _looksLikeIpv4(const QString& text);
  static QString _firstIp(const mdns::MdnsService& service);

 private:
  void onResolved(const mdns::MdnsService& service);

  mdns::MdnsBrowserFactory m_browsers;
  std::unique_ptr<mdns::MdnsBrowser> m_browser;
  QMap<QString, AppleTvDiscoveredDevice> m_found;
  bool m_started = false;
  bool m_disposed = false;
};

}  // namespace brelo::appletv
