#include "feature/devices/kx7/models/command.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/models/command_keys.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

using namespace CommandKeys;

namespace {
constexpr const char* kCommandRecord = "LayoutCommand";
constexpr int kTelnetDefaultPort = 23;

bool commandIsHexText(const QString& text) {
  for (const QChar c : text) {
    if (c.isSpace()) continue;
    const char16_t u = c.unicode();
    const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    if (!hex) return false;
  }
  return true;
}

int commandHexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

std::optional<QString> commandNormalisedUdpFrame(const Json* v) {
  if (!v) return std::nullopt;
  const QString text = recjson::textForm(*v).trimmed().toLower();
  if (text.isEmpty() || text == QLatin1String("none")) return std::nullopt;
  return text;
}
}  // namespace

QString commandTypeName(CommandType v) {
  return v == CommandType::device ? QStringLiteral("device") : QStringLiteral("custom");
}

QString protocolName(Protocol v) {
  switch (v) {
    case Protocol::tcp: return QStringLiteral("tcp");
    case Protocol::http: return QStringLiteral("http");
    case Protocol::udp: return QStringLiteral("udp");
    case Protocol::remote: return QStringLiteral("remote");
  }
  return QStringLiteral("tcp");
}

QString payloadFormatName(PayloadFormat v) {
  return v == PayloadFormat::hex ? QStringLiteral("hex") : QStringLiteral("string");
}

QString httpMethodName(HttpMethod v) {
  switch (v) {
    case HttpMethod::get: return QStringLiteral("get");
    case HttpMethod::post: return QStringLiteral("post");
    case HttpMethod::put: return QStringLiteral("put");
    case HttpMethod::patch: return QStringLiteral("patch");
    case HttpMethod::delete_: return QStringLiteral("delete");
    case HttpMethod::head: return QStringLiteral("head");
    case HttpMethod::options: return QStringLiteral("options");
  }
  return QStringLiteral("get");
}

QString connectionStrategyName(ConnectionStrategy v) {
  switch (v) {
    case ConnectionStrategy::tcpOneshot: return QStringLiteral("tcpOneshot");
    case ConnectionStrategy::tcpPersistent: return QStringLiteral("tcpPersistent");
    case ConnectionStrategy::telnetOneshot: return QStringLiteral("telnetOneshot");
    case ConnectionStrategy::telnetPersistent: return QStringLiteral("telnetPersistent");
    case ConnectionStrategy::httpOneshot: return QStringLiteral("httpOneshot");
    case ConnectionStrategy::httpManaged: return QStringLiteral("httpManaged");
  }
  return QStringLiteral("tcpOneshot");
}

Protocol protocolFromText(const QString& text) {
  if (text == QLatin1String("http")) return Protocol::http;
  if (text == QLatin1String("udp")) return Protocol::udp;
  if (text == QLatin1String("remote")) return Protocol::remote;
  return Protocol::tcp;
}

Protocol protocolFromTextIgnoringCase(const QString& text) { return protocolFromText(text.toLower()); }

std::optional<HttpMethod> httpMethodFromText(const QString& text) {
  const QString t = text.toLower();
  for (HttpMethod m : {HttpMethod::get, HttpMethod::post, HttpMethod::put, HttpMethod::patch, HttpMethod::delete_,
                       HttpMethod::head, HttpMethod::options}) {
    if (t == httpMethodName(m)) return m;
  }
  return std::nullopt;
}

std::optional<ConnectionStrategy> connectionStrategyFromText(const QString& text, bool acceptLegacy) {
  const QString t = text.toLower();
  for (ConnectionStrategy s : {ConnectionStrategy::tcpOneshot, ConnectionStrategy::tcpPersistent,
                               ConnectionStrategy::telnetOneshot, ConnectionStrategy::telnetPersistent,
                               ConnectionStrategy::httpOneshot, ConnectionStrategy::httpManaged}) {
    if (t == connectionStrategyName(s).toLower()) return s;
  }
  if (acceptLegacy && (t == QLatin1String("httppersistent") || t == QLatin1String("httpwithcookies") ||
                       t == QLatin1String("httpwithbasicauth"))) {
    return ConnectionStrategy::httpManaged;
  }
  return std::nullopt;
}

// ---- payload conversions ----

std::vector<quint8> LayoutCommand::hexStringToBytes(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char(' '));
  t.remove(QLatin1String("0x"));
  t.remove(QLatin1String("0X"));
  std::vector<quint8> out;
  out.reserve(static_cast<size_t>(t.size() / 2));
  for (qsizetype i = 0; i + 1 < t.size(); i += 2) {
    const int hi = commandHexDigit(t[i]);
    const int lo = commandHexDigit(t[i + 1]);
    if (hi < 0 || lo < 0) throw LayoutFormatError(QStringLiteral("Invalid hex pair: ") + t.mid(i, 2));
    out.push_back(static_cast<quint8>(hi * 16 + lo));
  }
  return out;
}

QString LayoutCommand::hexToString(const QString& text) {
  const std::vector<quint8> bytes = hexStringToBytes(text);
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (quint8 b : bytes) out.append(QChar(static_cast<char16_t>(b)));
  return out;
}

