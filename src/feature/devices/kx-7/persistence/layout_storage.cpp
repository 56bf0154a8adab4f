#include "feature/devices/kx-7/persistence/layout_storage.h"

namespace brelo {

namespace {
int g_flushes = 0;
}

// No layout writes are queued anywhere yet.
bool LayoutStorage::hasPendingSaves() { return false; }

QCoro::Task<void> LayoutStorage::flushAll() {
  ++g_flushes;
  co_return;
}

int LayoutStorage::flushCount() { return g_flushes; }

}  // namespace brelo
