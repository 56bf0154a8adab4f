#pragma once
// What the remote add and edit page asks of the LAN: finding devices of a
// kind (recent, stored and swept hosts) and preparing a decoder unit for
// streaming. Both sit behind these interfaces; the application installs the
// services it has, and without one the page offers no Find and no
// "Advanced" actions.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo {

enum class RemoteDiscoverySource { cached, saved, ssdp, mdns, mvtp, probed };

struct RemoteDiscoveredHost {
  QString kxId;
  QString ip;
  std::optional<int> port;
  QString name, model, serial;
  // The tag of the stored record it matches.
  std::optional<QString> tag;
  // Probed: answered or not; none when not probed.
  std::optional<bool> responded;
  QSet<RemoteDiscoverySource> sources;

  QString displayLabel() const;
  bool isAlreadyAdded() const { return tag && !tag->isEmpty(); }
  QString subtitle() const;
  // The key that finds one host in two lists.
  static QString mergeKey(const QString& kxId, const RemoteDiscoveredHost& host);
};

class RemoteBrandDiscovery {
 public:
  virtual ~RemoteBrandDiscovery() = default;
  virtual QCoro::Task<QList<RemoteDiscoveredHost>> seed(QString kxId) = 0;
  virtual QCoro::Task<QList<RemoteDiscoveredHost>> probeKnown(QString kxId, QList<RemoteDiscoveredHost> hosts) = 0;
  // Raises on failure.
  virtual QCoro::Task<QList<RemoteDiscoveredHost>> sweep(QString kxId, QList<RemoteDiscoveredHost> hosts,
                                                         QStringList extraProbeIps,
                                                         std::function<void(const RemoteDiscoveredHost&)> onFound) = 0;

  static bool supportsFind(const QString& kxId);
  static bool supportsWakeOnLan(const QString& kxId);
  // "Rokus", "Samsung TVs", ...; "devices" for other kinds.
  static QString brandLabel(const QString& kxId);

  // One service per page; none installed: no Find.
  using Factory = std::function<std::unique_ptr<RemoteBrandDiscovery>()>;
  static void setFactory(Factory factory);
  static std::unique_ptr<RemoteBrandDiscovery> make();
};

// A decoder unit's streaming setup and factory reclaim.
struct DecoderSetupResult {
  QString address;
  int acknowledged = 0;  // 0: streaming not confirmed
  std::optional<QString> error;
  // The warning of a setup, the note of a reclaim.
  std::optional<QString> note;
};

class DecoderProvisioning {
 public:
  virtual ~DecoderProvisioning() = default;
  virtual QCoro::Task<DecoderSetupResult> enableStreaming(QString channelId, QString decoderIp, QString displayName) = 0;
  virtual QCoro::Task<DecoderSetupResult> reclaim(QString channelId, QString displayName, QString sessionIp,
                                                  QString targetIp) = 0;
  // Not owned; none: the "Advanced" actions are not offered.
  static void install(DecoderProvisioning* provisioning);
  static DecoderProvisioning* installed();
};

}  // namespace brelo
