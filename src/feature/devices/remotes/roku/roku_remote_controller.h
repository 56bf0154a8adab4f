#pragma once
// A Roku player as a remote: readiness is a reachability check (ECP has no
// pairing), and every send runs on one serial chain so the player gets the
// key presses in the order they were made, one request at a time; a failed
// send does not stop the ones queued after it.
#include <exception>
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_controller_lifecycle.h"
#include "feature/devices/remotes/roku/roku_ecp_client.h"

namespace brelo {

class AsyncSerial;

class RokuRemoteController : public RemoteController {
  Q_OBJECT
 public:
  explicit RokuRemoteController(std::shared_ptr<RokuEcpClient> client, QObject* parent = nullptr);
  ~RokuRemoteController() override;

  const std::shared_ptr<RokuEcpClient>& client() const { return m_client; }

  RemoteConnectionState connectionState() const override { return m_lifecycle.state(); }
  std::optional<QString> statusText() const override { return m_lifecycle.status(); }
  bool lastSendSkipped() const override { return false; }

  QCoro::Task<void> ensureReady() override;
  // Silently nothing after dispose.
  QCoro::Task<void> send(RemoteKey key) override;
  // These fail with "Roku remote disposed" after dispose.
  QCoro::Task<void> sendKeypressName(QString name);
  QCoro::Task<void> sendLiteral(QString character);
  QCoro::Task<int> sendText(QString text);
  QCoro::Task<void> launchApp(QString appId);
  // Nothing to pair: checks reachability again.
  QCoro::Task<void> rePair() override;
  QCoro::Task<void> dispose() override;

 private:
  template <typename T, typename Action>
  QCoro::Task<T> runSend(Action action);
  QCoro::Task<void> check();
  void publish(RemoteConnectionState state, std::optional<QString> status);
  // After a send: failed with the reason, or ready again when it went out.
  void publishSendOutcome(std::exception_ptr failure);

  std::shared_ptr<RokuEcpClient> m_client;
  std::shared_ptr<AsyncSerial> m_chain;
  RemoteControllerLifecycle m_lifecycle;
};

}  // namespace brelo
