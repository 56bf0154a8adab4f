#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"

#include <cmath>

#include <QLocale>
#include <QRegularExpression>

#include "common/json.h"

namespace brelo::kx7::panel_format {

QString fixed(double value, int decimals) {
  if (!std::isfinite(value)) return QString::number(value);
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  return QString::number(rounded, 'f', decimals);
}

QString sliderNumber(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15)
    return QString::number(static_cast<qint64>(value));
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString shortestDecimal(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15)
    return QString::number(static_cast<qint64>(value)) + QStringLiteral(".0");
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> parseDecimal(const QString& text) {
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  const QString t = text.trimmed();
  if (!number.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<qint64> parseInteger(const QString& text) {
  static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d+$)"));
  const QString t = text.trimmed();
  if (!whole.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

QString jsonText(const Json& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  if (value.is_number_float()) return QString::number(value.get<double>(), 'g', QLocale::FloatingPointShortest);
  if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  return QString::fromStdString(value.dump());
}

}  // namespace brelo::kx7::panel_format