QString LayoutCommand::stringToHex(const QString& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const QByteArray utf8 = text.toUtf8();
  QString out;
  out.reserve(utf8.size() * 3);
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    if (i > 0) out.append(QLatin1Char(' '));
    const auto b = static_cast<quint8>(utf8[i]);
    out.append(QLatin1Char(kDigits[b >> 4]));
    out.append(QLatin1Char(kDigits[b & 0xF]));
  }
  return out;
}

QString LayoutCommand::parseEscapeSequences(const QString& text) {
  // One scan from the left, so that an escaped backslash is never read as
  // the start of the next escape: a typed "\\n" gives a backslash and "n".
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
      out.append(c);
      continue;
    }
    const QChar next = text[i + 1];
    if (next == QLatin1Char('r')) out.append(QLatin1Char('\r'));
    else if (next == QLatin1Char('n')) out.append(QLatin1Char('\n'));
    else if (next == QLatin1Char('t')) out.append(QLatin1Char('\t'));
    else if (next == QLatin1Char('\\')) out.append(QLatin1Char('\\'));
    else {
      out.append(c);
      continue;
    }
    ++i;
  }
  return out;
}

QString LayoutCommand::toDisplayString(const QString& text) {
  // The exact inverse of parseEscapeSequences: every backslash is doubled, so
  // parsing the shown text gives back the stored one.
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    if (c == QLatin1Char('\\')) out.append(QLatin1String("\\\\"));
    else if (c == QLatin1Char('\r')) out.append(QLatin1String("\\r"));
    else if (c == QLatin1Char('\n')) out.append(QLatin1String("\\n"));
    else if (c == QLatin1Char('\t')) out.append(QLatin1String("\\t"));
    else out.append(c);
  }
  return out;
}

bool LayoutCommand::hasExecutionTarget(const QString& fallbackAddress) const {
  if (protocol == Protocol::remote) return true;
  if (target) return !target->isEmpty();
  return !fallbackAddress.isEmpty();
}

// ---- JSON ----

LayoutCommandPtr LayoutCommand::fromJson(const Json& map) {
  using namespace recjson;
  auto c = std::make_shared<LayoutCommand>();
  const Json* typeValue = field(map, kType);
  if (!typeValue || !typeValue->is_string()) fail(kCommandRecord, kType, "must be a text");
  c->type = jsonString(*typeValue) == QLatin1String("device") ? CommandType::device : CommandType::custom;
  const Json* protocolValue = field(map, kProtocol);
  if (!protocolValue || !protocolValue->is_string()) fail(kCommandRecord, kProtocol, "must be a text");
  c->protocol = protocolFromText(jsonString(*protocolValue));

  const auto format = optText(map, kPayloadFormat, kCommandRecord);
  c->payloadFormat = format && *format == QLatin1String("hex") ? PayloadFormat::hex : PayloadFormat::string;
  c->parameters = objectOrNone(field(map, kParameters));
  if (const auto method = optText(map, kHttpMethod, kCommandRecord)) c->httpMethod = httpMethodFromText(*method);

  // The port as every entry point reads it (80.0 is 80), so a command taken
  // in with such a port is not dropped here; the range is the executor's.
  if (const Json* port = field(map, kPort)) {
    c->port = portNumber(*port);
    if (!c->port) fail(kCommandRecord, kPort, "must be an integer");
  }
  if (const auto strategy = optText(map, kConnectionStrategy, kCommandRecord)) {
    c->connectionStrategy = connectionStrategyFromText(*strategy);
  } else if (c->protocol == Protocol::tcp) {
    c->connectionStrategy = (!c->port || *c->port == kTelnetDefaultPort) ? ConnectionStrategy::telnetPersistent
                                                                         : ConnectionStrategy::tcpPersistent;
  } else if (c->protocol == Protocol::http) {
    c->connectionStrategy = ConnectionStrategy::httpManaged;
  }

  if (const Json* headers = field(map, kHttpHeaders); headers && headers->is_object()) {
    Json out = Json::object();
    for (const auto& [k, v] : headers->items()) out[k] = textForm(v).toStdString();
    c->httpHeaders = makeJsonPtr(std::move(out));
  }

  c->payload = optText(map, kPayload, kCommandRecord).value_or(QString());
  c->payloadString = optText(map, kPayloadString, kCommandRecord);
  if (c->payloadFormat == PayloadFormat::string && !c->payload.isEmpty() && !commandIsHexText(c->payload)) {
    // Older layouts stored the text itself. The line gives the length only:
    // payloads may carry device credentials.
    const QString text = parseEscapeSequences(c->payload);
    c->payloadString = text;
    c->payload = stringToHex(text);
    debugLog(QStringLiteral("  Converted legacy string format (length: %1)").arg(text.size()));
  }
  if (c->payloadFormat == PayloadFormat::string && c->payloadString && !c->payloadString->isEmpty()) {
    c->payload = stringToHex(*c->payloadString);
  } else if (c->payloadFormat == PayloadFormat::hex && !c->payload.isEmpty()) {
    QString hex = c->payload;
    hex.remove(QLatin1Char(' '));
    hex.remove(QLatin1String("0x"));
    try {
      c->payloadString = hexToString(hex.toUpper());
    } catch (const LayoutFormatError&) {
      // Unconvertible hex keeps the stored text.
    }
  }

  c->id = requireText(map, kId, kCommandRecord);
  c->name = requireText(map, kName, kCommandRecord);
  c->target = optText(map, kTarget, kCommandRecord);
  c->httpCookies = optText(map, kHttpCookies, kCommandRecord);
  c->httpAdvancedRequest = optText(map, kHttpAdvancedRequest, kCommandRecord);
  c->reauthCommandId = optText(map, kReauthCommandId, kCommandRecord);
  c->reauthTriggerPattern = optText(map, kReauthTriggerPattern, kCommandRecord);
  c->telnetReadyPattern = optText(map, kTelnetReadyPattern, kCommandRecord);
  c->folderId = optText(map, kFolderId, kCommandRecord);
  c->tcpPreset = optText(map, kTcpPreset, kCommandRecord);
  c->tcpTransportProfile = optText(map, kTcpTransportProfile, kCommandRecord);
  c->tcpEncoding = optText(map, kTcpEncoding, kCommandRecord);
  c->layoutKitId = optText(map, kLayoutKitId, kCommandRecord);
  c->layoutKitTemplateId = optText(map, kLayoutKitTemplateId, kCommandRecord);
  c->layoutKitFingerprint = optText(map, kLayoutKitFingerprint, kCommandRecord);
  c->appendCrlf = optBool(map, kAppendCrlf, kCommandRecord);
  c->udpFrame = commandNormalisedUdpFrame(field(map, kUdpFrame));
  c->telnetRequireReady = boolOr(map, kTelnetRequireReady, false, kCommandRecord);
  c->followRedirects = boolOr(map, kFollowRedirects, true, kCommandRecord);
  c->maxRedirects = optInt(map, kMaxRedirects, kCommandRecord).value_or(5);
  c->responseType = optText(map, kResponseType, kCommandRecord).value_or(QStringLiteral("json"));
  c->requestTimeout = optInt(map, kRequestTimeout, kCommandRecord).value_or(5000);
  return c;
}

