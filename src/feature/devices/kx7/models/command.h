#pragma once
// One user-defined or device-library command of a control-panel layout: what
// to send, how and where, with the options of each transport. Commands are
// shared records (two commands are the same only when they are one object);
// changes other than the few in-place ones make a new command.
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

enum class CommandType { device, custom };
enum class Protocol { tcp, http, udp, remote };
enum class PayloadFormat { string, hex };
enum class HttpMethod { get, post, put, patch, delete_, head, options };
enum class ConnectionStrategy { tcpOneshot, tcpPersistent, telnetOneshot, telnetPersistent, httpOneshot, httpManaged };

QString commandTypeName(CommandType v);
QString protocolName(Protocol v);
QString payloadFormatName(PayloadFormat v);
QString httpMethodName(HttpMethod v);
QString connectionStrategyName(ConnectionStrategy v);

// Exact match of the four names; anything else gives tcp.
Protocol protocolFromText(const QString& text);
// Lower-cased match (button groups): "http", "udp", "remote", else tcp.
Protocol protocolFromTextIgnoringCase(const QString& text);
// Any letter case; no match gives none.
std::optional<HttpMethod> httpMethodFromText(const QString& text);
// Any letter case; `acceptLegacy` adds the three older names that mean httpManaged.
std::optional<ConnectionStrategy> connectionStrategyFromText(const QString& text, bool acceptLegacy = true);

class LayoutCommand;
using LayoutCommandPtr = std::shared_ptr<LayoutCommand>;

class LayoutCommand {
 public:
  QString id;
  QString name;
  CommandType type = CommandType::custom;
  Protocol protocol = Protocol::tcp;
  std::optional<QString> target;
  std::optional<qint64> port;
  QString payload;
  std::optional<QString> payloadString;
  PayloadFormat payloadFormat = PayloadFormat::string;
  JsonPtr parameters;   // object, or none
  std::optional<HttpMethod> httpMethod;
  JsonPtr httpHeaders;  // object of texts, or none
  std::optional<QString> httpCookies;
  std::optional<QString> httpAdvancedRequest;
  std::optional<ConnectionStrategy> connectionStrategy;
  std::optional<QString> reauthCommandId;
  std::optional<QString> reauthTriggerPattern;
  std::optional<QString> telnetReadyPattern;
  std::optional<bool> appendCrlf;
  std::optional<QString> udpFrame;
  bool telnetRequireReady = false;
  bool followRedirects = true;
  qint64 maxRedirects = 5;
  QString responseType = QStringLiteral("json");
  qint64 requestTimeout = 5000;
  std::optional<QString> folderId;
  std::optional<QString> tcpPreset;
  std::optional<QString> tcpTransportProfile;
  std::optional<QString> tcpEncoding;
  std::optional<QString> layoutKitId;
  std::optional<QString> layoutKitTemplateId;
  std::optional<QString> layoutKitFingerprint;

  // Strict reader; raises LayoutFormatError on a value of the wrong kind.
  static LayoutCommandPtr fromJson(const Json& map);
  Json toJson() const;

  bool hasExecutionTarget(const QString& fallbackAddress) const;

  // Payload conversions shared by the reader, the factories, the command
  // editor and the queue. hexStringToBytes and hexToString raise
  // LayoutFormatError on a pair that is not hexadecimal.
  static std::vector<quint8> hexStringToBytes(const QString& text);
  static QString hexToString(const QString& text);
  static QString stringToHex(const QString& text);
  static QString parseEscapeSequences(const QString& text);
  static QString toDisplayString(const QString& text);

  // Inputs of the user-command factory.
  struct CustomArgs {
    QString id{};
    QString name{};
    Protocol protocol = Protocol::tcp;
    QString payload{};
    PayloadFormat payloadFormat = PayloadFormat::string;
    std::optional<QString> target{};
    std::optional<qint64> port{};
    std::optional<QString> payloadString{};
    JsonPtr parameters{};
    std::optional<HttpMethod> httpMethod{};
    JsonPtr httpHeaders{};
    std::optional<QString> httpCookies{};
    std::optional<QString> httpAdvancedRequest{};
    std::optional<ConnectionStrategy> connectionStrategy{};
    std::optional<QString> reauthCommandId{};
    std::optional<QString> reauthTriggerPattern{};
    std::optional<QString> telnetReadyPattern{};
    std::optional<bool> appendCrlf{};
    std::optional<QString> udpFrame{};
    bool telnetRequireReady = false;
    bool followRedirects = true;
    qint64 maxRedirects = 5;
    QString responseType = QStringLiteral("json");
    qint64 requestTimeout = 5000;
    std::optional<QString> tcpPreset{};
    std::optional<QString> tcpTransportProfile{};
    std::optional<QString> tcpEncoding{};
  };
  static LayoutCommandPtr custom(const CustomArgs& args);
  static LayoutCommandPtr device(const QString& commandText, const QString& id, const QString& name,
                                 JsonPtr parameters = nullptr);

  // Replacements of copyWith: a field left unset (none, nullptr) keeps the
  // current value, so copyWith never clears a field.
  struct Changes {
    std::optional<QString> id{};
    std::optional<QString> name{};
    std::optional<CommandType> type{};
    std::optional<QString> target{};
    std::optional<qint64> port{};
    std::optional<QString> payload{};
    std::optional<QString> payloadString{};
    JsonPtr parameters{};
    std::optional<HttpMethod> httpMethod{};
    JsonPtr httpHeaders{};
    std::optional<QString> httpCookies{};
    std::optional<QString> httpAdvancedRequest{};
    std::optional<ConnectionStrategy> connectionStrategy{};
    std::optional<QString> reauthCommandId{};
    std::optional<QString> reauthTriggerPattern{};
    std::optional<QString> telnetReadyPattern{};
    std::optional<bool> appendCrlf{};
    std::optional<QString> udpFrame{};
    std::optional<bool> telnetRequireReady{};
    std::optional<bool> followRedirects{};
    std::optional<qint64> maxRedirects{};
    std::optional<QString> responseType{};
    std::optional<qint64> requestTimeout{};
    std::optional<QString> folderId{};
    std::optional<QString> tcpPreset{};
    std::optional<QString> tcpTransportProfile{};
    std::optional<QString> tcpEncoding{};
  };
  // Shallow: maps not replaced are shared with this command.
  LayoutCommandPtr copyWith(const Changes& changes) const;

  // A per-use variant of `base` (a macro step's or an action item's override
  // map); an empty or missing map gives `base` itself.
  static LayoutCommandPtr applyOverrides(const LayoutCommandPtr& base, const JsonPtr& overrides);
  static LayoutCommandPtr applyOverrides(const LayoutCommandPtr& base, const Json& overrides);
  // The override map that turns `base` into `edited` (a JSON object).
  static Json overridesFromBase(const LayoutCommand& base, const LayoutCommand& edited);

 private:
  static bool parametersMapsEqual(const JsonPtr& a, const JsonPtr& b);
};

}  // namespace brelo::kx7
