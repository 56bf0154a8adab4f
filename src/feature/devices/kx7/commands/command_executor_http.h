#pragma once
// The HTTP branch of the command queue: the regular form (URL from target,
// port and payload) and the advanced form (a pasted curl or fetch text), the
// one-line answer text, and the answers that show a lost login.
#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/connections/managed_http_client.h"

namespace brelo::kx7::command_http {

using HeaderList = QList<QPair<QString, QString>>;

struct FetchRequest {
  QString url;
  HttpMethod method = HttpMethod::get;
  HeaderList headers;
  std::optional<QString> body;
};

// Raises HttpAuthException for 401/403 answers and re-login trigger matches;
// any other failure as "HTTP command failed: " + its text form.
QCoro::Task<QString> executeHttp(LayoutCommandPtr command, QString host, int port);

// "get", "post", ... in any case; anything else gives get.
HttpMethod parseHttpMethod(const QString& text);
QString normalizeHeaderName(const QString& name);
// Names normalised in order; a later equal name replaces the earlier value in place.
HeaderList normalizeHeaders(const HeaderList& headers);
// Raises CommandError "Invalid fetch request: Could not parse URL".
FetchRequest parseFetchRequest(const QString& text);
std::optional<QString> extractFetchBody(const QString& text);
QString parseHttpResponse(const ManagedHttpResponse& answer, const QString& responseType, HttpMethod method);
bool matchesReauthTrigger(const QString& body, const QString& pattern);
// The URL of the regular form and its managed endpoint.
struct RegularTarget {
  QString url;
  QString connectionHost;
  int connectionPort = 80;
};
RegularTarget regularHttpTarget(const LayoutCommand& command, const QString& host, int port);

}  // namespace brelo::kx7::command_http
