#pragma once
// Scripted remote controllers for the remote hub's pool, handed out by a
// factory: each record id gets a script (ready, failing, hanging, skipping,
// slow, throwing on dispose) and every controller made is remembered, so a
// test sees what was built, what it was sent and whether it was disposed.
#include <chrono>
#include <memory>
#include <optional>

#include <QHash>
#include <QSet>
#include <QList>
#include <QPointer>

#include "common/async/async_latch.h"
#include "feature/devices/remotes/hub/remote_controller_pool.h"
#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo::test {

struct HubControllerScript {
  std::shared_ptr<AsyncLatch> holdReady;  // ensureReady waits for it (never opened: hangs)
  std::shared_ptr<AsyncLatch> holdSend;   // send waits for it
  std::optional<RemoteError> sendError;   // every send fails with it
  bool skip = false;                      // the controller acts on no key
  bool disposeThrows = false;
  std::chrono::milliseconds sendDelay{0};  // a slow device
};

class HubFakeController : public RemoteController {
 public:
  HubFakeController(int deviceId, HubControllerScript script);
  ~HubFakeController() override;

  RemoteConnectionState connectionState() const override { return m_state; }
  std::optional<QString> statusText() const override { return std::nullopt; }
  bool lastSendSkipped() const override { return m_script.skip; }
  QCoro::Task<void> ensureReady() override;
  QCoro::Task<void> send(RemoteKey key) override;
  QCoro::Task<void> rePair() override { co_return; }
  QCoro::Task<void> dispose() override;

  const int deviceId;
  QList<RemoteKey> sentKeys;
  int readies = 0;
  bool disposed = false;
  // A call that reached this controller after dispose.
  bool usedAfterDispose = false;
  static int alive;

 private:
  HubControllerScript m_script;
  RemoteConnectionState m_state = RemoteConnectionState::idle;
};

// The pool's factory and probe for a test: scripts per record id, the
// controllers made, and which ids the probe finds reachable.
class HubControllerFleet {
 public:
  HubControllerScript& script(int deviceId) { return m_scripts[deviceId]; }
  QSet<int> offline;  // ids the probe answers false for
  int probes = 0;
  QList<QPointer<HubFakeController>> made;
  QHash<int, int> builds;  // controllers made per record id

  RemoteControllerFactory factory();
  RemoteReachabilityProbe probe();
  // Installs factory and probe into the shared pool (reset on destruction).
  void install();
  ~HubControllerFleet();
  int madeFor(int deviceId) const;
  HubFakeController* last(int deviceId) const;

 private:
  QHash<int, HubControllerScript> m_scripts;
  bool m_installed = false;
};

}  // namespace brelo::test
