// The ways to make a LayoutCommand other than reading it: the factories of
// the command editor and of the device library, copies, and override maps.
#include <cctype>

#include "common/json.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/command_keys.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

using namespace CommandKeys;

namespace {

// Optional sign and decimal digits, or a 0x hexadecimal literal.
std::optional<qint64> overrideParseInt(const QString& text) {
  QString t = text;
  bool negative = false;
  if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
    negative = t.startsWith(QLatin1Char('-'));
    t = t.mid(1);
  }
  int base = 10;
  if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
    base = 16;
    t = t.mid(2);
  }
  if (t.isEmpty()) return std::nullopt;
  for (const QChar c : t) {
    const bool ok = base == 10 ? c.isDigit() && c.unicode() < 128 : (c.unicode() < 128 && std::isxdigit(c.unicode()));
    if (!ok) return std::nullopt;
  }
  bool ok = false;
  const qint64 v = t.toLongLong(&ok, base);
  if (!ok) return std::nullopt;
  return negative ? -v : v;
}

std::optional<QString> overrideText(const Json& v) {
  if (v.is_null()) return std::nullopt;
  return recjson::textForm(v);
}

std::optional<qint64> overrideInt(const Json& v) {
  if (v.is_null()) return std::nullopt;
  if (recjson::isInt(v)) return recjson::asInt64(v, "overrides", "");
  if (v.is_number()) return recjson::numberToInt64(v);
  return overrideParseInt(recjson::textForm(v));
}

bool overrideBool(const Json& v) { return v.is_boolean() && v.get<bool>(); }

Json overrideTextMap(const Json& map) {
  Json out = Json::object();
  for (const auto& [k, v] : map.items()) out[k] = recjson::textForm(v).toStdString();
  return out;
}

bool overrideScalarEqual(const Json& a, const Json& b) {
  if (a.is_structured() || b.is_structured()) return false;  // nested maps and lists: identity only
  return a == b;
}

}  // namespace

LayoutCommandPtr LayoutCommand::custom(const CustomArgs& a) {
  auto c = std::make_shared<LayoutCommand>();
  std::optional<QString> text;
  if (a.payloadFormat == PayloadFormat::string) {
    text = parseEscapeSequences(a.payload);
  } else {
    c->payload = a.payload;
    c->payload.remove(QLatin1Char(' '));
    c->payload = c->payload.toUpper();
    try {
      text = hexToString(c->payload);
    } catch (const LayoutFormatError&) {
      text.reset();
    }
  }
  c->payloadString = a.payloadString ? a.payloadString : text;
  // The hex form of a string command is always the bytes of its text, so
  // the queue, the editor and the stored document agree on what is sent.
  if (a.payloadFormat == PayloadFormat::string) c->payload = stringToHex(c->payloadString.value_or(QString()));
  c->id = a.id;
  c->name = a.name;
  c->type = CommandType::custom;
  c->protocol = a.protocol;
  c->payloadFormat = a.payloadFormat;
  c->target = a.target;
  c->port = a.port;
  c->parameters = a.parameters;
  c->httpMethod = a.httpMethod;
  c->httpHeaders = a.httpHeaders;
  c->httpCookies = a.httpCookies;
  c->httpAdvancedRequest = a.httpAdvancedRequest;
  c->connectionStrategy = a.connectionStrategy;
  c->reauthCommandId = a.reauthCommandId;
  c->reauthTriggerPattern = a.reauthTriggerPattern;
  c->telnetReadyPattern = a.telnetReadyPattern;
  c->appendCrlf = a.appendCrlf;
  c->udpFrame = a.udpFrame;
  c->telnetRequireReady = a.telnetRequireReady;
  c->followRedirects = a.followRedirects;
  c->maxRedirects = a.maxRedirects;
  c->responseType = a.responseType;
  c->requestTimeout = a.requestTimeout;
  c->tcpPreset = a.tcpPreset;
  c->tcpTransportProfile = a.tcpTransportProfile;
  c->tcpEncoding = a.tcpEncoding;
  return c;
}

LayoutCommandPtr LayoutCommand::device(const QString& commandText, const QString& id, const QString& name,
                                       JsonPtr parameters) {
  auto c = std::make_shared<LayoutCommand>();
  c->id = id;
  c->name = name;
  c->type = CommandType::device;
  c->protocol = Protocol::tcp;
  c->payload = commandText;
  c->payloadFormat = PayloadFormat::string;
  c->parameters = std::move(parameters);
  return c;
}

