#include "feature/devices/kx305/kxy_prompt.h"

#include "feature/devices/kx305/constants.h"

namespace brelo::kx305 {

const QRegularExpression& kxyPromptRegex() {
  static const QRegularExpression pattern(QString::fromLatin1(re::kPrompt), QRegularExpression::MultilineOption);
  return pattern;
}

bool looksLikeLogin(const QString& text) {
  if (kxyPromptRegex().match(text).hasMatch()) return true;
  // Searched in place: a lower-cased copy of a long text costs more than the search.
  for (const char* mark : {"welcome to the kx-vi794c", "welcome to the kx-ip552c", "kx-vi794c>", "kx-ip552c>"})
    if (text.contains(QLatin1String(mark), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace brelo::kx305
