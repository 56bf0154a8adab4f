#pragma once
// The pool's controller for decoder members ("-18", "-19", "-20"): decoders
// take no remote keys, so it is ready from the start and acts on no key. It
// reports every key as skipped, so a send to "all" never counts a decoder
// as a remote that received the key.
#include "feature/devices/remotes/remote_controller.h"

namespace brelo {

class Vi794RemoteKeyNoOpController : public RemoteController {
 public:
  using RemoteController::RemoteController;

  RemoteConnectionState connectionState() const override { return RemoteConnectionState::ready; }
  std::optional<QString> statusText() const override { return std::nullopt; }
  bool lastSendSkipped() const override { return true; }

  QCoro::Task<void> ensureReady() override { co_return; }
  QCoro::Task<void> send(RemoteKey) override { co_return; }
  QCoro::Task<void> rePair() override { co_return; }
  QCoro::Task<void> dispose() override { co_return; }
};

}  // namespace brelo
