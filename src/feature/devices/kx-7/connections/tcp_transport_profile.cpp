#include "feature/devices/kx-7/connections/tcp_transport_profile.h"

#include "common/json.h"

namespace brelo::kx7 {

// Interface stubs; the behaviour follows.
QString tcpPresetName(TcpPreset) { return {}; }
std::optional<TcpPreset> tcpPresetFromText(const std::optional<QString>&) { return std::nullopt; }
QString tcpPayloadEncodingName(TcpPayloadEncoding) { return {}; }
std::optional<TcpPayloadEncoding> tcpPayloadEncodingFromText(const std::optional<QString>&) { return std::nullopt; }
QString telnetHandshakePolicyName(TelnetHandshakePolicy) { return {}; }

ConnectionOptions ConnectionOptions::fromJson(const Json&) { return {}; }
Json ConnectionOptions::toJson() const { return Json::object(); }
ConnectionOptions ConnectionOptions::merge(const ConnectionOptions& o) const { return o; }
TelnetOptions TelnetOptions::fromJson(const Json&) { return {}; }
Json TelnetOptions::toJson() const { return Json::object(); }
TelnetOptions TelnetOptions::merge(const TelnetOptions& o) const { return o; }
SendOptions SendOptions::fromJson(const Json&) { return {}; }
Json SendOptions::toJson() const { return Json::object(); }
SendOptions SendOptions::merge(const SendOptions& o) const { return o; }
ReadyOptions ReadyOptions::fromJson(const Json&) { return {}; }
Json ReadyOptions::toJson() const { return Json::object(); }
ReadyOptions ReadyOptions::merge(const ReadyOptions& o) const { return o; }
QString ReadyOptions::matchText(const QString& text) const { return text; }
ReauthOptions ReauthOptions::fromJson(const Json&) { return {}; }
Json ReauthOptions::toJson() const { return Json::object(); }
ReauthOptions ReauthOptions::merge(const ReauthOptions& o) const { return o; }
ResponseOptions ResponseOptions::fromJson(const Json&) { return {}; }
Json ResponseOptions::toJson() const { return Json::object(); }
ResponseOptions ResponseOptions::merge(const ResponseOptions& o) const { return o; }

QString TcpSendResult::buildSuccessMessage() const { return transportLabel; }

TcpTransportProfile TcpTransportProfile::fromCommand(const LayoutCommand&, std::optional<qint64>) { return {}; }
TcpTransportProfile TcpTransportProfile::fromJson(const Json&) { return {}; }
Json TcpTransportProfile::toJson() const { return Json::object(); }
TcpTransportProfile TcpTransportProfile::merge(const TcpTransportProfile& o) const { return o; }
TcpTransportProfile TcpTransportProfile::forPreset(TcpPreset) { return {}; }
ConnectionStrategy TcpTransportProfile::effectiveStrategy(std::optional<qint64>) const {
  return ConnectionStrategy::tcpPersistent;
}
QByteArray TcpTransportProfile::preparePayload(const LayoutCommand&, std::optional<qint64>) const { return {}; }
bool TcpTransportProfile::shouldAppendCrlf(const LayoutCommand&, std::optional<qint64>) const { return false; }
std::chrono::milliseconds TcpTransportProfile::replyTimeout(const LayoutCommand&) const {
  return std::chrono::milliseconds(5000);
}
QCoro::Task<TcpSendResult> TcpTransportProfile::execute(QString, int, const LayoutCommand&) const {
  return []() -> QCoro::Task<TcpSendResult> { co_return TcpSendResult{}; }();
}

std::optional<TcpPreset> layoutCommandTcpPreset(const LayoutCommand&) { return std::nullopt; }
std::optional<TcpPayloadEncoding> layoutCommandTcpEncoding(const LayoutCommand&) { return std::nullopt; }
std::optional<QString> layoutCommandTcpTransportProfileJson(const LayoutCommand&) { return std::nullopt; }
TcpPreset inferTcpPreset(const LayoutCommand&, std::optional<qint64>) { return TcpPreset::custom; }
QByteArray encodePayload(const QString& text, TcpPayloadEncoding) { return text.toUtf8(); }
QByteArray maybeAppendCrlf(const QByteArray& bytes) { return bytes; }
LayoutCommandPtr applyPresetToCommand(const LayoutCommand& c, TcpPreset) { return std::make_shared<LayoutCommand>(c); }
LayoutCommandPtr applyTcpPresetToCommand(const LayoutCommand& c, TcpPreset) {
  return std::make_shared<LayoutCommand>(c);
}
QString summaryChipText(const TcpTransportProfile&) { return {}; }
std::optional<QString> applyTcpCapture(const QString&, const std::optional<QString>&) { return std::nullopt; }

namespace {
TcpSendPathTimings& tcpSendPathTimingsStore() {
  static TcpSendPathTimings timings;
  return timings;
}
}  // namespace
void setTcpSendPathTimings(const TcpSendPathTimings& timings) { tcpSendPathTimingsStore() = timings; }
const TcpSendPathTimings& tcpSendPathTimings() { return tcpSendPathTimingsStore(); }

}  // namespace brelo::kx7
