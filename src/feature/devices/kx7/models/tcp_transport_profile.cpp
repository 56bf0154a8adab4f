#include "feature/devices/kx7/models/tcp_transport_profile.h"

#include <unordered_map>

#include <QStringList>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/telnet.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/models/record_json.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

namespace tcp_profile_detail {

constexpr int kTelnetPort = 23;

// Profile JSON keys.
constexpr char kVersion[] = "version";
constexpr char kPreset[] = "preset";
constexpr char kConnection[] = "connection";
constexpr char kTelnet[] = "telnet";
constexpr char kSend[] = "send";
constexpr char kReady[] = "ready";
constexpr char kReauth[] = "reauth";
constexpr char kResponse[] = "response";
constexpr char kStrategy[] = "strategy";
constexpr char kConnectTimeoutMs[] = "connectTimeoutMs";
constexpr char kIdleCloseMs[] = "idleCloseMs";
constexpr char kHandshakePolicy[] = "handshakePolicy";
constexpr char kNegotiationQuietMs[] = "negotiationQuietMs";
constexpr char kOptionReplies[] = "optionReplies";
constexpr char kAppendCrlfAuto[] = "appendCrlfAuto";
constexpr char kEncoding[] = "encoding";
constexpr char kInterCommandDelayMs[] = "interCommandDelayMs";
constexpr char kPattern[] = "pattern";
constexpr char kRequire[] = "require";
constexpr char kTimeoutMs[] = "timeoutMs";
constexpr char kStripAnsi[] = "stripAnsi";
constexpr char kTriggerPattern[] = "triggerPattern";
constexpr char kCommandId[] = "commandId";
constexpr char kWaitAfterSendMs[] = "waitAfterSendMs";
constexpr char kCapturePattern[] = "capturePattern";
constexpr char kCaptureVariableId[] = "captureVariableId";
constexpr char kSuccessPattern[] = "successPattern";
constexpr char kFailurePattern[] = "failurePattern";
constexpr char kFailOnConnectError[] = "failOnConnectError";

// Command parameter keys.
constexpr char kParamTcpPreset[] = "tcpPreset";
constexpr char kParamTcpTransportProfile[] = "tcpTransportProfile";
constexpr char kParamTcpEncoding[] = "tcpEncoding";

constexpr char kLogInvalidJson[] = "TcpTransportProfile: invalid tcpTransportProfile JSON: ";
constexpr char kLogAsciiStripped[] = "encodePayload(ascii): stripped non-ASCII code unit ";
constexpr char kChipSeparator[] = " \u00B7 ";

[[noreturn]] void wrongType(const char* object, const char* key, const char* expected) {
  throw TcpProfileFormatError(std::string(object) + "." + key + " must be " + expected);
}

// The value under `key`, or null when absent or JSON null.
const Json* member(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<qint64> readNumber(const Json& map, const char* object, const char* key) {
  const Json* v = member(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) wrongType(object, key, "a number");
  return recjson::numberToInt64(*v);
}

std::optional<QString> readText(const Json& map, const char* object, const char* key) {
  const Json* v = member(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongType(object, key, "a text");
  return jsonString(*v);
}

std::optional<bool> readBool(const Json& map, const char* object, const char* key) {
  const Json* v = member(map, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) wrongType(object, key, "a boolean");
  return v->get<bool>();
}

// A nested object; absent gives an empty one.
const Json& readObject(const Json& map, const char* key) {
  static const Json kEmpty = Json::object();
  const Json* v = member(map, key);
  if (!v) return kEmpty;
  if (!v->is_object()) wrongType("profile", key, "an object");
  return *v;
}

std::optional<int> decimalInt(const QString& text) {
  const auto n = parseNumberText(text);
  if (!n || !n->isInt) return std::nullopt;
  return static_cast<int>(n->intValue);
}

std::optional<int> intOrDecimalText(const Json& v) {
  if (v.is_number_integer() || v.is_number_unsigned()) return static_cast<int>(recjson::numberToInt64(v));
  if (v.is_string()) return decimalInt(jsonString(v));
  return std::nullopt;
}

template <typename T>
std::optional<T> overlayOr(const std::optional<T>& overlay, const std::optional<T>& base) {
  return overlay ? overlay : base;
}

void putNumber(Json& out, const char* key, const std::optional<qint64>& v) {
  if (v) out[key] = *v;
}
void putText(Json& out, const char* key, const std::optional<QString>& v) {
  if (v) out[key] = v->toStdString();
}
void putNonEmptyText(Json& out, const char* key, const std::optional<QString>& v) {
  if (v && !v->isEmpty()) out[key] = v->toStdString();
}

bool isTelnetStrategy(ConnectionStrategy s) {
  return s == ConnectionStrategy::telnetOneshot || s == ConnectionStrategy::telnetPersistent;
}

qint64 portOr23(const LayoutCommand& command, std::optional<qint64> defaultPort) {
  if (command.port) return *command.port;
  if (defaultPort) return *defaultPort;
  return kTelnetPort;
}

ConnectionStrategy strategyByPort(qint64 port) {
  return port == kTelnetPort ? ConnectionStrategy::telnetPersistent : ConnectionStrategy::tcpPersistent;
}

// The parameter `key` of the command as text, when it holds a value.
std::optional<QString> parameterText(const LayoutCommand& command, const char* key) {
  if (!command.parameters || !command.parameters->is_object()) return std::nullopt;
  const Json* v = member(*command.parameters, key);
  if (!v) return std::nullopt;
  return valueText(*v);
}

TcpTransportProfile profileFromFlatCommand(const LayoutCommand& command, std::optional<qint64> defaultPort) {
  TcpTransportProfile p;
  p.connection.strategy = command.connectionStrategy.value_or(strategyByPort(portOr23(command, defaultPort)));
  p.connection.connectTimeoutMs = command.requestTimeout;
  p.send.appendCrlfAuto = command.appendCrlf;
  p.send.encoding = layoutCommandTcpEncoding(command).value_or(TcpPayloadEncoding::utf8);
  p.ready.pattern = command.telnetReadyPattern;
  p.ready.require = command.telnetRequireReady;
  p.ready.timeoutMs = command.requestTimeout;
  p.reauth.triggerPattern = command.reauthTriggerPattern;
  p.reauth.commandId = command.reauthCommandId;
  return p;
}

}  // namespace tcp_profile_detail

using namespace tcp_profile_detail;

// ---- names ----

QString tcpPresetName(TcpPreset preset) {
  switch (preset) {
    case TcpPreset::telnetCli: return QStringLiteral("telnetCli");
    case TcpPreset::rawTcpText: return QStringLiteral("rawTcpText");
    case TcpPreset::rawTcpLine: return QStringLiteral("rawTcpLine");
    case TcpPreset::binaryHex: return QStringLiteral("binaryHex");
    case TcpPreset::custom: return QStringLiteral("custom");
  }
  return QStringLiteral("custom");
}

std::optional<TcpPreset> tcpPresetFromText(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  for (TcpPreset p : {TcpPreset::telnetCli, TcpPreset::rawTcpText, TcpPreset::rawTcpLine, TcpPreset::binaryHex,
                      TcpPreset::custom}) {
    if (*text == tcpPresetName(p)) return p;
  }
  return TcpPreset::custom;
}

QString tcpPayloadEncodingName(TcpPayloadEncoding encoding) {
  switch (encoding) {
    case TcpPayloadEncoding::utf8: return QStringLiteral("utf8");
    case TcpPayloadEncoding::latin1: return QStringLiteral("latin1");
    case TcpPayloadEncoding::ascii: return QStringLiteral("ascii");
  }
  return QStringLiteral("utf8");
}

std::optional<TcpPayloadEncoding> tcpPayloadEncodingFromText(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  for (TcpPayloadEncoding e : {TcpPayloadEncoding::utf8, TcpPayloadEncoding::latin1, TcpPayloadEncoding::ascii}) {
    if (*text == tcpPayloadEncodingName(e)) return e;
  }
  return TcpPayloadEncoding::utf8;
}

QString telnetHandshakePolicyName(TelnetHandshakePolicy policy) {
  return policy == TelnetHandshakePolicy::optionMap ? QStringLiteral("optionMap") : QStringLiteral("refuseAll");
}

// ---- option records ----

ConnectionOptions ConnectionOptions::fromJson(const Json& map) {
  ConnectionOptions o;
  if (const auto s = readText(map, kConnection, kStrategy)) {
    const auto strategy = connectionStrategyFromText(*s, false);
    if (strategy && (*strategy == ConnectionStrategy::tcpOneshot || *strategy == ConnectionStrategy::tcpPersistent ||
                     isTelnetStrategy(*strategy))) {
      o.strategy = strategy;
    }
  }
  o.connectTimeoutMs = readNumber(map, kConnection, kConnectTimeoutMs);
  o.idleCloseMs = readNumber(map, kConnection, kIdleCloseMs);
  return o;
}

Json ConnectionOptions::toJson() const {
  Json out = Json::object();
  if (strategy) out[kStrategy] = connectionStrategyName(*strategy).toStdString();
  putNumber(out, kConnectTimeoutMs, connectTimeoutMs);
  putNumber(out, kIdleCloseMs, idleCloseMs);
  return out;
}

ConnectionOptions ConnectionOptions::merge(const ConnectionOptions& o) const {
  return {overlayOr(o.strategy, strategy), overlayOr(o.connectTimeoutMs, connectTimeoutMs),
          overlayOr(o.idleCloseMs, idleCloseMs)};
}

TelnetOptions TelnetOptions::fromJson(const Json& map) {
  TelnetOptions o;
  if (readText(map, kTelnet, kHandshakePolicy) == QStringLiteral("optionMap")) {
    o.handshakePolicy = TelnetHandshakePolicy::optionMap;
  }
  o.negotiationQuietMs = readNumber(map, kTelnet, kNegotiationQuietMs);
  if (const Json* replies = member(map, kOptionReplies); replies && replies->is_object()) {
    for (const auto& [k, v] : replies->items()) {
      const auto option = decimalInt(QString::fromStdString(k));
      const auto reply = intOrDecimalText(v);
      if (option && reply) o.optionReplies[*option] = *reply;
    }
  }
  return o;
}

Json TelnetOptions::toJson() const {
  Json out = Json::object();
  out[kHandshakePolicy] = telnetHandshakePolicyName(handshakePolicy).toStdString();
  putNumber(out, kNegotiationQuietMs, negotiationQuietMs);
  if (!optionReplies.empty()) {
    Json replies = Json::object();
    for (const auto& [option, reply] : optionReplies) replies[std::to_string(option)] = reply;
    out[kOptionReplies] = std::move(replies);
  }
  return out;
}

TelnetOptions TelnetOptions::merge(const TelnetOptions& o) const {
  return {o.handshakePolicy, overlayOr(o.negotiationQuietMs, negotiationQuietMs),
          o.optionReplies.empty() ? optionReplies : o.optionReplies};
}

SendOptions SendOptions::fromJson(const Json& map) {
  SendOptions o;
  // "auto" and any other non-boolean mean automatic.
  if (const Json* v = member(map, kAppendCrlfAuto); v && v->is_boolean()) o.appendCrlfAuto = v->get<bool>();
  o.encoding = tcpPayloadEncodingFromText(readText(map, kSend, kEncoding)).value_or(TcpPayloadEncoding::utf8);
  o.interCommandDelayMs = readNumber(map, kSend, kInterCommandDelayMs);
  return o;
}

Json SendOptions::toJson() const {
  Json out = Json::object();
  if (appendCrlfAuto) out[kAppendCrlfAuto] = *appendCrlfAuto;
  out[kEncoding] = tcpPayloadEncodingName(encoding).toStdString();
  putNumber(out, kInterCommandDelayMs, interCommandDelayMs);
  return out;
}

SendOptions SendOptions::merge(const SendOptions& o) const {
  return {overlayOr(o.appendCrlfAuto, appendCrlfAuto), o.encoding,
          overlayOr(o.interCommandDelayMs, interCommandDelayMs)};
}

ReadyOptions ReadyOptions::fromJson(const Json& map) {
  ReadyOptions o;
  o.pattern = readText(map, kReady, kPattern);
  o.require = readBool(map, kReady, kRequire).value_or(false);
  o.timeoutMs = readNumber(map, kReady, kTimeoutMs);
  o.stripAnsi = readBool(map, kReady, kStripAnsi).value_or(false);
  return o;
}

Json ReadyOptions::toJson() const {
  Json out = Json::object();
  putNonEmptyText(out, kPattern, pattern);
  out[kRequire] = require;
  putNumber(out, kTimeoutMs, timeoutMs);
  if (stripAnsi) out[kStripAnsi] = true;
  return out;
}

ReadyOptions ReadyOptions::merge(const ReadyOptions& o) const {
  return {overlayOr(o.pattern, pattern), o.require, overlayOr(o.timeoutMs, timeoutMs), o.stripAnsi};
}

QString ReadyOptions::matchText(const QString& text) const { return stripAnsi ? stripAnsiEscapes(text) : text; }

ReauthOptions ReauthOptions::fromJson(const Json& map) {
  return {readText(map, kReauth, kTriggerPattern), readText(map, kReauth, kCommandId)};
}

Json ReauthOptions::toJson() const {
  Json out = Json::object();
  putNonEmptyText(out, kTriggerPattern, triggerPattern);
  putNonEmptyText(out, kCommandId, commandId);
  return out;
}

ReauthOptions ReauthOptions::merge(const ReauthOptions& o) const {
  return {overlayOr(o.triggerPattern, triggerPattern), overlayOr(o.commandId, commandId)};
}

ResponseOptions ResponseOptions::fromJson(const Json& map) {
  ResponseOptions o;
  o.waitAfterSendMs = readNumber(map, kResponse, kWaitAfterSendMs).value_or(0);
  o.capturePattern = readText(map, kResponse, kCapturePattern);
  o.captureVariableId = readText(map, kResponse, kCaptureVariableId);
  o.successPattern = readText(map, kResponse, kSuccessPattern);
  o.failurePattern = readText(map, kResponse, kFailurePattern);
  o.failOnConnectError = readBool(map, kResponse, kFailOnConnectError).value_or(false);
  return o;
}

Json ResponseOptions::toJson() const {
  Json out = Json::object();
  out[kWaitAfterSendMs] = waitAfterSendMs;
  putText(out, kCapturePattern, capturePattern);
  putText(out, kCaptureVariableId, captureVariableId);
  putText(out, kSuccessPattern, successPattern);
  putText(out, kFailurePattern, failurePattern);
  out[kFailOnConnectError] = failOnConnectError;
  return out;
}

ResponseOptions ResponseOptions::merge(const ResponseOptions& o) const {
  return {o.waitAfterSendMs,
          overlayOr(o.capturePattern, capturePattern),
          overlayOr(o.captureVariableId, captureVariableId),
          overlayOr(o.successPattern, successPattern),
          overlayOr(o.failurePattern, failurePattern),
          o.failOnConnectError};
}

// ---- profile ----

TcpTransportProfile TcpTransportProfile::fromJson(const Json& map) {
  if (!map.is_object()) throw TcpProfileFormatError("profile must be an object");
  TcpTransportProfile p;
  p.version = static_cast<int>(readNumber(map, "profile", kVersion).value_or(1));
  p.preset = tcpPresetFromText(readText(map, "profile", kPreset));
  p.connection = ConnectionOptions::fromJson(readObject(map, kConnection));
  p.telnet = TelnetOptions::fromJson(readObject(map, kTelnet));
  p.send = SendOptions::fromJson(readObject(map, kSend));
  p.ready = ReadyOptions::fromJson(readObject(map, kReady));
  p.reauth = ReauthOptions::fromJson(readObject(map, kReauth));
  p.response = ResponseOptions::fromJson(readObject(map, kResponse));
  return p;
}

Json TcpTransportProfile::toJson() const {
  Json out = Json::object();
  out[kVersion] = version;
  if (preset) out[kPreset] = tcpPresetName(*preset).toStdString();
  out[kConnection] = connection.toJson();
  out[kTelnet] = telnet.toJson();
  out[kSend] = send.toJson();
  out[kReady] = ready.toJson();
  out[kReauth] = reauth.toJson();
  out[kResponse] = response.toJson();
  return out;
}

TcpTransportProfile TcpTransportProfile::merge(const TcpTransportProfile& o) const {
  TcpTransportProfile p;
  p.version = o.version;
  p.connection = connection.merge(o.connection);
  p.telnet = telnet.merge(o.telnet);
  p.send = send.merge(o.send);
  p.ready = ready.merge(o.ready);
  p.reauth = reauth.merge(o.reauth);
  p.response = response.merge(o.response);
  p.preset = overlayOr(o.preset, preset);
  return p;
}

TcpTransportProfile TcpTransportProfile::forPreset(TcpPreset preset) {
  TcpTransportProfile p;
  p.preset = preset;
  switch (preset) {
    case TcpPreset::telnetCli:
      p.connection.strategy = ConnectionStrategy::telnetPersistent;
      p.ready.timeoutMs = 10000;
      break;
    case TcpPreset::rawTcpText:
      p.connection.strategy = ConnectionStrategy::tcpPersistent;
      p.send.appendCrlfAuto = false;
      break;
    case TcpPreset::rawTcpLine:
      p.connection.strategy = ConnectionStrategy::tcpPersistent;
      p.send.appendCrlfAuto = true;
      break;
    case TcpPreset::binaryHex:
      p.connection.strategy = ConnectionStrategy::tcpOneshot;
      p.send.appendCrlfAuto = false;
      break;
    case TcpPreset::custom: break;
  }
  return p;
}

namespace {
// The profile text of a command is read on every send (and again for the
// pause after it); the reading of one text is kept, since it only depends on
// the text.
struct ParsedProfileText {
  std::optional<TcpTransportProfile> profile;  // none: the text is not an object
  std::optional<QString> error;
};

const ParsedProfileText& parsedProfileText(const QString& text) {
  static std::unordered_map<QString, ParsedProfileText> cache;
  // The text asked for last: a command sent again and again (and looked up
  // several times per send) is found by one comparison instead of a hash of
  // its whole text.
  static QString lastText;
  static const ParsedProfileText* last = nullptr;
  constexpr std::size_t kMaxCachedProfiles = 512;
  if (last && text == lastText) return *last;
  if (auto it = cache.find(text); it != cache.end()) {
    lastText = text;
    last = &it->second;
    return it->second;
  }
  if (cache.size() >= kMaxCachedProfiles) {
    cache.clear();
    last = nullptr;
  }
  ParsedProfileText parsed;
  try {
    const Json decoded = jsonDecode(text);
    if (decoded.is_object()) parsed.profile = TcpTransportProfile::fromJson(decoded);
  } catch (const std::exception& e) {
    parsed.error = QString::fromUtf8(e.what());
  }
  const ParsedProfileText& stored = cache.emplace(text, std::move(parsed)).first->second;
  lastText = text;
  last = &stored;
  return stored;
}
}  // namespace

TcpTransportProfile TcpTransportProfile::fromCommand(const LayoutCommand& command, std::optional<qint64> defaultPort) {
  const TcpPreset start = layoutCommandTcpPreset(command).value_or(inferTcpPreset(command, defaultPort));
  TcpTransportProfile p = forPreset(start).merge(profileFromFlatCommand(command, defaultPort));

  if (const auto text = layoutCommandTcpTransportProfileJson(command); text && !text->trimmed().isEmpty()) {
    const ParsedProfileText& parsed = parsedProfileText(*text);
    if (parsed.error) debugLog(QLatin1String(kLogInvalidJson) + *parsed.error);
    else if (parsed.profile) p = p.merge(*parsed.profile);
  }
  if (const auto encoding = layoutCommandTcpEncoding(command); encoding && *encoding != p.send.encoding) {
    p.send.encoding = *encoding;
  }
  if (!p.preset) p.preset = start;
  return p;
}

ConnectionStrategy TcpTransportProfile::effectiveStrategy(std::optional<qint64> defaultPort) const {
  if (connection.strategy) return *connection.strategy;
  return strategyByPort(defaultPort.value_or(kTelnetPort));
}

bool TcpTransportProfile::shouldAppendCrlf(const LayoutCommand& command, std::optional<qint64> defaultPort) const {
  if (send.appendCrlfAuto) return *send.appendCrlfAuto;
  return command.payloadFormat == PayloadFormat::string && isTelnetStrategy(effectiveStrategy(defaultPort));
}

QByteArray TcpTransportProfile::preparePayload(const LayoutCommand& command, std::optional<qint64> defaultPort) const {
  QByteArray bytes;
  if (command.payloadFormat == PayloadFormat::string) {
    const QString text = command.payloadString ? *command.payloadString : LayoutCommand::hexToString(command.payload);
    bytes = encodePayload(text, send.encoding);
  } else {
    const std::vector<quint8> raw = LayoutCommand::hexStringToBytes(command.payload);
    bytes = QByteArray(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size()));
  }
  return shouldAppendCrlf(command, defaultPort) ? maybeAppendCrlf(bytes) : bytes;
}

std::chrono::milliseconds TcpTransportProfile::replyTimeout(const LayoutCommand& command) const {
  const qint64 ms = ready.timeoutMs.value_or(command.requestTimeout);
  return std::chrono::milliseconds(std::clamp<qint64>(ms, 500, 10000));
}

// ---- command keys ----

std::optional<TcpPreset> layoutCommandTcpPreset(const LayoutCommand& command) {
  if (command.tcpPreset && !command.tcpPreset->isEmpty()) return tcpPresetFromText(command.tcpPreset);
  return tcpPresetFromText(parameterText(command, kParamTcpPreset));
}

std::optional<TcpPayloadEncoding> layoutCommandTcpEncoding(const LayoutCommand& command) {
  if (command.tcpEncoding) return tcpPayloadEncodingFromText(command.tcpEncoding);
  return tcpPayloadEncodingFromText(parameterText(command, kParamTcpEncoding));
}

std::optional<QString> layoutCommandTcpTransportProfileJson(const LayoutCommand& command) {
  if (command.tcpTransportProfile && !command.tcpTransportProfile->isEmpty()) return command.tcpTransportProfile;
  if (!command.parameters || !command.parameters->is_object()) return std::nullopt;
  const Json* v = member(*command.parameters, kParamTcpTransportProfile);
  if (!v) return std::nullopt;
  if (v->is_string()) return jsonString(*v);
  if (v->is_object()) return jsonEncode(*v);
  return std::nullopt;
}

TcpPreset inferTcpPreset(const LayoutCommand& command, std::optional<qint64> defaultPort) {
  if (const auto explicitPreset = layoutCommandTcpPreset(command)) return *explicitPreset;
  if (command.payloadFormat == PayloadFormat::hex) return TcpPreset::binaryHex;
  const qint64 port = portOr23(command, defaultPort);
  const ConnectionStrategy strategy = command.connectionStrategy.value_or(strategyByPort(port));
  if (port == kTelnetPort && isTelnetStrategy(strategy)) return TcpPreset::telnetCli;
  if (strategy == ConnectionStrategy::tcpOneshot) return TcpPreset::binaryHex;
  if (command.appendCrlf) return *command.appendCrlf ? TcpPreset::rawTcpLine : TcpPreset::rawTcpText;
  return isTelnetStrategy(strategy) ? TcpPreset::telnetCli : TcpPreset::rawTcpText;
}

// ---- payload ----

QByteArray encodePayload(const QString& text, TcpPayloadEncoding encoding) {
  switch (encoding) {
    case TcpPayloadEncoding::utf8: return text.toUtf8();
    case TcpPayloadEncoding::latin1: {
      QByteArray out;
      out.reserve(text.size());
      for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit > 0xFF) {
          throw CommandArgumentError(QStringLiteral("Contains invalid characters for latin1 at index ") +
                                     QString::number(i));
        }
        out.append(static_cast<char>(unit));
      }
      return out;
    }
    case TcpPayloadEncoding::ascii: {
      QByteArray out;
      out.reserve(text.size());
      for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit <= 127) {
          out.append(static_cast<char>(unit));
        } else {
          debugLog(QLatin1String(kLogAsciiStripped) + QString::number(unit));
        }
      }
      return out;
    }
  }
  return text.toUtf8();
}

