#include "feature/devices/kx7/commands/curl_parser.h"

#include <QUrl>

namespace brelo::kx7 {

namespace curl_detail {

constexpr const char* kCurlWord = "curl";
constexpr const char* kDefaultMethod = "GET";
constexpr const char* kBodyMethod = "POST";

bool isWhitespace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isOneOf(const QString& token, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (token == QLatin1String(name)) return true;
  return false;
}

void setHeader(QList<QPair<QString, QString>>& headers, const QString& name, const QString& value) {
  for (auto& entry : headers) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  headers.append({name, value});
}

}  // namespace curl_detail

using namespace curl_detail;

bool isCurlRequest(const QString& text) {
  const QString lower = text.trimmed().toLower();
  return lower == QLatin1String(kCurlWord) || lower.startsWith(QLatin1String(kCurlWord) + QLatin1Char(' '));
}

QStringList parseCurlArguments(const QString& text) {
  QStringList tokens;
  QString current;
  QChar quote;  // null outside quotes
  bool escaped = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (escaped) {
      current += c;
      escaped = false;
      continue;
    }
    if (c == QLatin1Char('\\') && !quote.isNull() && i + 1 < text.size() &&
        (text.at(i + 1) == quote || text.at(i + 1) == QLatin1Char('\\'))) {
      escaped = true;
      continue;
    }
    if (quote.isNull()) {
      if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        quote = c;
        continue;
      }
      if (isWhitespace(c)) {
        if (!current.isEmpty()) tokens.append(current);
        current.clear();
        continue;
      }
    } else if (c == quote) {
      quote = QChar();
      continue;
    }
    current += c;
  }
  if (!current.isEmpty()) tokens.append(current);
  return tokens;
}

std::optional<CurlParseResult> parseCurlRequest(const QString& text) {
  const QString trimmed = text.trimmed();
  if (!isCurlRequest(trimmed)) return std::nullopt;
  const QStringList tokens = parseCurlArguments(trimmed.mid(4));

  CurlParseResult result;
  result.method = QLatin1String(kDefaultMethod);
  QString url;
  QStringList dataParts;
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    const QString& token = tokens.at(i);
    const bool hasNext = i + 1 < tokens.size();
    const auto takeValue = [&]() -> std::optional<QString> {
      if (!hasNext) return std::nullopt;
      return tokens.at(++i);
    };

    if (isOneOf(token, {"-X", "--request"})) {
      const auto value = takeValue();
      if (!value) break;
      result.method = value->toUpper();
    } else if (isOneOf(token, {"-H", "--header"})) {
      const auto value = takeValue();
      if (!value) break;
      const qsizetype colon = value->indexOf(QLatin1Char(':'));
      if (colon > 0) setHeader(result.headers, value->left(colon).trimmed(), value->mid(colon + 1).trimmed());
    } else if (isOneOf(token, {"-d", "--data", "--data-raw", "--data-ascii", "--data-binary"})) {
      const auto value = takeValue();
      if (!value) break;
      dataParts.append(*value);
    } else if (token == QLatin1String("--url")) {
      const auto value = takeValue();
      if (!value) break;
      url = *value;
    } else if (isOneOf(token, {"-u", "--user", "-o", "--output"})) {
      // Credentials of the line are not used; output files mean nothing here.
      if (!takeValue()) break;
    } else if (isOneOf(token, {"-k", "--insecure", "-L", "--location", "-v", "--verbose", "-s", "--silent"})) {
      continue;
    } else if (isOneOf(token, {"-A", "--user-agent"})) {
      const auto value = takeValue();
      if (!value) break;
      setHeader(result.headers, QStringLiteral("User-Agent"), *value);
    } else if (isOneOf(token, {"-b", "--cookie"})) {
      const auto value = takeValue();
      if (!value) break;
      setHeader(result.headers, QStringLiteral("Cookie"), *value);
    } else if (isOneOf(token, {"-e", "--referer"})) {
      const auto value = takeValue();
      if (!value) break;
      setHeader(result.headers, QStringLiteral("Referer"), *value);
    } else if (token.startsWith(QLatin1Char('-'))) {
      // An unknown option: its value, if it seems to have one, goes with it.
      if (hasNext && !tokens.at(i + 1).startsWith(QLatin1Char('-'))) ++i;
    } else if (url.isEmpty() && token != QLatin1String("\\")) {
      // A lone backslash is a line continuation outside quotes, never a URL.
      url = token;
    }
  }
  if (url.isEmpty()) return std::nullopt;
  result.url = url;
  if (!dataParts.isEmpty()) {
    result.body = dataParts.join(QLatin1Char('&'));
    if (result.method == QLatin1String(kDefaultMethod)) result.method = QLatin1String(kBodyMethod);
  }
  return result;
}

UrlComponents parseUrlComponents(const QString& url) {
  UrlComponents out;
  out.fullUrl = url;
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid()) {
    out.scheme = QStringLiteral("http");
    out.host = url;
    out.port = 80;
    out.path = QStringLiteral("/");
    return out;
  }
  out.scheme = parsed.scheme();
  out.host = parsed.host();
  out.port = parsed.port(out.scheme == QLatin1String("https") ? 443 : 80);
  out.path = parsed.path().isEmpty() ? QStringLiteral("/") : parsed.path();
  out.query = parsed.query();
  return out;
}

}  // namespace brelo::kx7