LayoutCommandPtr LayoutCommand::copyWith(const Changes& ch) const {
  auto c = std::make_shared<LayoutCommand>(*this);
  if (ch.id) c->id = *ch.id;
  if (ch.name) c->name = *ch.name;
  if (ch.type) c->type = *ch.type;
  if (ch.target) c->target = ch.target;
  if (ch.port) c->port = ch.port;
  if (ch.payload) c->payload = *ch.payload;
  if (ch.payloadString) c->payloadString = ch.payloadString;
  if (ch.parameters) c->parameters = ch.parameters;
  if (ch.httpMethod) c->httpMethod = ch.httpMethod;
  if (ch.httpHeaders) c->httpHeaders = ch.httpHeaders;
  if (ch.httpCookies) c->httpCookies = ch.httpCookies;
  if (ch.httpAdvancedRequest) c->httpAdvancedRequest = ch.httpAdvancedRequest;
  if (ch.connectionStrategy) c->connectionStrategy = ch.connectionStrategy;
  if (ch.reauthCommandId) c->reauthCommandId = ch.reauthCommandId;
  if (ch.reauthTriggerPattern) c->reauthTriggerPattern = ch.reauthTriggerPattern;
  if (ch.telnetReadyPattern) c->telnetReadyPattern = ch.telnetReadyPattern;
  if (ch.appendCrlf) c->appendCrlf = ch.appendCrlf;
  if (ch.udpFrame) c->udpFrame = ch.udpFrame;
  if (ch.telnetRequireReady) c->telnetRequireReady = *ch.telnetRequireReady;
  if (ch.followRedirects) c->followRedirects = *ch.followRedirects;
  if (ch.maxRedirects) c->maxRedirects = *ch.maxRedirects;
  if (ch.responseType) c->responseType = *ch.responseType;
  if (ch.requestTimeout) c->requestTimeout = *ch.requestTimeout;
  if (ch.folderId) c->folderId = ch.folderId;
  if (ch.tcpPreset) c->tcpPreset = ch.tcpPreset;
  if (ch.tcpTransportProfile) c->tcpTransportProfile = ch.tcpTransportProfile;
  if (ch.tcpEncoding) c->tcpEncoding = ch.tcpEncoding;
  return c;
}

LayoutCommandPtr LayoutCommand::applyOverrides(const LayoutCommandPtr& base, const JsonPtr& overrides) {
  if (!overrides) return base;
  return applyOverrides(base, *overrides);
}

LayoutCommandPtr LayoutCommand::applyOverrides(const LayoutCommandPtr& base, const Json& o) {
  if (!o.is_object() || o.empty()) return base;
  Changes ch;
  auto text = [&](const char* key, std::optional<QString>& slot) {
    if (const auto it = o.find(key); it != o.end()) slot = overrideText(*it);
  };
  auto integer = [&](const char* key, std::optional<qint64>& slot) {
    if (const auto it = o.find(key); it != o.end()) slot = overrideInt(*it);
  };
  auto boolean = [&](const char* key, std::optional<bool>& slot) {
    if (const auto it = o.find(key); it != o.end()) slot = overrideBool(*it);
  };
  text(kTarget, ch.target);
  integer(kPort, ch.port);
  text(kPayload, ch.payload);
  text(kPayloadString, ch.payloadString);
  text(kHttpCookies, ch.httpCookies);
  text(kHttpAdvancedRequest, ch.httpAdvancedRequest);
  text(kReauthCommandId, ch.reauthCommandId);
  text(kReauthTriggerPattern, ch.reauthTriggerPattern);
  text(kTelnetReadyPattern, ch.telnetReadyPattern);
  boolean(kAppendCrlf, ch.appendCrlf);
  text(kUdpFrame, ch.udpFrame);
  boolean(kTelnetRequireReady, ch.telnetRequireReady);
  boolean(kFollowRedirects, ch.followRedirects);
  integer(kMaxRedirects, ch.maxRedirects);
  text(kResponseType, ch.responseType);
  integer(kRequestTimeout, ch.requestTimeout);
  text(kTcpPreset, ch.tcpPreset);
  text(kTcpTransportProfile, ch.tcpTransportProfile);
  text(kTcpEncoding, ch.tcpEncoding);
  if (const auto it = o.find(kHttpMethod); it != o.end() && it->is_string()) {
    ch.httpMethod = httpMethodFromText(jsonString(*it));
  }
  if (const auto it = o.find(kConnectionStrategy); it != o.end() && it->is_string()) {
    ch.connectionStrategy = connectionStrategyFromText(jsonString(*it), false);
  }
  if (const auto it = o.find(kHttpHeaders); it != o.end() && it->is_object()) {
    ch.httpHeaders = makeJsonPtr(overrideTextMap(*it));
  }
  LayoutCommandPtr result = base->copyWith(ch);
  if (const auto it = o.find(kParameters); it != o.end()) {
    if (it->is_null()) {
      result->parameters = nullptr;
    } else if (it->is_object()) {
      result->parameters = makeJsonPtr(*it);
    }
  }
  return result;
}

