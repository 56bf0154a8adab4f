#include "feature/devices/kx7/commands/batch_command_patch.h"

#include <QUrl>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

namespace {

constexpr const char* kRemoteParameterKeys[] = {"remoteKey", "scope", "memberId", "hubId"};

bool bcpIsFullHttpUrl(const std::optional<QString>& text) {
  if (!text) return false;
  const QString t = text->trimmed();
  return t.startsWith(QLatin1String("http://")) || t.startsWith(QLatin1String("https://"));
}

std::optional<QUrl> bcpParseHttpUriLoose(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const QString withScheme = text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text;
  QUrl url(withScheme, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

int bcpDefaultPort(const QString& scheme) {
  if (scheme == QLatin1String("https")) return 443;
  if (scheme == QLatin1String("http")) return 80;
  return -1;
}

void bcpStripRemoteKeys(LayoutCommand& command) {
  if (!command.parameters) return;
  Json copy = command.parameters->is_object() ? *command.parameters : Json::object();
  for (const char* key : kRemoteParameterKeys) copy.erase(key);
  command.parameters = copy.empty() ? nullptr : makeJsonPtr(std::move(copy));
}

bool bcpAllDigits(QStringView text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c.unicode() < '0' || c.unicode() > '9') return false;
  return true;
}

}  // namespace

bool isBatchNoChangeText(const std::optional<QString>& text) {
  return !text || text->trimmed() == QLatin1String(batch_texts::kNoChange);
}

bool BatchCommandPatch::hasAnyChange() const {
  return changeName || changeProtocol || changeTarget || changePort || changeHttpMethod || changePayloadFormat ||
         changePayload || changeConnectionStrategy || changeTcpPreset || changeHttpHeaders || changeCookies ||
         changeAdvancedHttp || changeReauthCommand || changeReauthTrigger || changeTelnetReady || changeAppendCrlf ||
         changeUdpFrame || changeFollowRedirects || changeMaxRedirects || changeResponseType ||
         changeRequestTimeout || changeRemote;
}

QStringList BatchCommandPatch::summarizeLabels() const {
  QStringList out;
  if (changeName) out << QStringLiteral("Name");
  if (changeProtocol) out << QStringLiteral("Protocol");
  if (changeTarget) out << QStringLiteral("Target");
  if (changePort) out << (clearPort ? QStringLiteral("Port (clear)") : QStringLiteral("Port"));
  if (changeHttpMethod) out << QStringLiteral("HTTP method");
  if (changePayloadFormat) out << QStringLiteral("Payload format");
  if (changePayload) out << QStringLiteral("Payload");
  if (changeConnectionStrategy) out << QStringLiteral("Connection strategy");
  if (changeTcpPreset)
    out << QStringLiteral("TCP preset (") + tcpPresetName(tcpPreset.value_or(TcpPreset::custom)) + QLatin1Char(')');
  if (changeHttpHeaders) out << (clearHttpHeaders ? QStringLiteral("HTTP headers (clear)") : QStringLiteral("HTTP headers"));
  if (changeCookies) out << (clearCookies ? QStringLiteral("Cookies (clear)") : QStringLiteral("Cookies"));
  if (changeAdvancedHttp)
    out << (clearAdvancedHttp ? QStringLiteral("Advanced HTTP (clear)") : QStringLiteral("Advanced HTTP / simple HTTP mode"));
  if (changeReauthCommand)
    out << (clearReauthCommand ? QStringLiteral("Reauth command (clear)") : QStringLiteral("Reauth command"));
  if (changeReauthTrigger)
    out << (clearReauthTrigger ? QStringLiteral("Reauth trigger (clear)") : QStringLiteral("Reauth trigger pattern"));
  if (changeTelnetReady)
    out << (clearTelnetReady ? QStringLiteral("Expected indicator (clear)")
                             : QStringLiteral("Expected indicator / telnet ready"));
  if (changeAppendCrlf)
    out << QStringLiteral("Append CRLF (") + (appendCrlf.value_or(false) ? "on" : "off") + QLatin1Char(')');
  if (changeUdpFrame)
    out << QStringLiteral("UDP Frame (") + (udpFrame && !udpFrame->isEmpty() ? *udpFrame : QStringLiteral("None")) +
               QLatin1Char(')');
  if (changeFollowRedirects) out << QStringLiteral("Follow redirects");
  if (changeMaxRedirects) out << QStringLiteral("Max redirects");
  if (changeResponseType) out << QStringLiteral("Response type");
  if (changeRequestTimeout) out << QStringLiteral("Request timeout");
  if (changeRemote) out << QStringLiteral("Remote hub / key / scope");
  return out;
}

bool rawHttpInputSpecifiesPort(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  if (const qsizetype scheme = t.indexOf(QLatin1String("://")); scheme >= 0) t = t.mid(scheme + 3);
  if (const qsizetype slash = t.indexOf(QLatin1Char('/')); slash >= 0) t = t.left(slash);
  if (t.isEmpty()) return false;
  if (!t.startsWith(QLatin1Char('['))) {
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 && bcpAllDigits(QStringView(t).mid(colon + 1));
  }
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0 || close == t.size() - 1) return false;
  if (t[close + 1] != QLatin1Char(':')) return false;
  return bcpAllDigits(QStringView(t).mid(close + 2));
}

