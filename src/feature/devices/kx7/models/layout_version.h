#pragma once
// The schema version of the layout document.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx7 {

class LayoutVersion {
 public:
  static constexpr const char* kCurrent = "1.0.0";
  static constexpr const char* kUnsupportedMessage = "Unsupported layout version: ";
  static bool isSupported(const QString& version);
  // The "version" text, none when missing or null; another kind fails.
  static std::optional<QString> getVersionFromJson(const Json& map);
};

}  // namespace brelo::kx7