bool LayoutCommand::parametersMapsEqual(const JsonPtr& a, const JsonPtr& b) {
  if (a.get() == b.get()) return true;
  if (!a || !b) return false;
  if (!a->is_object() || !b->is_object()) return *a == *b;
  if (a->size() != b->size()) return false;
  for (const auto& [k, v] : a->items()) {
    const auto it = b->find(k);
    const Json other = it == b->end() ? Json(nullptr) : *it;
    if (!overrideScalarEqual(v, other)) return false;
  }
  return true;
}

Json LayoutCommand::overridesFromBase(const LayoutCommand& base, const LayoutCommand& edited) {
  using namespace recjson;
  Json out = Json::object();
  auto text = [&](const char* key, const std::optional<QString>& b, const std::optional<QString>& e) {
    if (b != e) put(out, key, textOrNull(e));
  };
  auto integer = [&](const char* key, const std::optional<qint64>& b, const std::optional<qint64>& e) {
    if (b != e) put(out, key, intOrNull(e));
  };
  auto boolean = [&](const char* key, const std::optional<bool>& b, const std::optional<bool>& e) {
    if (b != e) put(out, key, boolOrNull(e));
  };
  text(kTarget, base.target, edited.target);
  integer(kPort, base.port, edited.port);
  text(kPayload, base.payload, edited.payload);
  text(kPayloadString, base.payloadString, edited.payloadString);
  if (base.httpMethod != edited.httpMethod) {
    put(out, kHttpMethod, edited.httpMethod ? Json(httpMethodName(*edited.httpMethod).toStdString()) : Json(nullptr));
  }
  if (base.httpHeaders.get() != edited.httpHeaders.get()) put(out, kHttpHeaders, ptrOrNull(edited.httpHeaders));
  text(kHttpCookies, base.httpCookies, edited.httpCookies);
  text(kHttpAdvancedRequest, base.httpAdvancedRequest, edited.httpAdvancedRequest);
  text(kReauthCommandId, base.reauthCommandId, edited.reauthCommandId);
  text(kReauthTriggerPattern, base.reauthTriggerPattern, edited.reauthTriggerPattern);
  text(kTelnetReadyPattern, base.telnetReadyPattern, edited.telnetReadyPattern);
  boolean(kAppendCrlf, base.appendCrlf, edited.appendCrlf);
  text(kUdpFrame, base.udpFrame, edited.udpFrame);
  boolean(kTelnetRequireReady, base.telnetRequireReady, edited.telnetRequireReady);
  boolean(kFollowRedirects, base.followRedirects, edited.followRedirects);
  integer(kMaxRedirects, base.maxRedirects, edited.maxRedirects);
  text(kResponseType, base.responseType, edited.responseType);
  integer(kRequestTimeout, base.requestTimeout, edited.requestTimeout);
  if (base.connectionStrategy != edited.connectionStrategy) {
    put(out, kConnectionStrategy,
        edited.connectionStrategy ? Json(connectionStrategyName(*edited.connectionStrategy).toStdString())
                                  : Json(nullptr));
  }
  text(kTcpPreset, base.tcpPreset, edited.tcpPreset);
  text(kTcpTransportProfile, base.tcpTransportProfile, edited.tcpTransportProfile);
  text(kTcpEncoding, base.tcpEncoding, edited.tcpEncoding);
  if (!parametersMapsEqual(edited.parameters, base.parameters)) put(out, kParameters, ptrOrNull(edited.parameters));
  return out;
}

}  // namespace brelo::kx7
