#pragma once
// The remote-control channel of a Samsung Tizen TV: one secure WebSocket on
// port 8002, the TV's own Allow/Deny prompt for a client it does not know,
// the pair token it hands out on Allow, and a serial queue of key clicks.
// What it learns (a new token, a newly pinned certificate) leaves through
// callbacks; it never touches the device record.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/transport/tls_trust.h"
#include "feature/devices/remotes/transport/web_socket_tv_phase.h"

class QWebSocket;

namespace brelo {

class AsyncSerial;
template <typename T>
struct SharedRun;

using SamsungClientPhase = WebSocketTvPhase;

class SamsungTizenClient : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kOpenTimeout{15000};
  static constexpr std::chrono::milliseconds kApprovalTimeout{60000};
  // An open channel pings the TV; this long without an answer ends it.
  static constexpr std::chrono::milliseconds kDeadPeerTimeout{10000};
  // Incoming frames above this are refused as bad messages.
  static constexpr qint64 kMaxMessageSize = 1024 * 1024;

  SamsungTizenClient(QString address, std::optional<QString> token, std::optional<QString> pinnedCertFingerprint = {},
                     CertFingerprintSeen onCertFingerprintSeen = {}, QObject* parent = nullptr);
  ~SamsungTizenClient() override;

  const QString& address() const { return m_address; }
  SamsungClientPhase phase() const { return m_phase; }
  std::optional<QString> token;
  std::optional<QString> pinnedCertFingerprint;
  std::function<void(const QString&)> onTokenReceived;
  // Limits, shorter in tests.
  std::chrono::milliseconds openTimeout = kOpenTimeout;
  std::chrono::milliseconds approvalTimeout = kApprovalTimeout;
  std::chrono::milliseconds deadPeerTimeout = kDeadPeerTimeout;
  // True once the last connect's channel opened: the TV itself answered,
  // whatever became of the session then.
  bool channelOpened() const { return m_opened; }

  // Returns once the TV accepted the client; raises what stopped it (the
  // phase is failed and the connection torn down by then).
  QCoro::Task<void> connect();
  QCoro::Task<void> disconnect();
  QCoro::Task<void> dispose();
  // Completes when the click is written; one at a time, in call order.
  QCoro::Task<void> sendKey(RemoteKey key);

 Q_SIGNALS:
  void phaseChanged(brelo::WebSocketTvPhase phase);
  // The connect in flight has its answer (internal).
  void connectSettled();

 private:
  void setPhase(SamsungClientPhase phase);
  void fail(const QString& text);
  // A bad message: failed, and the connection closed.
  void failAndTearDown(const QString& text);
  void settle(std::exception_ptr error);
  void handleFrame(const QString& frame);
  void teardown();

  QString m_address;
  CertFingerprintSeen m_onCertFingerprintSeen;
  SamsungClientPhase m_phase = SamsungClientPhase::disconnected;
  QPointer<QWebSocket> m_channel;
  std::shared_ptr<SharedRun<bool>> m_pending;  // the connect waiting for the TV
  std::shared_ptr<AsyncSerial> m_chain;
  bool m_opened = false;
  bool m_disposed = false;
};

}  // namespace brelo
