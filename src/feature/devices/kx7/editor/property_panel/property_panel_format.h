#pragma once
// How the property panel writes numbers into its fields and reads them back.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx7::panel_format {

// Fixed-point text with `decimals` places, half-way values away from zero.
QString fixed(double value, int decimals);
// A whole number without a point ("5"), anything else in its shortest form
// ("0.5"); the not-a-number value as "NaN".
QString sliderNumber(double value);
// The shortest form with at least one decimal ("16.0", "12.5").
QString shortestDecimal(double value);
// A decimal number, white space around it allowed. Only finite values are
// numbers here: "NaN", "Infinity" and overflowing exponents read as text
// that does not parse, so nothing non-finite ever reaches the layout.
std::optional<double> parseDecimal(const QString& text);
// A whole number, white space around it allowed.
std::optional<qint64> parseInteger(const QString& text);
// A JSON value as a field shows it: texts as they are, numbers in their
// shortest form, everything else as JSON.
QString jsonText(const Json& value);

}  // namespace brelo::kx7::panel_format
