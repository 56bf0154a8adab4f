#include "common/log_redact.h"

#include <QRegularExpression>

namespace brelo {

QString redactUrlForLog(const QString& url) {
  static const QRegularExpression userInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://[^/?#@:]*):[^/?#@]*@"));
  static const QRegularExpression secretQuery(
      QStringLiteral("([?&;][^=&#;]*(?:pass|pwd|psd|token|secret|auth|session|sid|key)[^=&#;]*=)[^&#;]*"),
      QRegularExpression::CaseInsensitiveOption);
  QString out = url;
  out.replace(userInfo, QStringLiteral("\\1:***@"));
  out.replace(secretQuery, QStringLiteral("\\1***"));
  return out;
}

QString redactUrlQueryForLog(const QString& url) {
  QString out = redactUrlForLog(url);
  const qsizetype query = out.indexOf(QLatin1Char('?'));
  if (query >= 0) out = out.left(query) + QStringLiteral("?***");
  return out;
}

bool isSecretHeaderName(const QByteArray& name) {
  const QByteArray n = name.trimmed().toLower();
  return n == "cookie" || n == "set-cookie" || n == "authorization" || n == "proxy-authorization";
}

QString redactHeadersForLog(const QList<QPair<QByteArray, QByteArray>>& headers) {
  QStringList lines;
  lines.reserve(headers.size());
  for (const auto& [name, value] : headers) {
    lines << QString::fromLatin1(name) + QStringLiteral(": ") +
                 (isSecretHeaderName(name) ? QStringLiteral("***") : QString::fromLatin1(value));
  }
  return lines.join(QStringLiteral("; "));
}

bool isSecretKeyName(const QString& name) {
  static const char* const kParts[] = {"pass", "pwd", "psd", "token", "secret", "auth", "cookie", "session", "credential"};
  const QString n = name.toLower();
  for (const char* part : kParts)
    if (n.contains(QLatin1String(part))) return true;
  return false;
}

QString bodySizeForLog(qsizetype bytes) { return QStringLiteral("<%1 bytes>").arg(bytes); }

QString clipForLog(const QString& text, qsizetype limit) {
  if (text.size() <= limit) return text;
  return text.left(limit) + QStringLiteral("... (%1 characters)").arg(text.size());
}

}  // namespace brelo
