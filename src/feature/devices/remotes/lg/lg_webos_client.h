#pragma once
// An LG webOS TV over its SSAP protocol: JSON messages on a secure WebSocket
// on port 3001. The client registers (the TV prompts its user once and hands
// out a client key), sends media, volume, mute and power as SSAP requests
// matched to their replies by id, and sends navigation buttons over the
// TV's pointer input socket, a second WebSocket whose address the TV gives
// on request. What it learns (a new client key, a newly pinned certificate,
// the pointer socket's availability) leaves through callbacks; it never
// touches the device record.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/transport/web_socket_tv_client.h"

class QWebSocket;

namespace brelo {

class AsyncSerial;
template <typename T>
struct SharedRun;

using LgClientPhase = WebSocketTvPhase;

class LgWebOsClient : public WebSocketTvClient {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kRegistrationTimeout{90000};
  static constexpr std::chrono::milliseconds kRequestTimeout{8000};
  static constexpr std::chrono::milliseconds kPointerOpenTimeout{10000};

  LgWebOsClient(QString address, std::optional<QString> clientKey, std::optional<QString> pinnedCertFingerprint = {},
                CertFingerprintSeen onCertFingerprintSeen = {}, QObject* parent = nullptr);
  ~LgWebOsClient() override;

  int port;
  bool pointerOpen() const;
  // The mute value last asked of the TV; none after each connect.
  std::optional<bool> muteState() const { return m_mute; }

  std::optional<QString> clientKey;
  std::function<void(const QString&)> onClientKeyReceived;
  std::function<void(bool)> onPointerAvailabilityChanged;
  // Limits, shorter in tests.
  std::chrono::milliseconds registrationTimeout = kRegistrationTimeout;
  std::chrono::milliseconds requestTimeout = kRequestTimeout;
  std::chrono::milliseconds pointerOpenTimeout = kPointerOpenTimeout;

  // Returns once the TV registered the client; raises what stopped it (the
  // phase is failed and the connection torn down by then).
  QCoro::Task<void> connect();
  QCoro::Task<void> disconnect();
  QCoro::Task<void> dispose();
  // Completes when the key's request is answered (SSAP keys) or its button
  // frame written (pointer keys); one at a time, in call order.
  QCoro::Task<void> sendKey(RemoteKey key);
  // One SSAP request; the TV's whole reply object.
  QCoro::Task<JsonPtr> request(QString uri, JsonPtr payload = nullptr);

  static Json registerPayload(const std::optional<QString>& clientKey);

 private:
  struct Pending;
  void fail(const QString& text) override;
  void failAndTearDown(const QString& text) override;
  void handleFrame(const QString& frame);
  void handleMessage(const QString& frame);
  void disconnectNow();
  void reportPointer(bool available);
  void onPointerSocketClosed(QWebSocket* socket);
  QString nextRequestId();
  QCoro::Task<void> ensurePointerSocket();
  QCoro::Task<void> openPointerSocket(int generation);
  QCoro::Task<void> sendSsap(RemoteKey key);
  QCoro::Task<bool> nextMuteTarget();
  void sendPointerButton(RemoteKey key);

  QPointer<QWebSocket> m_pointer;
  std::shared_ptr<SharedRun<bool>> m_pointerOpening;
  int m_generation = 0;
  quint64 m_requestCounter = 0;
  QHash<QString, std::shared_ptr<Pending>> m_pending;
  std::shared_ptr<Pending> m_connectPending;
  std::optional<bool> m_mute;
  std::shared_ptr<AsyncSerial> m_chain;
};

}  // namespace brelo
