#pragma once
// Checks and conversions of the command editor's HTTP and payload fields:
// the header and cookie validators, the header parser of the test command,
// and the payload text conversion between the string and hex formats.
#include <optional>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/commands/batch_command_patch.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

namespace command_form_texts {
inline constexpr char kHeaderInvalidFormat[] = "Line %1: Invalid format. Use \"HeaderName: value\"";
inline constexpr char kHeaderUseCookies[] = "Line %1: Use the Cookies field for Cookie headers";
inline constexpr char kCookieInvalidChars[] = "Invalid characters. Use format: name=value; name=value";
inline constexpr char kCookieInvalidFormat[] = "Cookie %1: Invalid format. Use \"name=value\"";
inline constexpr char kCookieInvalidName[] = "Cookie %1: Invalid cookie name \"%2\"";
inline constexpr char kConvertError[] = "Error converting format: ";
}  // namespace command_form_texts

// Header lines "Name: value"; unusable lines and Cookie headers are skipped,
// a later name replaces an earlier one. None when nothing is left.
JsonPtr parseHttpHeaders(const QString& text);
// An error message, or none when valid.
std::optional<QString> validateHeaders(const std::optional<QString>& text, bool batchMode);
std::optional<QString> validateCookies(const std::optional<QString>& text, bool batchMode);

struct PayloadConversion {
  bool ok = true;
  QString text;   // the field's new text when ok
  QString error;  // the message bar text when not
};
// The payload field's text for `to`; `from` absent counts as string.
PayloadConversion convertPayloadFormat(const QString& text, std::optional<PayloadFormat> from, PayloadFormat to,
                                       bool batchMode);
// Spaces removed, upper case, pairs separated by single spaces.
QString formatHexString(const QString& hex);

}  // namespace brelo::kx7
