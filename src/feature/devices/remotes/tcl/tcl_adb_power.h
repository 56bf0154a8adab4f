#pragma once
// The TV's power state from "dumpsys power": the display state first, then
// the wakefulness; nothing when neither says.
#include <optional>

#include <QString>

namespace brelo {

class TclAdbPowerParser {
 public:
  static std::optional<bool> parse(const QString& output);
};

}  // namespace brelo
