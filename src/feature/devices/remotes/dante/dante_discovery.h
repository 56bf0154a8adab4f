#pragma once
// Finds Dante devices by DNS-SD over mDNS and keeps one merged record per
// device name, beside the devices the user entered by hand. Three service
// types are browsed at once; each fills different fields of the record:
// "_netaudio-arc._udp" (address, ARC port, router version),
// "_netaudio-chan._udp" (one channel per instance "<channel>@<device>") and
// "_netaudio-cmc._udp" (maker and model). Lists and phases reach listeners
// later from the event loop, never inside the call that caused them.
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/dante/dante_models.h"
#include "services/mdns/mdns_browser.h"

namespace brelo::remotes::dante {

inline constexpr const char* kDanteArcService = "_netaudio-arc._udp";
inline constexpr const char* kDanteChanService = "_netaudio-chan._udp";
inline constexpr const char* kDanteCmcService = "_netaudio-cmc._udp";
// Records the list holds before announced names are no longer taken (the
// user's own entries always are), and channels kept per device (the largest
// devices have 512 per direction).
inline constexpr int kMaxDanteDevices = mdns::kMaxInstances;
inline constexpr int kMaxDanteChannels = 1024;

// A failed start; what() is the browser's text.
class DanteDiscoveryError : public std::runtime_error {
 public:
  explicit DanteDiscoveryError(const QString& text) : std::runtime_error(text.toStdString()), text(text) {}
  QString text;
};

class DanteDiscovery : public QObject {
  Q_OBJECT
 public:
  explicit DanteDiscovery(mdns::MdnsBrowserFactory factory, QObject* parent = nullptr);
  ~DanteDiscovery() override;

  // Completes when the three browsers run; raises DanteDiscoveryError otherwise.
  QCoro::Task<void> start();
  void stop();
  // Drops every discovered record (manual ones stay) and browses again.
  QCoro::Task<void> refresh();
  void upsertManual(const QString& name, const QString& address);
  void seedManualDevices(const QList<DanteDiscoveredDevice>& devices);
  void remove(const QString& name);
  // Sorted by lower-cased name in code-unit order.
  QList<DanteDiscoveredDevice> devices() const;
  DanteDiscoveryPhase phase() const { return m_phase; }
  std::optional<QString> error() const { return m_error; }
  void dispose();
  bool isDisposed() const { return m_disposed; }

  // The merge of one resolved service into a record (exposed for tests).
  static DanteDiscoveredDevice mergeService(DanteDiscoveredDevice record, const QString& serviceType,
                                            const mdns::MdnsService& service);
  // The device name a service belongs to; none for a channel without "@".
  static std::optional<QString> deviceNameOf(const QString& serviceType, const QString& instanceName);

 Q_SIGNALS:
  void devicesChanged(const QList<brelo::remotes::dante::DanteDiscoveredDevice>& devices);
  void phaseChanged(brelo::remotes::dante::DanteDiscoveryPhase phase);

 private:
  void setPhase(DanteDiscoveryPhase phase, std::optional<QString> error = std::nullopt);
  void emitDevices();
  void tearDown();
  void handleResolved(const QString& type, const mdns::MdnsService& service);

  mdns::MdnsBrowserFactory m_factory;
  QMap<QString, DanteDiscoveredDevice> m_devices;
  std::vector<std::unique_ptr<mdns::MdnsBrowser>> m_browsers;
  DanteDiscoveryPhase m_phase = DanteDiscoveryPhase::idle;
  std::optional<QString> m_error;
  bool m_disposed = false;
  quint64 m_generation = 0;
  // One list waits to be sent at a time, read when it goes: a burst of
  // announcements queues one list, not a copy per announcement.
  bool m_devicesQueued = false;
};

}  // namespace brelo::remotes::dante

Q_DECLARE_METATYPE(brelo::remotes::dante::DanteDiscoveredDevice)
Q_DECLARE_METATYPE(brelo::remotes::dante::DanteDiscoveryPhase)
