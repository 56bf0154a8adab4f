#include "feature/devices/kx305/kxy_prompt.h"

#include <algorithm>

#include "feature/devices/kx305/constants.h"

namespace brelo::kx305 {

namespace {
// What every match of re::kPrompt begins with.
constexpr char kPromptStart[] = "KX-";
}  // namespace

const QRegularExpression& kxyPromptRegex() {
  static const QRegularExpression pattern(QString::fromLatin1(re::kPrompt), QRegularExpression::MultilineOption);
  return pattern;
}

QRegularExpressionMatch matchKxyPrompt(const QString& text, qsizetype from) {
  // Every prompt begins with "KX-": the expression starts at the first one
  // (a plain search through a long reply is many times quicker than the
  // expression's own scan), or at the end when there is none.
  // Found by its first letter, which a character search skips to quickly.
  const QStringView view(text);
  qsizetype at = std::max<qsizetype>(0, from);
  while ((at = view.indexOf(QLatin1Char(kPromptStart[0]), at)) >= 0 &&
         !view.sliced(at).startsWith(QLatin1String(kPromptStart)))
    ++at;
  return kxyPromptRegex().match(text, at < 0 ? text.size() : at);
}

bool looksLikeLogin(const QString& text) {
  if (matchKxyPrompt(text).hasMatch()) return true;
  // Searched in place: a lower-cased copy of a long text costs more than the search.
  for (const char* mark : {"welcome to the kx-vi794c", "welcome to the kx-ip552c", "kx-vi794c>", "kx-ip552c>"})
    if (text.contains(QLatin1String(mark), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace brelo::kx305
