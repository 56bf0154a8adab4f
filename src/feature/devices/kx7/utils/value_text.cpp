#include "feature/devices/kx7/utils/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/json.h"

namespace brelo::kx7 {

QString numberText(qint64 value) { return QString::number(value); }

QString numberText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (value == 0.0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

  // Shortest round-trip digits and their decimal exponent.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const size_t ePos = sci.find('e');
  std::string_view mantissa = sci.substr(0, ePos);
  const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
  const bool negative = !mantissa.empty() && mantissa.front() == '-';
  if (negative) mantissa.remove_prefix(1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);

  std::string out = negative ? "-" : "";
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e21 || magnitude < 1e-6) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('e');
    out.push_back(exponent < 0 ? '-' : '+');
    out.append(std::to_string(std::abs(exponent)));
  } else if (exponent >= 0) {
    const size_t intLen = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intLen) {
      out.append(digits);
      out.append(intLen - digits.size(), '0');
      out.append(".0");
    } else {
      out.append(digits, 0, intLen);
      out.push_back('.');
      out.append(digits, intLen, std::string::npos);
    }
  } else {
    out.append("0.");
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out.append(digits);
  }
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString fixedNumberText(double value, int fractionDigits) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e21) return numberText(value);
  return QString::number(value, 'f', fractionDigits);
}

QString numberText(const NumberValue& value) {
  return value.isInt ? numberText(value.intValue) : numberText(value.realValue);
}

QString valueText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: return jsonString(value);
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer: return numberText(static_cast<qint64>(value.get<std::int64_t>()));
    case Json::value_t::number_unsigned: return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float: return numberText(value.get<double>());
    case Json::value_t::array: {
      QStringList items;
      for (const Json& item : value) items.push_back(valueText(item));
      return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
      QStringList items;
      for (auto it = value.begin(); it != value.end(); ++it)
        items.push_back(QString::fromStdString(it.key()) + QStringLiteral(": ") + valueText(it.value()));
      return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default: return QString::fromStdString(value.dump());
  }
}

QString valueText(const JsonPtr& value) { return value ? valueText(*value) : QStringLiteral("null"); }

namespace {
// [sign] digits [. digits] [e [sign] digits], with at least one digit in the
// mantissa; `hasPointOrExponent` tells the int form from the real one.
bool vtIsDecimalNumber(const QString& s, bool& hasPointOrExponent) {
  qsizetype i = 0;
  const qsizetype n = s.size();
  hasPointOrExponent = false;
  if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
  qsizetype mantissaDigits = 0;
  while (i < n && s[i].isDigit() && s[i].unicode() < 128) ++i, ++mantissaDigits;
  if (i < n && s[i] == QLatin1Char('.')) {
    hasPointOrExponent = true;
    ++i;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    hasPointOrExponent = true;
    ++i;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    qsizetype expDigits = 0;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == n;
}
}  // namespace

std::optional<NumberValue> parseNumberText(const QString& text) {
  const QString s = text.trimmed();
  bool real = false;
  if (!vtIsDecimalNumber(s, real)) return std::nullopt;
  if (!real) {
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    if (ok) return NumberValue::ofInt(v);
  }
  bool ok = false;
  const double d = s.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return NumberValue::ofReal(d);
}

std::optional<NumberValue> jsonNumber(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    return NumberValue::ofInt(static_cast<qint64>(value.get<std::int64_t>()));
  }
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return NumberValue::ofInt(qint64(u));
    return NumberValue::ofReal(static_cast<double>(u));
  }
  if (value.is_number_float()) return NumberValue::ofReal(value.get<double>());
  return std::nullopt;
}

Json numberJson(const NumberValue& value) {
  return value.isInt ? Json(static_cast<std::int64_t>(value.intValue)) : Json(value.realValue);
}

}  // namespace brelo::kx7
