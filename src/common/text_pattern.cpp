#include "common/text_pattern.h"

namespace brelo {

TextPatternMatch findTextPattern(const QString& text, const QString& pattern, const TextPatternOptions& options) {
  QRegularExpression::PatternOptions flags = QRegularExpression::NoPatternOption;
  if (options.ignoreCase) flags |= QRegularExpression::CaseInsensitiveOption;
  if (options.dotMatchesLineEnds) flags |= QRegularExpression::DotMatchesEverythingOption;
  const QRegularExpression re(pattern, flags);
  TextPatternMatch out;
  if (!re.isValid()) {
    out.invalidExpression = true;
    out.errorString = re.errorString();
    if (options.plainTextFallback)
      out.matched = options.ignoreCase ? text.toLower().contains(pattern.toLower()) : text.contains(pattern);
    return out;
  }
  out.captureCount = re.captureCount();
  out.match = re.match(text);
  out.matched = out.match.hasMatch();
  return out;
}

}  // namespace brelo
