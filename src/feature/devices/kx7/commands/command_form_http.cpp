// The HTTP request text of the command editor: importing pasted curl or
// fetch text into the simple fields, exporting the fields as fetch text, and
// the draft commands the TCP tools build from the form.
#include <QRegularExpression>
#include <QUrl>

#include "common/debug_log.h"
#include "feature/devices/kx7/commands/command_form.h"
#include "feature/devices/kx7/commands/command_form_texts.h"
#include "feature/devices/kx7/commands/curl_parser.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

using Field = CommandForm::Field;

namespace {

bool cfhIsQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// The quoted string opening at `index`; runs to the end when unterminated.
std::optional<QString> cfhQuotedAt(const QString& text, qsizetype index, qsizetype* endOut = nullptr) {
  if (index < 0 || index >= text.size() || !cfhIsQuote(text[index])) return std::nullopt;
  const QChar quote = text[index];
  QString out;
  qsizetype i = index + 1;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\\') && i + 1 < text.size()) {
      const QChar next = text[i + 1];
      if (next == quote || next == QLatin1Char('\\')) out.append(next);
      else {
        out.append(c);
        out.append(next);
      }
      ++i;
      continue;
    }
    if (c == quote) break;
    out.append(c);
  }
  if (endOut) *endOut = i + 1;
  return out;
}

QList<QRegularExpression> cfhKeyPatterns(const QString& key) {
  const QString k = QRegularExpression::escape(key);
  const auto opts = QRegularExpression::CaseInsensitiveOption;
  return {QRegularExpression(QStringLiteral("\"%1\"\\s*:\\s*").arg(k), opts),
          QRegularExpression(QStringLiteral("'%1'\\s*:\\s*").arg(k), opts),
          QRegularExpression(QStringLiteral("%1\\s*:\\s*").arg(k), opts)};
}

bool cfhRestIsNull(const QString& text, qsizetype from) {
  while (from < text.size() && text[from].isSpace()) ++from;
  return QStringView(text).mid(from).startsWith(QLatin1String("null"));
}

std::optional<QString> cfhFetchValue(const QString& text, const QString& key) {
  for (const QRegularExpression& re : cfhKeyPatterns(key)) {
    const auto m = re.match(text);
    if (!m.hasMatch() || m.capturedEnd() >= text.size()) continue;
    if (cfhRestIsNull(text, m.capturedEnd())) return std::nullopt;
    if (cfhIsQuote(text[m.capturedEnd()])) return cfhQuotedAt(text, m.capturedEnd());
  }
  return std::nullopt;
}

// The body of a fetch text: a string literal, none, or a value that is not a
// literal (JSON.stringify(...), a variable), which is not imported.
struct FetchBody {
  enum class Kind { none, text, notLiteral } kind = Kind::none;
  QString text;
};

FetchBody cfhFetchBody(const QString& text) {
  for (const QRegularExpression& re : cfhKeyPatterns(QStringLiteral("body"))) {
    const auto m = re.match(text);
    if (!m.hasMatch() || m.capturedEnd() >= text.size()) continue;
    if (cfhRestIsNull(text, m.capturedEnd())) return {};
    if (!cfhIsQuote(text[m.capturedEnd()])) return {FetchBody::Kind::notLiteral, {}};
    const QString body = cfhQuotedAt(text, m.capturedEnd()).value_or(QString());
    if (body.isEmpty()) return {};
    return {FetchBody::Kind::text, body};
  }
  return {};
}

std::optional<QString> cfhBracedBlock(const QString& text, qsizetype start) {
  int depth = 1;
  QString out;
  QChar quote;
  for (qsizetype i = start; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      out.append(c);
      if (c == QLatin1Char('\\') && i + 1 < text.size()) {
        out.append(text[++i]);
      } else if (c == quote) {
        quote = QChar();
      }
      continue;
    }
    if (cfhIsQuote(c)) quote = c;
    else if (c == QLatin1Char('{')) ++depth;
    else if (c == QLatin1Char('}') && --depth == 0) return out;
    out.append(c);
  }
  return std::nullopt;
}