QByteArray maybeAppendCrlf(const QByteArray& bytes) {
  if (bytes.isEmpty()) return bytes;
  if (bytes.endsWith("\r\n")) return bytes;
  if (bytes.endsWith('\n')) return bytes.left(bytes.size() - 1) + "\r\n";
  return bytes + "\r\n";
}

LayoutCommandPtr applyPresetToCommand(const LayoutCommand& command, TcpPreset preset) {
  const TcpTransportProfile p = TcpTransportProfile::forPreset(preset);
  auto out = std::make_shared<LayoutCommand>(command);
  if (p.connection.strategy) out->connectionStrategy = p.connection.strategy;
  if (p.send.appendCrlfAuto) out->appendCrlf = p.send.appendCrlfAuto;
  if (preset == TcpPreset::telnetCli && !out->port) out->port = kTelnetPort;
  return out;
}

LayoutCommandPtr applyTcpPresetToCommand(const LayoutCommand& command, TcpPreset preset) {
  auto out = applyPresetToCommand(command, preset);
  out->tcpPreset = tcpPresetName(preset);
  return out;
}

QString summaryChipText(const TcpTransportProfile& profile) {
  QStringList items;
  switch (profile.preset.value_or(TcpPreset::custom)) {
    case TcpPreset::telnetCli: items << QStringLiteral("Telnet CLI"); break;
    case TcpPreset::rawTcpText: items << QStringLiteral("Raw TCP text"); break;
    case TcpPreset::rawTcpLine: items << QStringLiteral("Raw TCP line"); break;
    case TcpPreset::binaryHex: items << QStringLiteral("Binary hex"); break;
    case TcpPreset::custom: items << QStringLiteral("Custom"); break;
  }
  if (!profile.connection.strategy) {
    items << QStringLiteral("default");
  } else {
    switch (*profile.connection.strategy) {
      case ConnectionStrategy::tcpOneshot: items << QStringLiteral("oneshot"); break;
      case ConnectionStrategy::tcpPersistent: items << QStringLiteral("persistent"); break;
      case ConnectionStrategy::telnetOneshot: items << QStringLiteral("oneshot telnet"); break;
      case ConnectionStrategy::telnetPersistent: items << QStringLiteral("persistent telnet"); break;
      default: items << connectionStrategyName(*profile.connection.strategy); break;
    }
  }
  if (!profile.send.appendCrlfAuto) {
    items << QStringLiteral("CRLF auto");
  } else {
    items << (*profile.send.appendCrlfAuto ? QStringLiteral("CRLF on") : QStringLiteral("CRLF off"));
  }
  items << tcpPayloadEncodingName(profile.send.encoding);
  if (profile.ready.pattern && !profile.ready.pattern->trimmed().isEmpty()) {
    items << (profile.ready.require ? QStringLiteral("prompt: required") : QStringLiteral("prompt: optional"));
  }
  return items.join(QString::fromUtf8(kChipSeparator));
}

}  // namespace brelo::kx7
