#pragma once
// "Find on network" for the remote kinds: what is known without traffic
// (seed), a direct probe of those hosts (probeKnown), and a search of the LAN
// merged with them (sweep). The add and edit page makes one per page state
// through the installed factory; without one it offers no Find.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/discovery/remote_discovered_host.h"
#include "feature/devices/remotes/discovery/remote_lan_browsers.h"
#include "feature/devices/remotes/discovery/remote_map_concurrent.h"
#include "feature/devices/remotes/discovery/remote_ssdp_client.h"
#include "services/mvtp/vi794_udp_client.h"

namespace brelo {

// Everything the searches reach, as parameters: tests aim them at loopback
// peers and shorten the windows.
struct RemoteDiscoveryOptions {
  RemoteSsdpTarget ssdp;
  // Connect, send and receive of the device-info and Samsung requests.
  std::chrono::milliseconds httpTimeout{2000};
  // The control-port connects; the fallback ports get the short one.
  std::chrono::milliseconds connectTimeout{2000};
  std::chrono::milliseconds shortConnectTimeout{1000};
  // How long a decoder unicast scan listens, and where it goes.
  std::chrono::milliseconds vi794ScanWait{450};
  QList<quint16> vi794ScanPorts{13003, 13002, 8002};
  // The decoder multicast scan and the Apple TV browse.
  std::chrono::milliseconds searchWindow{3000};
  Vi794Network vi794Network;
  // The stored records searched (default: the in-memory device list).
  std::function<QList<DeviceItem>()> records;
  // A decoder record's channel id (the decoder pages keep it in the record).
  std::function<QString(const DeviceItem&)> decoderChannelOf;
  // None: that search finds nothing.
  std::function<std::unique_ptr<TclLanDiscovery>()> tclDiscovery;
  std::function<std::unique_ptr<AppleTvDiscovery>()> appleTvDiscovery;
};

class RemoteBrandDiscovery {
 public:
  using OnFound = std::function<void(const RemoteDiscoveredHost&)>;

  explicit RemoteBrandDiscovery(RemoteDiscoveryOptions options = {});
  virtual ~RemoteBrandDiscovery() = default;

  virtual QCoro::Task<QList<RemoteDiscoveredHost>> seed(QString kxId);
  virtual QCoro::Task<QList<RemoteDiscoveredHost>> probeKnown(QString kxId, QList<RemoteDiscoveredHost> hosts);
  // Raises when the search itself fails or the cache cannot be written.
  virtual QCoro::Task<QList<RemoteDiscoveredHost>> sweep(QString kxId, QList<RemoteDiscoveredHost> known,
                                                         QStringList extraProbeIps, OnFound onFound);

  static bool supportsFind(const QString& kxId);
  static bool supportsWakeOnLan(const QString& kxId);
  // "Rokus", "Samsung TVs", ...; "devices" for other kinds.
  static QString brandLabel(const QString& kxId);
  // A Samsung TV's name or model as shown: "+" as blanks, percent-decoded, trimmed.
  static std::optional<QString> decodeSamsungLabel(const std::optional<QString>& text);
  static int defaultPort(const QString& kxId);
  static int controlPort(const QString& kxId, int replyPort);
  // Reachable first, then unprobed, then silent; not yet added first; by label.
  static QList<RemoteDiscoveredHost> sorted(QList<RemoteDiscoveredHost> hosts);
  // Whether an SSDP reply looks like the kind searched.
  static bool acceptSsdp(const QString& kxId, const SsdpReply& reply);
  static QStringList ssdpTargets(const QString& kxId);

  // One engine per page state; none installed: no Find.
  using Factory = std::function<std::unique_ptr<RemoteBrandDiscovery>()>;
  static void setFactory(Factory factory);
  static std::unique_ptr<RemoteBrandDiscovery> make();

  // The probe of one host (never raises: a failure is "not reachable").
  QCoro::Task<RemoteDiscoveredHost> enrich(QString kxId, RemoteDiscoveredHost host) const;
  // The mvTp scan of one address; no candidates on any failure.
  QCoro::Task<QList<Vi794ScanCandidate>> unicastVi794Scan(QString ip) const;

  const RemoteDiscoveryOptions& options() const { return m_options; }

 private:
  QList<DeviceItem> records() const;
  QString decoderChannelOf(const DeviceItem& record) const;
  QCoro::Task<bool> tcpOpens(QString ip, int port, std::chrono::milliseconds timeout) const;
  QCoro::Task<RemoteDiscoveredHost> probeRoku(RemoteDiscoveredHost host) const;
  QCoro::Task<RemoteDiscoveredHost> probeSamsung(RemoteDiscoveredHost host) const;
  QCoro::Task<RemoteDiscoveredHost> probeVi794(RemoteDiscoveredHost host) const;
  QCoro::Task<RemoteDiscoveredHost> probeConnect(QString kxId, RemoteDiscoveredHost host) const;
  QCoro::Task<QList<RemoteDiscoveredHost>> sweepSsdp(QString kxId, QList<RemoteDiscoveredHost> known, OnFound onFound);
  QCoro::Task<QList<RemoteDiscoveredHost>> sweepTcl(QList<RemoteDiscoveredHost> known, OnFound onFound);
  QCoro::Task<QList<RemoteDiscoveredHost>> sweepAppleTv(QList<RemoteDiscoveredHost> known, OnFound onFound);
  QCoro::Task<QList<RemoteDiscoveredHost>> sweepVi794(QList<RemoteDiscoveredHost> known, QStringList extraProbeIps,
                                                      OnFound onFound);

  RemoteDiscoveryOptions m_options;
  RemoteSsdpClient m_ssdp;
};

}  // namespace brelo
