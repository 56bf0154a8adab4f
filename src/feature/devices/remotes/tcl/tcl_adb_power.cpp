#include "feature/devices/remotes/tcl/tcl_adb_power.h"

#include <QRegularExpression>

namespace brelo {

std::optional<bool> TclAdbPowerParser::parse(const QString& output) {
  static const QRegularExpression display(QStringLiteral("display power:\\s*state\\s*=\\s*(on|off)"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression wake(QStringLiteral("mWakefulness\\s*=\\s*(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch d = display.match(output);
  if (d.hasMatch()) return d.captured(1).compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
  const QRegularExpressionMatch w = wake.match(output);
  if (!w.hasMatch()) return std::nullopt;
  const QString word = w.captured(1).toLower();
  if (word == QLatin1String("awake")) return true;
  if (word == QLatin1String("asleep") || word == QLatin1String("dozing") || word == QLatin1String("dreaming"))
    return false;
  return std::nullopt;
}

}  // namespace brelo
