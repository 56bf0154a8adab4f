#pragma once
// JSON keys of a layout command; the override maps of macro steps and
// action items use the same keys.
namespace brelo::kx7::CommandKeys {
inline constexpr const char* kId = "id";
inline constexpr const char* kName = "name";
inline constexpr const char* kType = "type";
inline constexpr const char* kProtocol = "protocol";
inline constexpr const char* kTarget = "target";
inline constexpr const char* kPort = "port";
inline constexpr const char* kPayload = "payload";
inline constexpr const char* kPayloadString = "payloadString";
inline constexpr const char* kPayloadFormat = "payloadFormat";
inline constexpr const char* kParameters = "parameters";
inline constexpr const char* kHttpMethod = "httpMethod";
inline constexpr const char* kHttpHeaders = "httpHeaders";
inline constexpr const char* kHttpCookies = "httpCookies";
inline constexpr const char* kHttpAdvancedRequest = "httpAdvancedRequest";
inline constexpr const char* kConnectionStrategy = "connectionStrategy";
inline constexpr const char* kReauthCommandId = "reauthCommandId";
inline constexpr const char* kReauthTriggerPattern = "reauthTriggerPattern";
inline constexpr const char* kTelnetReadyPattern = "telnetReadyPattern";
inline constexpr const char* kAppendCrlf = "appendCrlf";
inline constexpr const char* kUdpFrame = "udpFrame";
inline constexpr const char* kTelnetRequireReady = "telnetRequireReady";
inline constexpr const char* kFollowRedirects = "followRedirects";
inline constexpr const char* kMaxRedirects = "maxRedirects";
inline constexpr const char* kResponseType = "responseType";
inline constexpr const char* kRequestTimeout = "requestTimeout";
inline constexpr const char* kFolderId = "folderId";
inline constexpr const char* kTcpPreset = "tcpPreset";
inline constexpr const char* kTcpTransportProfile = "tcpTransportProfile";
inline constexpr const char* kTcpEncoding = "tcpEncoding";
inline constexpr const char* kLayoutKitId = "layoutKitId";
inline constexpr const char* kLayoutKitTemplateId = "layoutKitTemplateId";
inline constexpr const char* kLayoutKitFingerprint = "layoutKitFingerprint";
}  // namespace brelo::kx7::CommandKeys
