#pragma once
// Whether the open layout has unsaved edits, and the one way back: a text
// snapshot of the whole document taken when editing begins or at the last
// save. No undo history; discard returns to that snapshot.
#include <optional>

#include <QString>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class LayoutEditSession {
 public:
  // A new baseline; the session is clean. Raises JsonError when the layout
  // holds a value without a JSON form; the previous state is then kept.
  void beginSession(const LayoutModel& model);
  void markDirty() { m_isDirty = true; }
  void endSession();
  // Rewrites `model` in place from the snapshot (strict reader, then the
  // lenient one) and makes the session clean; the snapshot stays. Without a
  // snapshot nothing happens. When even the lenient reader refuses the
  // snapshot the error is raised and `model` and the flag stay as they were.
  void discard(LayoutModel& model);

  const std::optional<QString>& snapshotJson() const { return m_snapshotJson; }
  bool isDirty() const { return m_isDirty; }
  bool isActive() const { return m_snapshotJson.has_value(); }

 private:
  std::optional<QString> m_snapshotJson;
  bool m_isDirty = false;
};

}  // namespace brelo::kx7
