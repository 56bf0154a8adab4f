#pragma once
// A TCL TV (model "-14") or Google TV (model "-16") as a remote, over one of
// three transports tried in an order that starts with the one that worked
// last time: the Android TV remote protocol ("atv"), the TCL LAN protocol
// ("lan") and network debugging ("adb"). The winner is kept in the record.
// Keys LAN cannot send go through a one-off ADB connection while LAN stays
// in use; a power key that would change nothing is skipped; power on sends
// Wake-on-LAN first. A link lost while ready comes back by itself on the same
// transport when that needs no prompt on the TV: Android TV with its stored
// pairing, LAN, and ADB with a key the TV accepted before (the attempt never
// offers the key, so a TV that forgot it shows nothing and is left alone). Built from a record alone (the hub's pool) or with the
// LAN client a login made (the page).
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/atv/atv_remote_client.h"
#include "feature/devices/remotes/common/wake_on_lan.h"
#include "feature/devices/remotes/remote_auto_reconnect.h"
#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_controller_lifecycle.h"
#include "feature/devices/remotes/tcl/tcl_adb_client.h"
#include "feature/devices/remotes/tcl/tcl_lan_client.h"

namespace brelo {

class AsyncSerial;
class TclPinWaiter;

enum class TclTransport { atv, lan, adb };
QString tclTransportName(TclTransport transport);

// Limits and targets of the clients the controller builds, so tests run them
// short and aim Wake-on-LAN at loopback.
struct TclControllerTuning {
  std::chrono::milliseconds pinWait{90000};
  std::chrono::milliseconds atvReply{10000};
  std::chrono::milliseconds atvReady{10000};
  std::chrono::milliseconds atvDeadPeer = AtvRemoteClient::kDeadPeerTimeout;
  std::chrono::milliseconds adbHandshake{15000};
  std::chrono::milliseconds adbBudget{23000};
  std::chrono::milliseconds lanReply{5000};
  std::optional<QByteArray> lanIv;
  WakeOnLanTarget wakeOnLan;
};


class TclRemoteController : public RemoteController {
  Q_OBJECT
 public:
  using Tuning = TclControllerTuning;

  explicit TclRemoteController(DeviceItem item, std::shared_ptr<TclLanClient> lanClient = nullptr,
                               Tuning tuning = Tuning(), QObject* parent = nullptr);
  ~TclRemoteController() override;

  const DeviceItem& item() const { return m_item; }
  // The name the user knows this TV by: a Google TV record is not called a TCL.
  QString brand() const;
  RemoteConnectionState connectionState() const override { return m_lifecycle.state(); }
  std::optional<QString> statusText() const override { return m_lifecycle.status(); }
  bool lastSendSkipped() const override { return m_lifecycle.lastSendSkipped; }
  std::optional<TclTransport> transport() const { return m_transport; }
  bool atvPinRequested() const { return m_pinRequested; }

  QCoro::Task<void> ensureReady() override;
  QCoro::Task<void> send(RemoteKey key) override;
  QCoro::Task<void> sendExtraCode(int androidCode, int lanCode);
  QCoro::Task<void> launchApp(QString target);
  QCoro::Task<void> sendText(QString text);
  void submitAtvPin(const QString& code);
  QCoro::Task<void> rePair() override;
  QCoro::Task<void> dispose() override;

  // The clients in use (tests and the page read them).
  TclLanClient* lan() const { return m_lan.get(); }
  TclAdbClient* adb() const { return m_adb.get(); }
  AtvRemoteClient* atv() const { return m_atv.get(); }
  // Brings a lost Android TV or LAN link back by itself (pauses set by tests).
  RemoteAutoReconnect& autoReconnect() const { return *m_reconnect; }

  static QList<TclTransport> transportOrder(const std::optional<QString>& stored);

 Q_SIGNALS:
  void atvPinRequestedChanged(bool requested);

 private:
  std::shared_ptr<TclLanClient> makeLan() const;
  std::shared_ptr<TclAdbClient> makeAdb();
  std::shared_ptr<AtvRemoteClient> buildAtvClient();
  void ensurePhoneIdPersisted();
  void attachLan();
  void onTransportLost(TclTransport t);
  bool reconnectsSilently(TclTransport t) const;
  QCoro::Task<RemoteAutoReconnect::Outcome> reconnectAttempt();
  QCoro::Task<void> reconnectLost(TclTransport t);

  QCoro::Task<void> connectSequence();
  QCoro::Task<void> connectWithUi(TclTransport t);
  // `silent`: the attempt may not raise a prompt on the TV (an ADB key the
  // TV does not know is not offered).
  QCoro::Task<void> connectTransport(TclTransport t, bool silent = false);
  QCoro::Task<void> prepareAtvIdentity();
  QCoro::Task<void> safeDisposeTransport(TclTransport t);
  bool transportConnected(TclTransport t) const;
  QCoro::Task<QString> requestAtvPin();

  QCoro::Task<void> sendOn(TclTransport t, RemoteKey key);
  // Awaits `call` with the client of transport `t`, held for the call's length.
  template <class Call>
  QCoro::Task<void> withClient(TclTransport t, Call call);
  QCoro::Task<void> afterSuccessfulSend(RemoteKey key);
  QCoro::Task<std::optional<bool>> resolvePowerOn();
  QCoro::Task<void> persistPower(std::optional<bool> on);
  // Awaits `call` with the ADB client while holding the one-off ADB queue's
  // turn; fails as not ready when the controller went while it waited.
  template <class Call>
  QCoro::Task<void> withAdbOnceTurn(Call call);
  QCoro::Task<void> sendViaAdbOnce(RemoteKey key);
  QCoro::Task<void> sendViaAdbOnceCode(int androidCode);
  QCoro::Task<void> drainAdbOnceQueue();
  QCoro::Task<void> ensureAdbConnected();
  QCoro::Task<bool> readyForExtra();
  // An app launch or a text on the connected transport: the status after it, or the failure shown and thrown.
  QCoro::Task<void> runOnExtraTransport(std::function<QCoro::Task<void>(TclTransport)> send);

  void publish(RemoteConnectionState state, std::optional<QString> status);
  void publishState(RemoteConnectionState state);
  void publishStatus(std::optional<QString> status);
  void publishFriendly(std::exception_ptr error);
  void setPinRequested(bool on);
  QString connectedText(TclTransport t) const;
  // The status while a lost link is brought back.
  static QString lostLinkText(TclTransport t);
  QCoro::Task<void> saveRecord();
  [[noreturn]] void failNotReady() const;
  bool isGoogleTv() const;
  // A status or error text with the brand put in: "TCL", or "Google TV" on a Google TV record.
  QString branded(const char* text) const;

  DeviceItem m_item;
  Tuning m_tuning;
  std::shared_ptr<TclLanClient> m_lan;
  std::shared_ptr<TclAdbClient> m_adb;
  std::shared_ptr<AtvRemoteClient> m_atv;
  std::optional<TclTransport> m_transport;
  std::exception_ptr m_lastError;
  std::shared_ptr<TclPinWaiter> m_pinWaiter;
  std::shared_ptr<AsyncSerial> m_adbOnce;
  RemoteControllerLifecycle m_lifecycle;
  bool m_pinRequested = false;
  RemoteAutoReconnect* m_reconnect = nullptr;
  // The transport a lost link took down, while it is being brought back.
  std::optional<TclTransport> m_lost;
};

}  // namespace brelo
