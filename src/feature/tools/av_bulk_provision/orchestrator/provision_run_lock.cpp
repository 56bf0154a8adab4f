#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"

namespace brelo::avbp {

namespace {
std::optional<ProvisionRunOwner>& held() {
  static std::optional<ProvisionRunOwner> owner;
  return owner;
}
// The wizard's holds: its run, its bench lanes and its hand switch work may
// overlap, and the lock stays taken until the last of them gives it back.
int& wizardHolds() {
  static int holds = 0;
  return holds;
}
}  // namespace

bool ProvisionRunLock::tryAcquire(ProvisionRunOwner owner) {
  if (held() == ProvisionRunOwner::wizard && owner == ProvisionRunOwner::wizard) {
    ++wizardHolds();
    return true;
  }
  if (held()) return false;
  held() = owner;
  if (owner == ProvisionRunOwner::wizard) wizardHolds() = 1;
  return true;
}

void ProvisionRunLock::release(ProvisionRunOwner owner) {
  if (held() != owner) return;
  if (owner == ProvisionRunOwner::wizard && --wizardHolds() > 0) return;
  wizardHolds() = 0;
  held().reset();
}

std::optional<ProvisionRunOwner> ProvisionRunLock::holder() { return held(); }

std::optional<QString> ProvisionRunLock::wizardRefusal() {
  if (held() == ProvisionRunOwner::mcp) return QString::fromUtf8(kMcpRunInProgress);
  return std::nullopt;
}

void ProvisionRunLock::resetForTests() {
  held().reset();
  wizardHolds() = 0;
}

}  // namespace brelo::avbp
