#pragma once
// KX-709/KX-834 AV-over-IP transmitters and receivers: one record stands for
// a whole installation of units. The driver keeps the unit lists, groups and
// scan parameters in `settings`, finds units by a UDP scan, polls and
// commands them through one queue (IPTV_CMD frames over TCP or Telnet lines)
// and takes the units' reply frames on its own TCP listener. It logs in
// without device traffic.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "common/basic_driver.h"
#include "common/json.h"
#include "common/udp.h"
#include "feature/devices/kx709/client.h"
#include "feature/devices/kx709/constants.h"

class QTcpServer;
class QTcpSocket;

namespace brelo {
class PreciseTimer;
}

namespace brelo::kx709 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX709"};

// A unit by its list and id: queue entries, the selection and the pages name
// units this way, so every change lands in the one record in `settings`.
struct UnitRef {
  QString type;  // "rx" or "tx"
  int id = 0;
  bool operator==(const UnitRef&) const = default;
};

// The card colour of a unit, as a role of the page's theme.
enum class TileColor { error, primaryHalf, onPrimaryContainerHalf, primaryContainer };

struct QueueEntry {
  QString ip;
  int port = kTcpPort;
  QByteArray frame;       // a frame entry
  QString telnetCommand;  // a Telnet entry, without line ends
  QString caller;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<UnitRef> unit;
};

struct FrameArgs {
  int groupId = 0;
  QString name;
  QString ip = QString::fromLatin1(kLoopbackIp);
  QString subnet = QStringLiteral("255.255.255.0");
  QString gateway = QStringLiteral("192.168.1.1");
};

class Device : public NoLoginDriver {
 public:
  Device();
  ~Device() override;
  Json userLockableMap() const override;

  // --- fields ---
  QString localIp = QString::fromLatin1(kLoopbackIp);
  int tcpPort = kTcpPort;
  int udpPort = kUdpPort;
  int telnetPort = kTelnetPort;
  QList<QueueEntry> tcpQueue;
  bool tcpQueueRunning = false;
  int pollingFaultCount = 0;
  int udpDiscoveryPolls = 0;
  bool udpPollInFlight = false;
  bool udpDiscoveryExhausted = false;
  QList<int> groupIdConflicts;
  QList<UnitRef> selectedUnits;
  Json discoveredUnits = Json::array();
  bool deviceEditing = false;

  // Names a group's colour and icon can take, in table order.
  static const QStringList& groupColors();
  static const QStringList& groupIcons();

  // --- parameters (tests set them) ---
  int replyPort = kReplyPort;  // the listener's port, named in every frame
  // Where scans go; tests give a loopback address.
  QString scanBroadcastAddress = QString::fromLatin1(kUdpLimitedBroadcast);
  std::chrono::milliseconds entryGap = kEntryGap;
  std::chrono::milliseconds scanRepeatGap = kScanRepeatGap;
  std::chrono::milliseconds faultPeriod = kFaultPeriod;
  TelnetTimings telnetTimings;
  FrameSendTimings frameTimings;
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;

  // --- contract ---
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  QCoro::Task<void> getAllSettings(std::optional<int> overrideListenDuration = std::nullopt,
                                   std::optional<int> overrideMulticastHops = std::nullopt);
  Json parsePorts(const Json&) override { return ports(); }
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json&) override { return modes(); }
  bool isDemo() const;

  // --- records ---
  static Json defaultSettings();
  static Json defaultPorts();
  void loadSaveModeList(const QString& text);
  // True when stored or nothing to store.
  QCoro::Task<bool> updateSaveModeList();
  void updateDeviceByIp(const QString& ip, std::optional<int> groupId, std::optional<QString> name = std::nullopt,
                        std::optional<int> videoLockStatus = std::nullopt);
  // The list of a type ("rx"/"tx"), made an array when it is none.
  Json& units(const char* type);
  // The record behind a reference, or nullptr when it is gone.
  Json* unit(const UnitRef& ref);
  UnitRef refOf(const Json& unitRecord, const char* type) const;
  bool telnetMode() const;
  // The card colour of `unit`; rebuilds `groupIdConflicts` as it goes, so
  // the card's subtitle and chip read what this call found.
  TileColor getListTileColor(const QList<UnitRef>& selected, const Json& unit, const QString& type);

  // --- discovery ---
  QCoro::Task<void> udpPolling(std::optional<int> overrideListenDuration = std::nullopt,
                               std::optional<int> overrideMulticastHops = std::nullopt);
  Json parseUdpMessage(const QByteArray& datagram, int nextId);
  QByteArray generateUDPCommand(const QString& senderIp, int replyPort) const;
  void resetUdpDiscoveryWindow();

  // Stores a new bind choice (none or a non-address: automatic) and reopens
  // the discovery window.
  QCoro::Task<void> applyDiscoveryBind(std::optional<QString> ip);

  // --- local address ---
  std::optional<QString> discoveryBindLocalIp() const;
  QStringList _preferredScanPrefixes();
  QCoro::Task<bool> _nicStillPresent(QString ip);
  QCoro::Task<QString> ensureLocalIp(bool realignToUnits = false);
  QCoro::Task<void> initializeIp();

  // --- queue ---
  QByteArray generateTCPCommand(const QString& operation, const FrameArgs& args = {}) const;
  QString generateTelnetCommand(const QString& operation, const QStringList& params = {}) const;
  // An entry for one unit by the transport rule (Telnet or frame).
  QueueEntry entryFor(const UnitRef& ref, const QString& operation, const QString& caller,
                      const FrameArgs& args = {}, const QStringList& params = {});
  QCoro::Task<void> processTcpQueue();
  QCoro::Task<void> getAllDeviceNames();
  QCoro::Task<void> getAllDeviceGroupIds();
  void handlePollingFault();

  // --- reply listener ---
  QCoro::Task<bool> ensureTcpReplyServer();
  QCoro::Task<void> initializeTCPServer();
  QCoro::Task<void> closeTcpReplyServer();
  bool tcpReplyServerListening() const;
  // The bound port while listening (tests bind port 0).
  int listeningReplyPort() const;
  void parseDeviceTcpMessage(const QByteArray& frame, const QString& remoteAddress);
  // Bytes received on reply connections that make no whole frame yet.
  qsizetype replyBufferedBytes() const;
  int openReplyConnections() const { return int(m_replyBuffers.size()); }

 private:
  QCoro::Task<void> runWorker(QList<QueueEntry> entries);
  Json& portRecordFor(const Json& unitRecord);
  void handleReplyConnection(QTcpSocket* socket);
  // The listener, cut off from this driver with its connections, and their
  // buffers forgotten; none when it does not listen.
  std::unique_ptr<QTcpServer> takeReplyServer();
  bool isKnownUnitAddress(const QString& ip);
  // The choice of the local address itself; the public members add the
  // listener's follow-up.
  QCoro::Task<QString> chooseLocalIp(bool realignToUnits);
  QCoro::Task<void> pickLocalIp();
  // Listening again when the local address the frames name has moved since
  // the listener was bound.
  QCoro::Task<void> followLocalIp();

  // The buffers before the server: should the server ever go in the implicit
  // teardown, its connections still find the buffers in place.
  QHash<QTcpSocket*, QByteArray> m_replyBuffers;
  std::unique_ptr<QTcpServer> m_replyServer;
  // The local address the frames named when the listener was bound.
  QString m_replyBoundFor;
  std::unique_ptr<PreciseTimer> m_faultResetTimer;
};

using DevicePtr = std::shared_ptr<Device>;

}  // namespace brelo::kx709
