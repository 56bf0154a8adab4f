#include "feature/devices/kx-7/persistence/layout_storage.h"

namespace brelo {

// No layout writes are queued anywhere yet.
bool LayoutStorage::hasPendingSaves() { return false; }

QCoro::Task<void> LayoutStorage::flushAll() { co_return; }

}  // namespace brelo
