#include "feature/devices/kx7/utils/variable_placeholders.h"

namespace brelo::kx7 {

const QRegularExpression& variablePlaceholderPattern() {
  static const QRegularExpression re(QStringLiteral("\\{\\{var:([^}]+)\\}\\}"));
  return re;
}

QStringList templateVariableIds(const QString& text) {
  QStringList ids;
  if (!text.contains(QLatin1String(kVariablePlaceholderOpening))) return ids;
  auto matches = variablePlaceholderPattern().globalMatch(text);
  while (matches.hasNext()) {
    const QString id = matches.next().captured(1).trimmed();
    if (!id.isEmpty()) ids.push_back(id);
  }
  return ids;
}

}  // namespace brelo::kx7
