#include "feature/devices/kx305/kxy_prompt.h"

#include "feature/devices/kx305/constants.h"

namespace brelo::kx305 {

const QRegularExpression& kxyPromptRegex() {
  static const QRegularExpression pattern(QString::fromLatin1(re::kPrompt), QRegularExpression::MultilineOption);
  return pattern;
}

bool looksLikeLogin(const QString& text) {
  if (kxyPromptRegex().match(text).hasMatch()) return true;
  const QString lower = text.toLower();
  return lower.contains(QLatin1String("welcome to the kx-vi794c")) ||
         lower.contains(QLatin1String("welcome to the kx-ip552c")) ||
         lower.contains(QLatin1String("kx-vi794c>")) || lower.contains(QLatin1String("kx-ip552c>"));
}

}  // namespace brelo::kx305