Json LayoutCommand::toJson() const {
  using namespace recjson;
  Json out = Json::object();
  put(out, kId, id.toStdString());
  put(out, kName, name.toStdString());
  put(out, kType, commandTypeName(type).toStdString());
  put(out, kProtocol, protocolName(protocol).toStdString());
  put(out, kTarget, textOrNull(target));
  put(out, kPort, intOrNull(port));
  put(out, kPayload, payload.toStdString());
  put(out, kPayloadString, textOrNull(payloadString));
  put(out, kPayloadFormat, payloadFormatName(payloadFormat).toStdString());
  put(out, kParameters, ptrOrNull(parameters));
  put(out, kHttpMethod, httpMethod ? Json(httpMethodName(*httpMethod).toStdString()) : Json(nullptr));
  put(out, kHttpHeaders, ptrOrNull(httpHeaders));
  put(out, kHttpCookies, textOrNull(httpCookies));
  put(out, kHttpAdvancedRequest, textOrNull(httpAdvancedRequest));
  out[kConnectionStrategy] =
      connectionStrategy ? Json(connectionStrategyName(*connectionStrategy).toStdString()) : Json(nullptr);
  put(out, kReauthCommandId, textOrNull(reauthCommandId));
  put(out, kReauthTriggerPattern, textOrNull(reauthTriggerPattern));
  put(out, kTelnetReadyPattern, textOrNull(telnetReadyPattern));
  if (appendCrlf) put(out, kAppendCrlf, *appendCrlf);
  if (udpFrame && !udpFrame->trimmed().isEmpty()) put(out, kUdpFrame, udpFrame->toStdString());
  if (telnetRequireReady) put(out, kTelnetRequireReady, true);
  put(out, kFollowRedirects, followRedirects);
  put(out, kMaxRedirects, static_cast<std::int64_t>(maxRedirects));
  put(out, kResponseType, responseType.toStdString());
  put(out, kRequestTimeout, static_cast<std::int64_t>(requestTimeout));
  put(out, kFolderId, textOrNull(folderId));
  if (tcpPreset) put(out, kTcpPreset, tcpPreset->toStdString());
  if (tcpTransportProfile && !tcpTransportProfile->isEmpty()) put(out, kTcpTransportProfile, tcpTransportProfile->toStdString());
  if (tcpEncoding) put(out, kTcpEncoding, tcpEncoding->toStdString());
  if (layoutKitId && !layoutKitId->isEmpty()) put(out, kLayoutKitId, layoutKitId->toStdString());
  if (layoutKitTemplateId && !layoutKitTemplateId->isEmpty()) put(out, kLayoutKitTemplateId, layoutKitTemplateId->toStdString());
  if (layoutKitFingerprint && !layoutKitFingerprint->isEmpty()) put(out, kLayoutKitFingerprint, layoutKitFingerprint->toStdString());
  return out;
}

}  // namespace brelo::kx7
