#pragma once
// Turns a pasted curl command line into a URL, a method, headers and a body.
// A small shell-like tokeniser plus a table of recognised options: no shell
// is involved and nothing is run.
#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace brelo::kx7 {

struct CurlParseResult {
  QString url;     // never empty
  QString method;  // in capitals as given, "GET" unless set
  // Header name to value, in first-seen order; a later equal name replaces the value.
  QList<QPair<QString, QString>> headers;
  std::optional<QString> body;
};

// The parts of a URL as the command authoring form shows them.
struct UrlComponents {
  QString scheme;
  QString host;
  int port = 80;  // explicit port, else 443 for https and 80 otherwise
  QString path;   // "/" when empty
  QString query;  // without "?"
  QString fullUrl;
};

// The trimmed, lower-cased text begins with "curl " or is exactly "curl".
bool isCurlRequest(const QString& text);
// None for text that is not a curl line or names no URL.
std::optional<CurlParseResult> parseCurlRequest(const QString& text);
// The tokeniser: quotes and backslash escapes as a shell would, roughly.
QStringList parseCurlArguments(const QString& text);
UrlComponents parseUrlComponents(const QString& url);

}  // namespace brelo::kx7
