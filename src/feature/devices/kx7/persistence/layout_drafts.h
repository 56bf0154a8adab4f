#pragma once
// Unsaved layout edits kept aside when the application ended with nobody to
// ask about them (a termination signal): one per device record, in the
// preferences store, apart from the record's saved layout, which a draft
// never replaces. The device page offers a draft back the next time that
// layout is opened.
#include <memory>
#include <optional>

#include <QString>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class LayoutDrafts {
 public:
  static QString key(int deviceId);
  // Where the stored text the draft's edits started from is kept.
  static QString baseKey(int deviceId);
  // Raises BoxError when the store cannot be written. `baseText` is the
  // stored layout text the edits started from, when known.
  static void keep(int deviceId, const LayoutModel& layout, const std::optional<QString>& baseText = std::nullopt);
  // The kept layout, none when there is none; a kept text that no longer
  // reads as a layout raises (the caller drops it).
  static std::unique_ptr<LayoutModel> find(int deviceId);
  static bool exists(int deviceId);
  // The stored text the kept edits started from; none when not known.
  static std::optional<QString> baseText(int deviceId);
  // Raises BoxError when the store cannot be written.
  static void drop(int deviceId);
};

}  // namespace brelo::kx7
