#pragma once
// A remote controller whose device is a script, for page and hub tests: each
// connect attempt takes the next step (approval prompt, failure), may wait
// for the test to let it finish, and keeps the contract's rules through the
// shared lifecycle (one attempt at a time, nothing published after dispose).
#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "common/async/async_latch.h"
#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_controller_lifecycle.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo::test {

class ScriptedRemoteController : public RemoteController {
 public:
  struct ConnectStep {
    bool asksForApproval = false;       // passes through awaitingTvApproval
    std::optional<RemoteError> error;  // the attempt fails with it
  };

  explicit ScriptedRemoteController(QString brand = QStringLiteral("TV"), QObject* parent = nullptr);

  RemoteConnectionState connectionState() const override { return m_state; }
  std::optional<QString> statusText() const override { return m_status; }
  bool lastSendSkipped() const override { return m_lifecycle.lastSendSkipped; }

  QCoro::Task<void> ensureReady() override;
  QCoro::Task<void> send(RemoteKey key) override;
  QCoro::Task<void> rePair() override;
  QCoro::Task<void> dispose() override;

  // --- the script ---
  QList<ConnectStep> connectScript;  // consumed in order; empty: connects
  std::shared_ptr<AsyncLatch> holdConnect;  // when set, attempts wait for it
  std::optional<RemoteError> sendError;     // every send fails with it
  std::optional<bool> powerOn;              // recorded power: a matching power key is skipped

  // --- what happened ---
  int connectAttempts = 0;
  int rePairs = 0;
  QList<RemoteKey> sentKeys;
  QList<RemoteConnectionState> published;

 private:
  QCoro::Task<void> connectBody();
  void publish(RemoteConnectionState state, std::optional<QString> status);

  QString m_brand;
  RemoteControllerLifecycle m_lifecycle;
  RemoteConnectionState m_state = RemoteConnectionState::idle;
  std::optional<QString> m_status;
  std::optional<RemoteError> m_lastError;
};

}  // namespace brelo::test
