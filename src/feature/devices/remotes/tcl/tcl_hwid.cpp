#include "feature/devices/remotes/tcl/tcl_hwid.h"

#include <QRegularExpression>

namespace brelo::tcl_hwid {

namespace {

QString firstLine(const std::optional<QString>& raw) {
  QString t = raw.value_or(QString());
  const qsizetype nl = t.indexOf(QLatin1Char('\n'));
  if (nl >= 0) t.truncate(nl);
  return t.trimmed().toLower();
}

}  // namespace

std::optional<QString> normMac(const std::optional<QString>& raw) {
  static const QRegularExpression re(QStringLiteral("^([0-9a-f]{2}:){5}[0-9a-f]{2}$"));
  const QString v = firstLine(raw);
  if (!re.match(v).hasMatch()) return std::nullopt;
  if (v == QLatin1String("00:00:00:00:00:00") || v == QLatin1String("02:00:00:00:00:00")) return std::nullopt;
  return v;
}

std::optional<QString> normAndroidId(const std::optional<QString>& raw) {
  static const QRegularExpression re(QStringLiteral("^[0-9a-f]{16}$"));
  const QString v = firstLine(raw);
  if (v.isEmpty() || v == QLatin1String("null") || v == QLatin1String("0000000000000000")) return std::nullopt;
  if (!re.match(v).hasMatch()) return std::nullopt;
  return v;
}

std::optional<QString> normSerial(const std::optional<QString>& raw) {
  static const QRegularExpression re(QStringLiteral("^[a-z0-9_.-]+$"));
  static const QStringList refused = {QString(),           QStringLiteral("unknown"), QStringLiteral("null"),
                                      QStringLiteral("none"), QStringLiteral("default"), QStringLiteral("00000000"),
                                      QStringLiteral("0123456789abcdef")};
  const QString v = firstLine(raw);
  if (refused.contains(v) || v.size() < 8 || !re.match(v).hasMatch()) return std::nullopt;
  if (v.count(v.front()) == v.size()) return std::nullopt;
  return v;
}

}  // namespace brelo::tcl_hwid
