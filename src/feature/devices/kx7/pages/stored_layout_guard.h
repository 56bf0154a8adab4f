#pragma once
// Keeps a device page from writing over a stored layout it could not read.
// When the stored text was unreadable, the page runs on a substitute; its own
// writes (the write when the page closes, run-time saves, the write after a
// stale reload or a discard) stay held back until the user saves explicitly
// or a recovery action changes the layout. A layout whose sizes or positions
// were held to the geometry bounds when read is kept the same way: the
// stored values stay until the user saves.
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"

namespace brelo::kx7 {

class StoredLayoutGuard {
 public:
  // A load finished; an unreadable stored text makes the layout a substitute.
  void loaded(const LayoutLoadOutcome& outcome) {
    m_substitute = outcome.storedTextUnreadable || outcome.geometryBounded;
  }
  bool isSubstitute() const { return m_substitute; }
  // The user saved on purpose, or a recovery action repaired the layout:
  // from now on the layout in memory is the one to keep.
  void userSaved() { m_substitute = false; }
  void recoveryApplied() { m_substitute = false; }

  // The page's own writes, made without the user asking.
  bool mayWriteAutomatically() const { return !m_substitute; }
  // Run-time variable values are saved with the layout only with a layout
  // loaded, no unsaved edits, edit mode off, and a layout that may be written.
  bool shouldPersistRuntimeState(bool layoutLoaded, bool sessionDirty, bool editMode) const {
    return layoutLoaded && !sessionDirty && !editMode && mayWriteAutomatically();
  }

 private:
  bool m_substitute = false;
};

}  // namespace brelo::kx7
