#include "feature/devices/kx799/device.h"

#include <stdexcept>
#include <vector>

#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/tcp.h"
#include "data/device_item.h"
#include "feature/devices/local_model/sx_matrix_names.h"
#include "services/shared_http_service.h"

namespace brelo::kx799 {

namespace kx799_detail {

constexpr const char* kTransportKey = "cliTransport";
constexpr const char* kHttpName = "http";
constexpr const char* kTcpName = "tcp";
constexpr const char* kTcpLabel = "TCP:5000";
constexpr const char* kHttpLabel = "HTTP";
constexpr const char* kFormType = "application/x-www-form-urlencoded";

Json repeated(int value, int count = kPortCount) { return Json(std::vector<int>(static_cast<size_t>(count), value)); }

Json counting() {
  Json out = Json::array();
  for (int i = 0; i < kPortCount; ++i) out.push_back(i);
  return out;
}

Json names(const char* prefix, int count) {
  Json out = Json::array();
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

}  // namespace kx799_detail

using namespace kx799_detail;

Json constructorSettings() {
  Json s = Json::object();
  for (const char* key : {"onoff_in", "onoff_out", "audio_hdmi_onoff", "audio_dec_onoff"}) s[key] = repeated(1);
  s["audio_arc_onoff"] = repeated(0);
  s["source_mx"] = counting();
  s["audio_hdmi_src"] = counting();
  s["audio_analog_src"] = counting();
  s[kTransportKey] = kHttpName;
  s["name"] = Json{{"edids", names("EDID", 24)},
                   {"currentEdid", names("EDID", kPortCount)},
                   {"inputs", names("Input", kPortCount)},
                   {"outputs", names("Output", kPortCount)},
                   {"presets", names("Preset", kPortCount)}};
  return s;
}

Device::Device() : SxCookieLoginDriver(QStringLiteral("799"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {
  inputCount = kPortCount;
  outputCount = kPortCount;
  // The preset dialogs and the name editor list this many presets.
  presetCount = kPresetCount;
  settings() = constructorSettings();
  ports() = Json{{"inputs", Json::object()}, {"outputs", Json::object()}};
  parsePorts(settings());
  parsePresets(settings());
}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["ports"] = lockableGroup("ports", {"portInfo", "Input/Output Setup", "videoRoute", "Video Routing", "audioRoute", "Audio Routing", "inputControl", "Input Enable / EDID", "cecControl", "CEC Control"});
  map["deviceProperties"] = lockableGroup("deviceProperties", {"manual", "Product Manual", "reboot", "Reboot", "networkMode", "Network Mode (HTTP / TCP)"});
  map["presets"] = lockableGroup("presets", {"modeNameSetup", "Preset Names", "saveMode", "Save Preset", "loadMode", "Load Preset", "clearMode", "Clear Preset"});
  return map;
}

QString cliTransportText(Kx799CliTransport transport) {
  return QStringLiteral("Kx799CliTransport.") + QLatin1String(transport == Kx799CliTransport::tcp ? "tcp" : "http");
}

Kx799CliTransport Device::cliTransport() const {
  const Json& s = settings();
  return s.is_object() && s.contains(kTransportKey) && jsonValueText(s[kTransportKey]) == QLatin1String(kTcpName)
             ? Kx799CliTransport::tcp
             : Kx799CliTransport::http;
}

void Device::setCliTransport(Kx799CliTransport transport) {
  settings()[kTransportKey] = transport == Kx799CliTransport::tcp ? kTcpName : kHttpName;
  refresh.increment();
}

QString Device::cliTransportLabel() const {
  return QLatin1String(cliTransport() == Kx799CliTransport::tcp ? kTcpLabel : kHttpLabel);
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

QCoro::Task<bool> Device::postCommand(QString command, QString mode) {
  if (cliTransport() == Kx799CliTransport::tcp) co_return co_await sendTcpCli(std::move(command));
  if (isDemo()) co_return true;
  const QString url = QStringLiteral("http://") + item.ipaddr + QLatin1Char('/') + mode;
  HttpOptions options = SharedHttpService::createOptions(QString::fromLatin1(kFormType));
  if (!cookie.isEmpty()) options.headers = HttpRequestHeaders{{QStringLiteral("Cookie"), cookie}};
  try {
    const HttpBody body = command.toUtf8();
    const HttpResponse reply = co_await SharedHttpService::post(url, body, options);
    if (reply.statusCode >= 200 && reply.statusCode < 300) co_return true;
    debugLog(QStringLiteral("KX799 postCommand %1: status %2").arg(mode).arg(reply.statusCode));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX799 postCommand %1: ").arg(mode) + QString::fromUtf8(e.what()));
  }
  co_return false;
}

QCoro::Task<bool> Device::sendTcpCli(QString command) {
  if (isDemo()) {
    debugLog(QStringLiteral("KX799 TCP (demo): ") + command);
    co_return true;
  }
  if (!checkIp(item.ipaddr)) co_return false;
  TcpOneshotTimings timings;
  timings.connectTimeout = tcpConnectTimeout;
  timings.minTransmitWaitMs = static_cast<int>(tcpTransmitWait.count());
  timings.maxTransmitWaitMs = static_cast<int>(tcpTransmitWait.count());
  timings.closeTimeout = tcpCloseTimeout;
  const QString host = item.ipaddr;
  const QByteArray line = command.toUtf8() + '\r';
  const std::optional<QString> failure = co_await sendTCPOneshotReporting(host, cliPort, line, timings);
  if (failure) {
    debugLog(QStringLiteral("KX799 TCP: ") + *failure);
    co_return false;
  }
  co_return true;
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { return getAllSettings(); }

QCoro::Task<void> Device::getAllSettings() {
  parsePorts(settings());
  parsePresets(settings());
  if (isDemo() || !statusReader) {
    refresh.increment();
    co_return;
  }
  QPointer<Device> self(this);
  std::optional<Json> state = co_await statusReader(*this);
  if (!self) co_return;
  if (state && state->is_object()) {
    // The transport is the user's choice, not the device's.
    (*state)[kTransportKey] = settings().contains(kTransportKey) ? settings()[kTransportKey] : Json(kHttpName);
    settings() = std::move(*state);
  }
  parsePorts(settings());
  parsePresets(settings());
  refresh.increment();
}

Json Device::parsePorts(const Json& source) {
  parseSxPorts(ports(), source, {.portCount = kPortCount, .trimmed = true, .unroutedShowsOwnNumber = true});
  return ports();
}

Json Device::parsePresets(const Json& source) {
  Json& presets = modes();
  if (!presets.is_object()) presets = Json::object();
  parseSxPresets(presets, source, kPresetCount, true);
  return presets;
}

namespace kx799_names_detail {

QString nameOf(const Json& map, const std::string& key) {
  if (!map.is_object() || !map.contains(key) || !map[key].is_object()) return {};
  const Json& n = map[key].value("name", Json());
  return n.is_string() ? QString::fromStdString(n.get<std::string>()) : QString();
}

// One name line and where the device keeps that name in the status map.
struct NameLine {
  QString line;
  const char* list;
  int index;
  QString name;
};

// A name the device took is its name from now on: the polls rebuild the
// port table and the presets from these lists.
void noteName(Json& settings, const NameLine& n) {
  if (!settings.is_object()) return;
  Json& names = settings["name"];
  if (!names.is_object()) names = Json::object();
  Json& list = names[n.list];
  if (!list.is_array()) list = Json::array();
  while (list.size() <= static_cast<size_t>(n.index)) list.push_back("");
  list[static_cast<size_t>(n.index)] = n.name.toStdString();
}

QCoro::Task<bool> sendNameLines(Device& device, std::vector<NameLine> lines, QPointer<PageContext> context) {
  QPointer<Device> self(&device);
  // About one second per line; the overlay goes when the last has gone.
  showLoadingOverlay(static_cast<int>(lines.size()) + 1, QLatin1String(kSendingCommand));
  bool ok = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) co_await preciseSleep(device.nameGap);
    if (!self) co_return false;
    const QString line = lines[i].line;
    const QString path = QStringLiteral("input.set");
    const bool sent = co_await device.postCommand(line, path);
    if (!self) co_return false;
    if (sent) noteName(device.settings(), lines[i]);
    ok = sent && ok;
  }
  closeAllSnackbars();
  // A line the device did not take is said, not covered by "Command sent".
  showNSnackbar(context.data(), QLatin1String(ok ? kCommandSent : kCommandFailed));
  co_return ok;
}

}  // namespace kx799_names_detail

QCoro::Task<bool> Device::remoteSetPortNames(Json ports, QPointer<PageContext> context) {
  using kx799_names_detail::nameOf;
  std::vector<kx799_names_detail::NameLine> lines;
  for (const auto& [group, word] : {std::pair{"inputs", "input"}, std::pair{"outputs", "output"}}) {
    const Json& g = ports.is_object() && ports.contains(group) ? ports[group] : Json();
    for (int n = 1; n <= kPortCount; ++n) {
      const QString name = nameOf(g, std::to_string(n));
      lines.push_back({QStringLiteral("#name %1%2 str=%3").arg(QLatin1String(word)).arg(n - 1).arg(name), group, n - 1, name});
    }
  }
  co_return co_await kx799_names_detail::sendNameLines(*this, lines, context);
}

QCoro::Task<bool> Device::remoteSetPresetNames(Json modes, QPointer<PageContext> context) {
  using kx799_names_detail::nameOf;
  std::vector<kx799_names_detail::NameLine> lines;
  for (int n = 1; n <= kPresetCount; ++n) {
    const QString name = nameOf(modes, std::to_string(n));
    lines.push_back({QStringLiteral("#name scene%1 str=%2").arg(n - 1).arg(name), "presets", n - 1, name});
  }
  co_return co_await kx799_names_detail::sendNameLines(*this, lines, context);
}

}  // namespace brelo::kx799
