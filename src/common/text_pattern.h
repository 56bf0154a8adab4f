#pragma once
// The one matcher of reply patterns: a regular expression, or, when the
// pattern does not compile, the same text searched for as plain text. The
// callers differ on purpose in case, in what "." matches and in whether a
// bad expression is searched as text; they say so in the options.
#include <QRegularExpression>
#include <QString>

namespace brelo {

struct TextPatternOptions {
  bool ignoreCase = true;
  bool dotMatchesLineEnds = false;
  // A pattern that is no valid expression is searched for as plain text
  // (the lower-cased pattern in the lower-cased text when ignoring case).
  bool plainTextFallback = true;
};

struct TextPatternMatch {
  bool matched = false;
  // The pattern did not compile; `errorString` says why. With the fallback
  // on, `matched` then tells whether the text holds the pattern as text.
  bool invalidExpression = false;
  QString errorString;
  int captureCount = 0;            // of a valid expression
  QRegularExpressionMatch match;   // the first match of a valid expression
};

TextPatternMatch findTextPattern(const QString& text, const QString& pattern, const TextPatternOptions& options);
inline bool textPatternMatches(const QString& text, const QString& pattern, const TextPatternOptions& options) {
  return findTextPattern(text, pattern, options).matched;
}

}  // namespace brelo
