#pragma once
// "Find on network" for the remote kinds: what is known without traffic
// (seed), a direct probe of those hosts (probeKnown), and a search of the LAN
// merged with them (sweep). The add and edit page makes one per page state
// through the installed factory; without one it offers no Find.
#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/devices/remotes/discovery/remote_discovered_host.h"

namespace brelo {

class RemoteBrandDiscovery {
 public:
  virtual ~RemoteBrandDiscovery() = default;
  virtual QCoro::Task<QList<RemoteDiscoveredHost>> seed(QString kxId) = 0;
  virtual QCoro::Task<QList<RemoteDiscoveredHost>> probeKnown(QString kxId, QList<RemoteDiscoveredHost> hosts) = 0;
  // Raises when the search itself fails.
  virtual QCoro::Task<QList<RemoteDiscoveredHost>> sweep(QString kxId, QList<RemoteDiscoveredHost> known,
                                                         QStringList extraProbeIps,
                                                         std::function<void(const RemoteDiscoveredHost&)> onFound) = 0;

  static bool supportsFind(const QString& kxId);
  static bool supportsWakeOnLan(const QString& kxId);
  // "Rokus", "Samsung TVs", ...; "devices" for other kinds.
  static QString brandLabel(const QString& kxId);

  // One engine per page state; none installed: no Find.
  using Factory = std::function<std::unique_ptr<RemoteBrandDiscovery>()>;
  static void setFactory(Factory factory);
  static std::unique_ptr<RemoteBrandDiscovery> make();
};

}  // namespace brelo
