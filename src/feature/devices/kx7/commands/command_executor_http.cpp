#include "feature/devices/kx7/commands/command_executor_http.h"

#include <QRegularExpression>
#include <QUrl>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/text_pattern.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/commands/command_executor_transports.h"
#include "feature/devices/kx7/commands/curl_parser.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7::command_http {

namespace {

QString methodUpper(HttpMethod method) {
  return method == HttpMethod::delete_ ? QStringLiteral("DELETE") : httpMethodName(method).toUpper();
}

bool methodCarriesBody(HttpMethod m) { return m == HttpMethod::post || m == HttpMethod::put || m == HttpMethod::patch; }

HttpResponseKind answerKindFor(const QString& responseType) {
  const QString t = responseType.trimmed().toLower();
  if (t == QLatin1String("bytes") || t == QLatin1String("binary")) return HttpResponseKind::bytes;
  if (t == QLatin1String("json")) return HttpResponseKind::json;
  return HttpResponseKind::plain;
}

// The answer body as the client hands it over: a JSON answer of a JSON
// request arrives decoded, everything else as text.
struct AnswerBody {
  std::optional<Json> decoded;
  QString text;
};

AnswerBody answerBody(const ManagedHttpResponse& answer) {
  AnswerBody out;
  if (answer.json) out.decoded = *answer.json;
  out.text = answer.isBytes ? QString::fromUtf8(answer.bytes) : answer.text;
  return out;
}

QString bodyText(const AnswerBody& body) { return body.decoded ? valueText(*body.decoded) : body.text; }

HeaderList headersFromJson(const JsonPtr& headers) {
  HeaderList out;
  if (!headers || !headers->is_object()) return out;
  for (auto it = headers->begin(); it != headers->end(); ++it)
    out.append({QString::fromStdString(it.key()), valueText(it.value())});
  return out;
}

void putHeader(HeaderList& list, const QString& name, const QString& value) {
  for (auto& entry : list) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  list.append({name, value});
}

QString payloadText(const LayoutCommand& c) {
  return c.payloadString ? *c.payloadString : LayoutCommand::hexToString(c.payload);
}

int defaultPortOfScheme(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

bool isAuthStatus(int status) { return status == 401 || status == 403; }

// A payload for the log: login commands carry passwords as JSON bodies, as
// "password=..." pairs (also without a "?" in front) and as path segments
// ("login/admin/secret"). JSON is logged masked (or as its size when it does
// not parse), anything else with its credential pairs and segments hidden.
QString payloadForLog(const QString& payload) {
  const QString trimmed = payload.trimmed();
  if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['))) {
    try {
      return jsonEncode(redactJsonForLog(jsonParseStrict(trimmed.toStdString())));
    } catch (const std::exception&) {
      return bodySizeForLog(payload.toUtf8().size());
    }
  }
  return redactPathForLog(redactUrlForLog(QLatin1Char('?') + payload).mid(1));
}

HttpCommandRequest baseRequest(const LayoutCommand& c, const QString& method, const QString& url,
                               const HeaderList& headers, const std::optional<QString>& body, const QString& host,
                               int port) {
  HttpCommandRequest r;
  r.method = method;
  r.url = url;
  for (const auto& [n, v] : headers) r.headers.append({n, v});
  if (body) r.body = body->toUtf8();
  r.timeout = std::chrono::milliseconds(c.requestTimeout);
  r.followRedirects = c.followRedirects;
  r.maxRedirects = int(c.maxRedirects);
  r.answerKind = answerKindFor(c.responseType);
  r.connectionHost = host;
  r.connectionPort = port;
  return r;
}

// One-shot requests are left running; their outcome only reaches the log.
QCoro::Task<void> httpOneshotRun(HttpCommandRequest request, QString logPrefix) {
  try {
    const auto sender = CommandExecutorTransports::instance().sendHttp;
    co_await sender(request);
  } catch (...) {
    debugLog(logPrefix + failureText(std::current_exception()));
  }
}

// The awaited answer of a managed request, checked for a lost login.
QCoro::Task<QString> httpAwaitAnswer(HttpCommandRequest request, HttpMethod method, QString responseType,
                                     std::optional<QString> triggerPattern, QString authHost, int authPort,
                                     QString triggerLog) {
  std::optional<ManagedHttpResponse> answer;
  try {
    const auto sender = CommandExecutorTransports::instance().sendHttp;
    answer = co_await sender(request);
  } catch (const HttpError& e) {
    if (e.response() && isAuthStatus(e.response()->statusCode))
      throw HttpAuthException(e.response()->statusCode, QStringLiteral("Authentication required"), authHost, authPort);
    throw;
  }
  const int status = answer->statusCode;
  if (isAuthStatus(status))
    throw HttpAuthException(status, QStringLiteral("Authentication required"), authHost, authPort);
  if (triggerPattern && !triggerPattern->isEmpty() && matchesReauthTrigger(bodyText(answerBody(*answer)), *triggerPattern)) {
    debugLog(triggerLog);
    throw HttpAuthException(status ? status : 200, QStringLiteral("Reauth triggered by response pattern"), authHost,
                            authPort);
  }
  co_return parseHttpResponse(*answer, responseType, method);
}

QString headerNamesForLog(const HeaderList& headers) {
  QStringList names;
  for (const auto& h : headers) names << h.first;
  return names.join(QStringLiteral(", "));
}

QCoro::Task<QString> executeAdvancedHttpRequest(LayoutCommandPtr command, QString host, int port) {
  const LayoutCommand& c = *command;
  const QString text = c.httpAdvancedRequest.value_or(QString());
  std::exception_ptr failure;
  QString result;
  try {
    FetchRequest parsed;
    if (isCurlRequest(text)) {
      const std::optional<CurlParseResult> curl = parseCurlRequest(text);
      if (!curl) throw CommandError(QStringLiteral("Invalid curl request: Could not parse"));
      parsed.url = curl->url;
      parsed.method = parseHttpMethod(curl->method);
      parsed.headers = curl->headers;
      parsed.body = curl->body;
    } else {
      parsed = parseFetchRequest(text);
    }
    const QString method = methodUpper(parsed.method);
    debugLog(QStringLiteral("CommandExecutor: Advanced HTTP parsed - method=%1, url=%2")
                 .arg(httpMethodName(parsed.method), redactPathForLog(parsed.url)));
    debugLog(QStringLiteral("CommandExecutor: Advanced HTTP headers (%1): %2")
                 .arg(parsed.headers.size())
                 .arg(headerNamesForLog(parsed.headers)));
    debugLog(QStringLiteral("CommandExecutor: Advanced HTTP body: ") +
             (parsed.body ? QStringLiteral("%1 chars").arg(parsed.body->size()) : QStringLiteral("null")));
    const HeaderList headers = normalizeHeaders(parsed.headers);

    const QUrl url(parsed.url, QUrl::StrictMode);
    const bool parses = url.isValid() && !url.host().isEmpty();
    const QString connHost = parses ? url.host() : host;
    const int connPort = parses ? url.port(defaultPortOfScheme(url)) : port;
    const bool oneshot = c.connectionStrategy == ConnectionStrategy::httpOneshot;
    const QString strategy = connectionStrategyName(c.connectionStrategy.value_or(ConnectionStrategy::httpManaged));
    debugLog(QStringLiteral("CommandExecutor: Advanced HTTP - strategy=%1, making %2 request to %3")
                 .arg(strategy, httpMethodName(parsed.method), redactPathForLog(parsed.url)));

    const std::optional<QString> body =
        (methodCarriesBody(parsed.method) || parsed.method == HttpMethod::delete_) ? parsed.body : std::nullopt;
    HttpCommandRequest request = baseRequest(c, method, parsed.url, headers, body, connHost, connPort);
    if (oneshot) {
      startDetached(httpOneshotRun(request, QStringLiteral("CommandExecutor: Advanced HTTP oneshot %1 error (non-fatal): ").arg(method)),
                    QStringLiteral("HTTP oneshot"));
      result = QStringLiteral("HTTP %1 sent (oneshot)").arg(method);
    } else {
      const QString triggerLog = QStringLiteral("CommandExecutor: Reauth trigger pattern matched in advanced HTTP response");
      result = co_await httpAwaitAnswer(request, parsed.method, c.responseType, c.reauthTriggerPattern, connHost, connPort,
                                        triggerLog);
    }
  } catch (const HttpAuthException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) throw CommandError(QStringLiteral("Advanced HTTP request failed: ") + failureText(failure));
  co_return result;
}

}  // namespace

HttpMethod parseHttpMethod(const QString& text) {
  const QString t = text.toLower();
  static const std::pair<const char*, HttpMethod> kMethods[] = {
      {"get", HttpMethod::get},       {"post", HttpMethod::post},       {"put", HttpMethod::put},
      {"patch", HttpMethod::patch},   {"delete", HttpMethod::delete_}, {"head", HttpMethod::head},
      {"options", HttpMethod::options}};
  for (const auto& [name, method] : kMethods)
    if (t == QLatin1String(name)) return method;
  return HttpMethod::get;
}

QString normalizeHeaderName(const QString& name) {
  const QString lower = name.toLower();
  if (lower == QLatin1String("referrer")) return QStringLiteral("Referer");
  QStringList parts = lower.split(QLatin1Char('-'));
  for (QString& p : parts)
    if (!p.isEmpty()) p[0] = p[0].toUpper();
  return parts.join(QLatin1Char('-'));
}

HeaderList normalizeHeaders(const HeaderList& headers) {
  HeaderList out;
  for (const auto& [name, value] : headers) putHeader(out, normalizeHeaderName(name), value);
  return out;
}

std::optional<QString> extractFetchBody(const QString& text) {
  static const QRegularExpression start(QStringLiteral(R"re("?body"?\s*:\s*")re"));
  const QRegularExpressionMatch m = start.match(text);
  if (!m.hasMatch()) return std::nullopt;
  QString out;
  for (qsizetype i = m.capturedEnd(); i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == QLatin1Char('"')) break;
    if (ch == QLatin1Char('\\') && i + 1 < text.size()) {
      const QChar next = text[++i];
      if (next != QLatin1Char('"') && next != QLatin1Char('\\')) out += ch;
      out += next;
      continue;
    }
    out += ch;
  }
  if (out.isEmpty()) return std::nullopt;
  return out;
}

FetchRequest parseFetchRequest(const QString& text) {
  static const QRegularExpression urlRe(QStringLiteral(R"re(fetch\s*\(\s*"([^"]+)")re"));
  static const QRegularExpression methodRe(QStringLiteral(R"re("?method"?\s*:\s*"(\w+)")re"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression headersRe(QStringLiteral(R"re("?headers"?\s*:\s*\{([\s\S]*?)\})re"));
  static const QRegularExpression headerRe(QStringLiteral(R"re("([^"]+)":\s*"([^"]*)")re"));
  static const QRegularExpression referrerRe(QStringLiteral(R"re("?referr?er"?\s*:\s*"([^"]*)")re"),
                                             QRegularExpression::CaseInsensitiveOption);
  FetchRequest out;
  const QRegularExpressionMatch url = urlRe.match(text);
  if (!url.hasMatch()) throw CommandError(QStringLiteral("Invalid fetch request: Could not parse URL"));
  out.url = url.captured(1);
  if (const QRegularExpressionMatch m = methodRe.match(text); m.hasMatch()) out.method = parseHttpMethod(m.captured(1));
  if (const QRegularExpressionMatch m = headersRe.match(text); m.hasMatch()) {
    const QString block = m.captured(1);
    for (auto it = headerRe.globalMatch(block); it.hasNext();) {
      const QRegularExpressionMatch h = it.next();
      putHeader(out.headers, h.captured(1), h.captured(2));
    }
  }
  if (methodCarriesBody(out.method)) out.body = extractFetchBody(text);
  if (const QRegularExpressionMatch m = referrerRe.match(text); m.hasMatch() && !m.captured(1).isEmpty())
    putHeader(out.headers, QStringLiteral("Referer"), m.captured(1));
  return out;
}

bool matchesReauthTrigger(const QString& body, const QString& pattern) {
  const TextPatternMatch found =
      findTextPattern(body, pattern, {.ignoreCase = true, .dotMatchesLineEnds = false, .plainTextFallback = true});
  if (found.invalidExpression)
    debugLog(QStringLiteral("CommandExecutor: Invalid regex pattern \"%1\", using string match").arg(pattern));
  return found.matched;
}

QString parseHttpResponse(const ManagedHttpResponse& answer, const QString& responseType, HttpMethod method) {
  const int status = answer.statusCode;
  const QString prefix = QStringLiteral("HTTP %1 response (%2): ").arg(methodUpper(method)).arg(status);
  const QString type = responseType.toLower();
  const AnswerBody body = answerBody(answer);
  if (type == QLatin1String("plain") || type == QLatin1String("text") || type == QLatin1String("html")) {
    const QString text = bodyText(body);
    if (status >= 200 && status <= 299) {
      if (text.trimmed().startsWith(QLatin1Char('<'))) return prefix + QStringLiteral("HTML content (%1 chars)").arg(text.size());
      return prefix + text;
    }
    return prefix + text.left(200) + QStringLiteral("...");
  }
  if (type == QLatin1String("json")) {
    if (body.decoded) return prefix + valueText(*body.decoded);
    try {
      return prefix + valueText(jsonDecode(body.text));
    } catch (const JsonError&) {
      if (body.text.trimmed().startsWith(QLatin1Char('<')))
        return prefix + QStringLiteral("Received HTML instead of JSON (%1 chars)").arg(body.text.size());
      return prefix + QStringLiteral("Failed to parse JSON - ") + body.text;
    }
  }
  if (type == QLatin1String("bytes") || type == QLatin1String("binary"))
    return prefix + QStringLiteral("Binary data (%1 bytes)").arg(answer.isBytes ? answer.bytes.size() : 0);
  return prefix + bodyText(body);
}

RegularTarget regularHttpTarget(const LayoutCommand& c, const QString& host, int port) {
  RegularTarget out;
  if (host.startsWith(QLatin1String("http://")) || host.startsWith(QLatin1String("https://"))) {
    QUrl url(host, QUrl::StrictMode);
    const bool parses = url.isValid() && !url.host().isEmpty();
    if (!parses || !c.port) {
      out.url = host;
    } else {
      url.setPort(int(*c.port));
      if (url.path().isEmpty()) url.setPath(QStringLiteral("/"));
      out.url = url.toString(QUrl::FullyEncoded);
    }
    debugLog(QStringLiteral("CommandExecutor: Using target as URL: ") + redactPathForLog(out.url));
    out.connectionHost = parses ? url.host() : host;
    out.connectionPort = c.port ? int(*c.port) : (parses ? url.port(defaultPortOfScheme(url)) : port);
    return out;
  }
  const QString payload = payloadText(c);
  out.url = QStringLiteral("http://%1:%2/%3").arg(host, QString::number(port), payload);
  debugLog(QStringLiteral("CommandExecutor: Building URL from IP/port/payload: %1:%2/%3")
               .arg(host, QString::number(port), payloadForLog(payload)));
  out.connectionHost = host;
  out.connectionPort = port;
  return out;
}

QCoro::Task<QString> executeHttp(LayoutCommandPtr command, QString host, int givenPort) {
  const LayoutCommand& c = *command;
  std::exception_ptr failure;
  QString result;
  try {
    const bool advanced = c.httpAdvancedRequest && !c.httpAdvancedRequest->isEmpty();
    debugLog(QStringLiteral("CommandExecutor._executeHttp: httpAdvancedRequest=") +
             (c.httpAdvancedRequest ? QStringLiteral("%1 chars").arg(c.httpAdvancedRequest->size()) : QStringLiteral("null")));
    if (advanced) {
      debugLog(QStringLiteral("CommandExecutor: Using advanced HTTP path"));
      result = co_await executeAdvancedHttpRequest(command, host, givenPort);
    } else {
      debugLog(QStringLiteral("CommandExecutor: Using regular HTTP path"));
      debugLog(QStringLiteral("CommandExecutor: Regular HTTP - target=%1, payload=%2")
                   .arg(redactPathForLog(c.target.value_or(host)),
                        c.payloadString ? payloadForLog(*c.payloadString) : QStringLiteral("null")));
      const int port = c.port ? int(*c.port) : givenPort;
      const RegularTarget target = regularHttpTarget(c, host, port);
      HeaderList headers = headersFromJson(c.httpHeaders);
      const bool oneshot = c.connectionStrategy == ConnectionStrategy::httpOneshot;
      if (oneshot) putHeader(headers, QStringLiteral("Connection"), QStringLiteral("close"));
      headers = normalizeHeaders(headers);
      const HttpMethod method = c.httpMethod.value_or(HttpMethod::get);
      std::optional<QString> body;
      if (methodCarriesBody(method))
        body = (c.payloadString && !c.payloadString->isEmpty()) ? *c.payloadString : LayoutCommand::hexToString(c.payload);
      const QString methodName = methodUpper(method);
      HttpCommandRequest request =
          baseRequest(c, methodName, target.url, headers, body, target.connectionHost, target.connectionPort);
      if (oneshot) {
        startDetached(httpOneshotRun(request, QStringLiteral("HTTP oneshot %1 error (non-fatal): ").arg(methodName)),
                      QStringLiteral("HTTP oneshot"));
        result = QStringLiteral("HTTP %1 sent (oneshot): %2 bytes").arg(methodName).arg(body ? body->size() : 0);
      } else {
        const QString triggerLog = QStringLiteral("CommandExecutor: Reauth trigger pattern matched in response");
        result = co_await httpAwaitAnswer(request, method, c.responseType, c.reauthTriggerPattern, host, port, triggerLog);
      }
    }
  } catch (const HttpAuthException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) throw CommandError(QStringLiteral("HTTP command failed: ") + failureText(failure));
  co_return result;
}

}  // namespace brelo::kx7::command_http
