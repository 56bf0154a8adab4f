#pragma once
// Reading a kit file's text into a definition without raising: every
// failure (not JSON, too large or deep, wrong version, a type error, a
// failed check) comes back as the message the user sees. And the rule a kit
// id must pass before a local file name is made from it.
#include <optional>
#include <string_view>

#include <QString>

#include "feature/devices/kx7/layout_kits/layout_kit_models.h"

namespace brelo::kx7 {

// Kits are a few kilobytes; the bound keeps a pasted or stored text from
// costing more than a moment to decode.
inline constexpr qsizetype kLayoutKitMaxTextBytes = 4 * 1024 * 1024;

struct LayoutKitReadResult {
  LayoutKitDefinitionPtr definition;  // set on success
  QString error;                      // the first failure's message otherwise

  bool ok() const { return definition != nullptr; }
};

// Decodes `text` (a JSON object), reads the definition and, with `validate`,
// checks it with validateOrThrow. Never raises.
LayoutKitReadResult readLayoutKitText(std::string_view text, bool validate = true,
                                      qsizetype maxBytes = kLayoutKitMaxTextBytes);
// The same for a decoded value.
LayoutKitReadResult readLayoutKitJson(const Json& value, bool validate = true);

// A local kit id that cannot be a file name on its own ("..", "a/b", "CON",
// blanks around it); raised by validateLayoutKitId.
class LayoutKitIdError : public LayoutFormatError {
 public:
  using LayoutFormatError::LayoutFormatError;
};

// The message of the first id rule `id` breaks, or none.
std::optional<QString> layoutKitIdProblem(const QString& id);
// Raises LayoutKitIdError with that message.
void validateLayoutKitId(const QString& id);

}  // namespace brelo::kx7
