#pragma once
// The application's run lock around one hand switch operation of the wizard
// (isolate, open, refresh, opening the review watch), so an MCP run and the
// installer never drive the bench's switch at once.
#include <optional>

#include <QString>

#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"

namespace brelo::avbp {

class HandSwitchLock {
 public:
  // Refused while an MCP run holds the lock; otherwise one of the wizard's
  // holds (beside its own run's, when the run waits at a gate).
  HandSwitchLock() {
    m_refusal = ProvisionRunLock::wizardRefusal();
    if (!m_refusal) m_held = ProvisionRunLock::tryAcquire(ProvisionRunOwner::wizard);
  }
  HandSwitchLock(const HandSwitchLock&) = delete;
  HandSwitchLock& operator=(const HandSwitchLock&) = delete;
  ~HandSwitchLock() {
    if (m_held) ProvisionRunLock::release(ProvisionRunOwner::wizard);
  }

  // The installer's text when the operation may not run.
  const std::optional<QString>& refusal() const { return m_refusal; }

 private:
  std::optional<QString> m_refusal;
  bool m_held = false;
};

}  // namespace brelo::avbp
