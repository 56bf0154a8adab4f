#pragma once
// Raw shell output to trustworthy hardware ids: the first line, trimmed and
// lower-cased, or nothing for a placeholder value. The caller adds the
// "ser:", "aid:" or "mac:" prefix.
#include <optional>

#include <QString>

namespace brelo::tcl_hwid {

std::optional<QString> normMac(const std::optional<QString>& raw);
std::optional<QString> normAndroidId(const std::optional<QString>& raw);
std::optional<QString> normSerial(const std::optional<QString>& raw);

}  // namespace brelo::tcl_hwid