struct FetchHeaders {
  QStringList lines;
  QString cookie;  // the Cookies field is emptied by a headers block
};

FetchHeaders cfhHeadersBlock(const QString& block) {
  FetchHeaders out;
  qsizetype i = 0;
  auto skipSeparators = [&] {
    while (i < block.size() && (block[i] == QLatin1Char(' ') || block[i] == QLatin1Char('\t') ||
                                block[i] == QLatin1Char('\n') || block[i] == QLatin1Char('\r') ||
                                block[i] == QLatin1Char(',')))
      ++i;
  };
  while (true) {
    skipSeparators();
    if (i >= block.size()) break;
    if (!cfhIsQuote(block[i])) {
      ++i;
      continue;
    }
    const QChar quote = block[i++];
    QString name;
    while (i < block.size() && block[i] != quote) {
      if (block[i] == QLatin1Char('\\') && i + 1 < block.size()) ++i;
      name.append(block[i++]);
    }
    ++i;  // the closing quote
    while (i < block.size() && (block[i] == QLatin1Char(' ') || block[i] == QLatin1Char('\t') || block[i] == QLatin1Char(':')))
      ++i;
    if (i >= block.size()) break;
    if (!cfhIsQuote(block[i])) {
      ++i;
      continue;
    }
    qsizetype end = i;
    const QString value = cfhQuotedAt(block, i, &end).value_or(QString());
    i = end;
    if (name.compare(QLatin1String("cookie"), Qt::CaseInsensitive) == 0) out.cookie = value;
    else out.lines << name + QStringLiteral(": ") + value;
  }
  return out;
}

// The new field values of one import, applied together at the end.
struct ImportedFields {
  std::optional<QString> target, port, headers, cookies, payload;
  std::optional<HttpMethod> method;
};

bool cfhMethodHasBody(HttpMethod m) {
  return m == HttpMethod::post || m == HttpMethod::put || m == HttpMethod::patch;
}

}  // namespace

QString escapeForFetchString(const QString& text) {
  QString s = text;
  s.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  s.replace(QLatin1String("\""), QLatin1String("\\\""));
  s.replace(QLatin1String("\n"), QLatin1String("\\n"));
  s.replace(QLatin1String("\r"), QLatin1String("\\r"));
  s.replace(QLatin1String("\t"), QLatin1String("\\t"));
  return s;
}

