#include "common/log_redact.h"

#include <algorithm>

#include <QRegularExpression>
#include <QUrl>

#include "common/json.h"

namespace brelo {

namespace log_redact_detail {

// Words of a key name: split at separators, case changes and digits.
QStringList keyWords(const QString& name) {
  QStringList words;
  QString word;
  auto flush = [&] {
    if (!word.isEmpty()) words << word.toLower();
    word.clear();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (!c.isLetterOrNumber()) {
      flush();
      continue;
    }
    if (!word.isEmpty()) {
      const QChar prev = word.back();
      const bool caseStep = c.isUpper() && prev.isLower();
      const bool digitStep = c.isDigit() != prev.isDigit();
      if (caseStep || digitStep) flush();
    }
    word += c;
  }
  flush();
  return words;
}

bool isLoginWord(const QString& segment) {
  static const char* const kWords[] = {"login", "logon", "signin", "auth", "authenticate"};
  const QString s = segment.toLower();
  for (const char* w : kWords)
    if (s == QLatin1String(w)) return true;
  return false;
}

// Redacts the values of query pairs whose names or values are secret.
QString redactQueryPairs(const QString& url) {
  static const QRegularExpression pair(QStringLiteral("([?&;])([^=&#;?]*)=([^&#;]*)"));
  QString out;
  qsizetype last = 0;
  auto it = pair.globalMatch(url);
  while (it.hasNext()) {
    const auto m = it.next();
    const QString value = m.captured(3);
    const bool secret = value != QLatin1String(kRedacted) &&
                        (isSecretKeyName(m.captured(2)) || looksLikeCredential(QUrl::fromPercentEncoding(value.toUtf8())));
    out += url.mid(last, m.capturedStart(3) - last);
    out += secret ? QString::fromLatin1(kRedacted) : value;
    last = m.capturedEnd(3);
  }
  out += url.mid(last);
  return out;
}

}  // namespace log_redact_detail

QString redactUrlForLog(const QString& url) {
  static const QRegularExpression userInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://[^/?#@:]*):[^/?#@]*@"));
  static const QRegularExpression secretQuery(
      QStringLiteral("([?&;][^=&#;]*(?:pass|pwd|psd|token|secret|auth|session|sid|key)[^=&#;]*=)[^&#;]*"),
      QRegularExpression::CaseInsensitiveOption);
  QString out = url;
  out.replace(userInfo, QStringLiteral("\\1:***@"));
  out.replace(secretQuery, QStringLiteral("\\1***"));
  return log_redact_detail::redactQueryPairs(out);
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
  const QStringList words = log_redact_detail::keyWords(name);
  for (const QString& w : words)
    if (w == QLatin1String("pw") || w == QLatin1String("pin") || w == QLatin1String("psk")) return true;
  return !words.isEmpty() && (words.back() == QLatin1String("key") || words.back() == QLatin1String("apikey"));
}

bool looksLikeCredential(const QString& raw) {
  static const QRegularExpression authScheme(QStringLiteral("^(bearer|basic|digest)\\s+\\S{6,}$"),
                                             QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression jwt(QStringLiteral("^[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}$"));
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32,}$"));
  static const QRegularExpression tokenChars(QStringLiteral("^[A-Za-z0-9+/=_-]{20,}$"));
  const QString v = raw.trimmed();
  if (v.startsWith(QLatin1String("enc:v1:"))) return true;
  if (v.contains(QLatin1String("PRIVATE KEY-----"))) return true;
  if (authScheme.match(v).hasMatch() || jwt.match(v).hasMatch() || hex.match(v).hasMatch()) return true;
  if (!tokenChars.match(v).hasMatch() || v.startsWith(QLatin1Char('/'))) return false;
  // A long run without blanks is a token when lower case, upper case and
  // digits alternate the way generated keys do; names and labels have long
  // runs of one kind ("Background", "HDMI").
  enum Kind { none, lower, upper, digit };
  auto kindOf = [](QChar c) { return c.isLower() ? lower : c.isUpper() ? upper : c.isDigit() ? digit : none; };
  int counts[4] = {0, 0, 0, 0};
  int changes = 0, alnum = 0, run = 0, longestRun = 0;
  Kind prev = none;
  for (const QChar c : v) {
    const Kind k = kindOf(c);
    if (k == none) continue;
    ++counts[k];
    ++alnum;
    if (k == prev) {
      ++run;
    } else {
      if (prev != none) ++changes;
      run = 1;
    }
    if (k != digit) longestRun = std::max(longestRun, run);
    prev = k;
  }
  return counts[lower] > 0 && counts[upper] > 0 && counts[digit] > 0 && longestRun <= 5 && changes * 10 >= alnum * 4;
}

Json redactJsonForLog(const Json& value) {
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      const bool secretKey = isSecretKeyName(QString::fromStdString(it.key()));
      const bool hasValue = !it->is_null() && !(it->is_string() && it->get_ref<const std::string&>().empty());
      out[it.key()] = secretKey && hasValue ? Json(kRedacted) : redactJsonForLog(*it);
    }
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& e : value) out.push_back(redactJsonForLog(e));
    return out;
  }
  if (value.is_string() && looksLikeCredential(jsonString(value))) return Json(kRedacted);
  return value;
}

QString redactPathForLog(const QString& pathOrUrl) {
  QString text = redactUrlForLog(pathOrUrl);
  const qsizetype queryAt = text.indexOf(QLatin1Char('?'));
  const QString query = queryAt >= 0 ? text.mid(queryAt) : QString();
  QString path = queryAt >= 0 ? text.left(queryAt) : text;
  // Keep "scheme://host" as it is.
  qsizetype start = 0;
  const qsizetype scheme = path.indexOf(QLatin1String("://"));
  if (scheme >= 0) {
    const qsizetype slash = path.indexOf(QLatin1Char('/'), scheme + 3);
    start = slash < 0 ? path.size() : slash;
  }
  QStringList segments = path.mid(start).split(QLatin1Char('/'));
  bool afterLogin = false;
  for (QString& seg : segments) {
    if (seg.isEmpty()) continue;
    const QString decoded = QUrl::fromPercentEncoding(seg.toUtf8());
    // A segment that names a secret and carries a value beside it
    // ("password=x", a JSON login) is hidden whole.
    static const QRegularExpression carriesValue(QStringLiteral("[=:{\"]"));
    const bool namedValue = isSecretKeyName(decoded) && decoded.contains(carriesValue);
    if (afterLogin || namedValue || looksLikeCredential(decoded)) {
      afterLogin = afterLogin || namedValue;
      seg = QString::fromLatin1(kRedacted);
      continue;
    }
    if (log_redact_detail::isLoginWord(decoded) || isSecretKeyName(decoded)) afterLogin = true;
  }
  return path.left(start) + segments.join(QLatin1Char('/')) + query;
}

QString bodySizeForLog(qsizetype bytes) { return QStringLiteral("<%1 bytes>").arg(bytes); }

QString clipForLog(const QString& text, qsizetype limit) {
  if (text.size() <= limit) return text;
  return text.left(limit) + QStringLiteral("... (%1 characters)").arg(text.size());
}

}  // namespace brelo
