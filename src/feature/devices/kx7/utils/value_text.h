#pragma once
// The one text form of numbers and values on the command paths (templates,
// replies, variables, MCP results), and the one reading of number texts.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx7 {

// An int or a real, as values of variables and index results are kept.
struct NumberValue {
  bool isInt = true;
  qint64 intValue = 0;
  double realValue = 0.0;

  static NumberValue ofInt(qint64 v) { return NumberValue{true, v, 0.0}; }
  static NumberValue ofReal(double v) { return NumberValue{false, 0, v}; }
  double toDouble() const { return isInt ? static_cast<double>(intValue) : realValue; }
};

// Ints in decimal. Reals in the shortest decimal that reads back to the same
// double, always with a fraction ("5.0"), in exponent form from 1e21 up and
// below 1e-6 ("1e+21", "1.5e-7"); "NaN", "Infinity", "-Infinity".
QString numberText(double value);
QString numberText(qint64 value);
QString numberText(const NumberValue& value);
// Fixed-point with the given number of fraction digits, rounded ("12", "-3",
// "0.67"); non-finite values and magnitudes from 1e21 up as numberText.
QString fixedNumberText(double value, int fractionDigits);

// Texts unchanged, null "null", booleans "true"/"false", numbers as above,
// lists "[a, b]" and maps "{k: v}" of their items' text forms.
QString valueText(const Json& value);
// nullptr gives "null".
QString valueText(const JsonPtr& value);

// A decimal number text, white space around it ignored: an int when it has
// neither point nor exponent and fits 64 bits, else a finite real; none for
// anything else (also "NaN" and "Infinity", which a stored layout cannot hold).
std::optional<NumberValue> parseNumberText(const QString& text);

// The number a JSON value holds (ints stay ints); none for other kinds.
std::optional<NumberValue> jsonNumber(const Json& value);
Json numberJson(const NumberValue& value);

}  // namespace brelo::kx7
