// A stored layout text as the control panel loads it (with recovery).
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(layout_file) {
  const QString text = brelo::fuzz::text(data, size);
  (void)brelo::kx7::loadLayoutOutcomeFromText(text);
  (void)brelo::LayoutStorage::storedLayoutEpochMs(text);
}
