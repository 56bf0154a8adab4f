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

#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/transport/web_socket_tv_client.h"

namespace brelo {

class AsyncSerial;
template <typename T>
struct SharedRun;

using SamsungClientPhase = WebSocketTvPhase;

class SamsungTizenClient : public WebSocketTvClient {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kApprovalTimeout{60000};

  SamsungTizenClient(QString address, std::optional<QString> token, std::optional<QString> pinnedCertFingerprint = {},
                     CertFingerprintSeen onCertFingerprintSeen = {}, QObject* parent = nullptr);
  ~SamsungTizenClient() override;

  std::optional<QString> token;
  std::function<void(const QString&)> onTokenReceived;
  // Limits, shorter in tests.
  std::chrono::milliseconds approvalTimeout = kApprovalTimeout;

  // Returns once the TV accepted the client; raises what stopped it (the
  // phase is failed and the connection torn down by then).
  QCoro::Task<void> connect();
  QCoro::Task<void> disconnect();
  QCoro::Task<void> dispose();
  // Completes when the click is written; one at a time, in call order.
  QCoro::Task<void> sendKey(RemoteKey key);

 Q_SIGNALS:
  // The connect in flight has its answer (internal).
  void connectSettled();

 private:
  void fail(const QString& text) override;
  void failAndTearDown(const QString& text) override;
  void settle(std::exception_ptr error);
  void handleFrame(const QString& frame);
  void teardown();

  std::shared_ptr<SharedRun<bool>> m_pending;  // the connect waiting for the TV
  std::shared_ptr<AsyncSerial> m_chain;
};

}  // namespace brelo