void CommandForm::parseAdvancedHttpRequest() {
  const QString request = text(Field::httpAdvanced).trimmed();
  if (request.isEmpty()) return;
  if (request.size() > m_options.maxRequestTextLength) {
    debugLog(QString::fromUtf8(cmdform_texts::kLogAdvancedHttpError) +
             QStringLiteral("request text too long (%1 characters)").arg(request.size()));
    return;
  }
  ImportedFields in;
  try {
    if (isCurlRequest(request)) {
      const std::optional<CurlParseResult> curl = parseCurlRequest(request);
      if (!curl) {
        debugLog(QString::fromUtf8(cmdform_texts::kLogFailedCurl));
        return;
      }
      in.target = curl->url;
      const UrlComponents parts = parseUrlComponents(curl->url);
      const bool explicitPort = (parts.scheme == QLatin1String("http") && parts.port != 80) ||
                                (parts.scheme == QLatin1String("https") && parts.port != 443);
      in.port = explicitPort ? QString::number(parts.port) : QString();
      in.method = httpMethodFromText(curl->method).value_or(HttpMethod::get);
      QStringList lines;
      for (const auto& [name, value] : curl->headers) {
        if (name.toLower() == QLatin1String("cookie")) in.cookies = value;
        else lines << name + QStringLiteral(": ") + value;
      }
      in.headers = lines.join(QLatin1Char('\n'));
      in.payload = curl->body.value_or(QString());
    } else {
      static const QRegularExpression fetchOpen(QStringLiteral("fetch\\s*\\(\\s*"));
      const auto open = fetchOpen.match(request);
      const std::optional<QString> url = open.hasMatch() ? cfhQuotedAt(request, open.capturedEnd()) : std::nullopt;
      if (url && !url->isEmpty()) {
        const QUrl uri(*url, QUrl::StrictMode);
        if (!uri.isValid()) {
          in.target = *url;
        } else if (uri.scheme().isEmpty() || uri.authority().isEmpty()) {
          in.target = *url;
        } else {
          const bool web = uri.scheme() == QLatin1String("http") || uri.scheme() == QLatin1String("https");
          in.target = web ? *url : uri.host();
          in.port = uri.port() >= 0 ? QString::number(uri.port()) : QString();
        }
      }
      const std::optional<QString> method = cfhFetchValue(request, QStringLiteral("method"));
      in.method = method && !method->isEmpty() ? httpMethodFromText(*method).value_or(HttpMethod::get) : HttpMethod::get;

      static const QRegularExpression headersOpen(QStringLiteral("[\"']?headers[\"']?\\s*:\\s*\\{"));
      const auto h = headersOpen.match(request);
      QString headerText;
      if (h.hasMatch()) {
        if (const auto block = cfhBracedBlock(request, h.capturedEnd())) {
          const FetchHeaders parsed = cfhHeadersBlock(*block);
          headerText = parsed.lines.join(QLatin1Char('\n'));
          in.cookies = parsed.cookie;
        }
      }
      if (const auto referrer = cfhFetchValue(request, QStringLiteral("referrer")); referrer && !referrer->isEmpty()) {
        if (!headerText.isEmpty()) headerText += QLatin1Char('\n');
        headerText += QStringLiteral("Referer: ") + *referrer;
      }
      in.headers = headerText;
      const FetchBody body = cfhFetchBody(request);
      if (body.kind == FetchBody::Kind::notLiteral) {
        // A computed body cannot be read without running it: keep the payload.
        debugLog(QString::fromUtf8(cmdform_texts::kLogAdvancedHttpError) +
                 QStringLiteral("body is not a string literal; payload left unchanged"));
      } else {
        in.payload = body.text;
      }
    }
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(cmdform_texts::kLogAdvancedHttpError) + QString::fromUtf8(e.what()));
    return;
  }
  if (in.target) setTextFromCode(Field::target, *in.target);
  if (in.port) setTextFromCode(Field::port, *in.port);
  if (in.method) m_httpMethod = in.method;
  if (in.headers) setTextFromCode(Field::httpHeaders, *in.headers);
  if (in.cookies) setTextFromCode(Field::httpCookies, *in.cookies);
  m_payloadFormat = PayloadFormat::string;
  if (in.payload) setTextFromCode(Field::payload, *in.payload);
  notify();
}