QString mergeHttpBatchTargetPreserveResourcePath(const std::optional<QString>& existingTarget,
                                                 const QString& typedTarget) {
  const QString t = typedTarget.trimmed();
  if (!bcpIsFullHttpUrl(existingTarget)) return t;
  const QUrl e(existingTarget->trimmed(), QUrl::StrictMode);
  if (!e.isValid() || e.host().isEmpty()) return t;
  const auto n = bcpParseHttpUriLoose(t);
  if (!n || n->host().isEmpty()) return t;
  if (n->hasQuery() || !(n->path().isEmpty() || n->path() == QLatin1String("/"))) return t;

  QUrl out = e;
  if (t.contains(QLatin1String("://"))) out.setScheme(n->scheme());
  if (!n->userInfo().isEmpty()) out.setUserInfo(n->userInfo());
  out.setHost(n->host());
  const QUrl& portSource = rawHttpInputSpecifiesPort(t) ? *n : e;
  int port = portSource.port(bcpDefaultPort(portSource.scheme()));
  if (port == bcpDefaultPort(out.scheme())) port = -1;
  out.setPort(port);
  return out.toString();
}

LayoutCommandPtr applyBatchPatch(const LayoutCommand& command, const BatchCommandPatch& p) {
  auto c = std::make_shared<LayoutCommand>(command);
  if (p.changeName) c->name = p.name;
  if (p.changeProtocol && p.protocol) {
    c->protocol = *p.protocol;
    if (c->protocol != Protocol::http) c->httpMethod.reset();
    else if (!c->httpMethod) c->httpMethod = HttpMethod::get;
    if (c->protocol != Protocol::remote) bcpStripRemoteKeys(*c);
  }
  if (p.changeHttpMethod && c->protocol == Protocol::http && p.httpMethod) c->httpMethod = p.httpMethod;
  if (p.changeTarget) {
    const QString t = p.target.value_or(QString()).trimmed();
    if (t.isEmpty()) c->target.reset();
    else if (c->protocol == Protocol::http) c->target = mergeHttpBatchTargetPreserveResourcePath(command.target, t);
    else c->target = t;
  }
  if (p.changePort) c->port = p.clearPort ? std::nullopt : p.port;
  if (p.changePayloadFormat && p.payloadFormat) c->payloadFormat = *p.payloadFormat;
  if (p.changeConnectionStrategy) c->connectionStrategy = p.connectionStrategy;
  if (p.changeTcpPreset && p.tcpPreset) {
    const LayoutCommandPtr preset = applyTcpPresetToCommand(*c, *p.tcpPreset);
    c->connectionStrategy = preset->connectionStrategy;
    c->appendCrlf = preset->appendCrlf;
    c->port = preset->port;
    c->tcpPreset = preset->tcpPreset;
  }
  if (p.changeHttpHeaders) c->httpHeaders = p.clearHttpHeaders ? nullptr : p.httpHeaders;
  if (p.changeCookies) c->httpCookies = p.clearCookies ? std::nullopt : p.httpCookies;
  if (p.changeAdvancedHttp) c->httpAdvancedRequest = p.clearAdvancedHttp ? std::nullopt : p.httpAdvancedRequest;
  if (p.changeReauthCommand) c->reauthCommandId = p.clearReauthCommand ? std::nullopt : p.reauthCommandId;
  if (p.changeReauthTrigger) c->reauthTriggerPattern = p.clearReauthTrigger ? std::nullopt : p.reauthTriggerPattern;
  if (p.changeTelnetReady) c->telnetReadyPattern = p.clearTelnetReady ? std::nullopt : p.telnetReadyPattern;
  if (p.changeAppendCrlf) c->appendCrlf = p.appendCrlf;
  if (p.changeUdpFrame) c->udpFrame = p.udpFrame;
  if (p.changeFollowRedirects) c->followRedirects = p.followRedirects;
  if (p.changeMaxRedirects) c->maxRedirects = p.maxRedirects;
  if (p.changeResponseType) c->responseType = p.responseType;
  if (p.changeRequestTimeout) c->requestTimeout = p.requestTimeout;
  if (p.changeRemote && p.remoteParameters && c->protocol == Protocol::remote) {
    Json params = c->parameters && c->parameters->is_object() ? *c->parameters : Json::object();
    for (const char* key : kRemoteParameterKeys) params.erase(key);
    if (p.remoteParameters->is_object())
      for (const auto& [k, v] : p.remoteParameters->items()) params[k] = v;
    c->parameters = makeJsonPtr(std::move(params));
  }
  if (p.changePayload) {
    if (p.advancedHttpMode) {
      c->payload = QString();
      c->payloadString = QString();
    } else {
      const PayloadFormat format = p.changePayloadFormat && p.payloadFormat ? *p.payloadFormat : c->payloadFormat;
      if (format == PayloadFormat::string) {
        c->payloadString = LayoutCommand::parseEscapeSequences(p.payload);
        c->payload = LayoutCommand::stringToHex(*c->payloadString);
      } else {
        QString hex = p.payload;
        hex.remove(QLatin1Char(' '));
        c->payload = hex.toUpper();
        try {
          c->payloadString = LayoutCommand::hexToString(c->payload);
        } catch (const LayoutFormatError&) {
          c->payloadString.reset();
        }
      }
    }
  }
  if (p.changeAdvancedHttp && p.advancedHttpMode && !p.clearAdvancedHttp) {
    c->payload = QString();
    c->payloadString = QString();
  }
  return c;
}

}  // namespace brelo::kx7
