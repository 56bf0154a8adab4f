#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"

namespace brelo::avbp {

namespace {
std::optional<ProvisionRunOwner>& held() {
  static std::optional<ProvisionRunOwner> owner;
  return owner;
}
}  // namespace

bool ProvisionRunLock::tryAcquire(ProvisionRunOwner owner) {
  if (held()) return false;
  held() = owner;
  return true;
}

void ProvisionRunLock::release(ProvisionRunOwner owner) {
  if (held() == owner) held().reset();
}

std::optional<ProvisionRunOwner> ProvisionRunLock::holder() { return held(); }

std::optional<QString> ProvisionRunLock::wizardRefusal() {
  if (held() == ProvisionRunOwner::mcp) return QString::fromUtf8(kMcpRunInProgress);
  return std::nullopt;
}

void ProvisionRunLock::resetForTests() { held().reset(); }

}  // namespace brelo::avbp