void CommandForm::constructAdvancedHttpRequest() {
  const HttpMethod method = m_httpMethod.value_or(HttpMethod::get);
  const QString methodText = httpMethodName(method).toUpper();
  const bool hasBody = cfhMethodHasBody(method);
  const QString target = text(Field::target).trimmed();
  QString url;
  if (target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"))) {
    url = target;
  } else {
    QString host = target;
    if (host.isEmpty()) host = m_args.defaultTargetIp.value_or(QString());
    if (host.isEmpty()) host = QStringLiteral("localhost");
    const int port = static_cast<int>(cfDecimalPort(text(Field::port)));
    const QString payload = text(Field::payload).trimmed();
    // A method with a body sends the payload as the body, not also as the path.
    const QString path = !payload.isEmpty() && !hasBody ? QStringLiteral("/") + payload : QString();
    url = QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port) + path;
  }

  QList<QPair<QString, QString>> headers;
  auto setHeader = [&headers](const QString& name, const QString& value) {
    for (auto& entry : headers)
      if (entry.first == name) {
        entry.second = value;
        return;
      }
    headers.append({name, value});
  };
  for (const QString& raw : text(Field::httpHeaders).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (line.isEmpty() || colon <= 0) continue;
    setHeader(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
  }
  const QString cookies = text(Field::httpCookies).trimmed();
  if (!cookies.isEmpty()) setHeader(QStringLiteral("Cookie"), cookies);

  const QString body = hasBody ? text(Field::payload) : QString();
  QString headersText = QStringLiteral("{}");
  if (!headers.isEmpty()) {
    QStringList entries;
    for (const auto& [name, value] : headers)
      entries << QLatin1Char('"') + escapeForFetchString(name) + QStringLiteral("\": \"") + escapeForFetchString(value) +
                     QLatin1Char('"');
    headersText = QStringLiteral("{\n    ") + entries.join(QStringLiteral(",\n    ")) + QStringLiteral("\n  }");
  }
  QStringList lines;
  lines << QStringLiteral("fetch(\"") + escapeForFetchString(url) + QStringLiteral("\", {");
  lines << QStringLiteral("  method: \"") + methodText + QStringLiteral("\",");
  lines << QStringLiteral("  headers: ") + headersText + (body.isEmpty() ? QString() : QStringLiteral(","));
  if (!body.isEmpty()) lines << QStringLiteral("  body: \"") + escapeForFetchString(body) + QLatin1Char('"');
  lines << QStringLiteral("})");
  setTextFromCode(Field::httpAdvanced, lines.join(QLatin1Char('\n')));
  notify();
}

qint64 CommandForm::cfDecimalPort(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok, 10);
  return ok ? v : 80;
}

LayoutCommandPtr CommandForm::buildDraftTcpCommand(PayloadFormat format, Protocol protocol,
                                                   const std::optional<QString>& payloadOverride) const {
  const QString typed = payloadOverride.value_or(text(Field::payload));
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("draft");
  a.name = QStringLiteral("Draft");
  a.protocol = protocol;
  a.payloadFormat = format;
  if (format == PayloadFormat::string) {
    a.payload = typed;
    a.payloadString = LayoutCommand::parseEscapeSequences(typed);
  } else {
    QString hex = typed;
    hex.remove(QLatin1Char(' '));
    a.payload = hex.toUpper();
    try {
      a.payloadString = LayoutCommand::hexToString(a.payload);
    } catch (const LayoutFormatError&) {
      a.payloadString.reset();
    }
  }
  a.port = port();
  a.target = text(Field::target).isEmpty() ? std::nullopt : std::optional<QString>(text(Field::target));
  a.connectionStrategy = m_connectionStrategy;
  a.appendCrlf = m_appendCrlf;
  a.udpFrame = m_udpFrame;
  a.telnetRequireReady = m_telnetRequireReady;
  const QString ready = text(Field::telnetReady).trimmed();
  a.telnetReadyPattern = ready.isEmpty() ? std::nullopt : std::optional<QString>(ready);
  bool ok = false;
  const qint64 timeout = text(Field::requestTimeout).trimmed().toLongLong(&ok, 10);
  a.requestTimeout = ok ? timeout : 5000;
  a.tcpPreset = tcpPresetName(m_tcpPreset);
  a.tcpEncoding = tcpPayloadEncodingName(m_tcpEncoding);
  const QString advanced = text(Field::tcpAdvanced).trimmed();
  a.tcpTransportProfile = m_useAdvancedTcp && !advanced.isEmpty() ? std::optional<QString>(advanced) : std::nullopt;
  return LayoutCommand::custom(a);
}

LayoutCommandPtr CommandForm::buildTestCommand() const {
  const bool advanced = m_useAdvancedHttp && !text(Field::httpAdvanced).trimmed().isEmpty();
  const bool something = !text(Field::payload).trimmed().isEmpty() || advanced ||
                         (m_protocol == Protocol::http && !m_useAdvancedHttp) || showsRemoteFields();
  if (!something) return nullptr;
  if (m_protocol == Protocol::http && text(Field::target).trimmed().isEmpty() && !advanced) return nullptr;
  return commandFromForm(QStringLiteral("test"), QStringLiteral("Test Command"));
}

}  // namespace brelo::kx7
