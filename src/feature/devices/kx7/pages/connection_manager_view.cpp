#include "feature/devices/kx7/pages/connection_manager_view.h"

namespace brelo::kx7 {

QString formatIdleDuration(std::chrono::seconds idle) {
  const qint64 s = idle.count();
  const qint64 m = s / 60;
  if (m < 1) return QString::number(s) + QLatin1Char('s');
  return QStringLiteral("%1m %2s").arg(m).arg(s % 60);
}

QString connectionSubtitle(const QDateTime& lastActivity, const QDateTime& now, const std::optional<QString>& reauthMacroId) {
  const qint64 idle = std::max<qint64>(0, lastActivity.secsTo(now));
  QString out = QString::fromUtf8(connection_manager_texts::kConnectedIdle) + formatIdleDuration(std::chrono::seconds(idle));
  if (reauthMacroId && !reauthMacroId->isEmpty()) out += QString::fromUtf8(connection_manager_texts::kReauthPart) + *reauthMacroId;
  return out;
}

std::optional<QString> reauthIdFromField(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

}  // namespace brelo::kx7
