#include "feature/devices/kx709/telnet_commands.h"

#include "common/common_func.h"
#include "common/debug_log.h"
#include "feature/devices/kx709/constants.h"

namespace brelo::kx709 {

const std::vector<TelnetKind>& telnetCommandTable() {
  static const std::vector<TelnetKind> table = {
      {"common",
       {{"list", "list"},
        {"getGroupId", "get_group_id"},
        {"setGroupId", "set_group_id %(d)"},
        {"setDhcp", "set_dhcp %(s)"},
        {"getDhcp", "get_dhcp"},
        {"setUartBaudRate", "set_uart_baud_rate %(d)"},
        {"getUartBaudRate", "get_uart_baud_rate"},
        {"setIp", "set_static_ip ip %(s) netmask %(s) gateway %(s)"},
        {"getIp", "get_static_ip"},
        {"getMacAddress", "get_mac_address"},
        {"setMacAddress", "set_mac_address %(s)"},
        {"getLanStatus", "get_lan_status"},
        {"getHdcpStatus", "get_hdcp_status"},
        {"getVideoLock", "get_video_lock"},
        {"getIpConfig", "get_ip_config"},
        {"getName", "get_device_name"},
        {"setSessionKey", "set_session_key %(s)"},
        {"setDeviceName", "set_device_name %(s)"},
        {"getDeviceName", "get_device_name"},
        {"getFwVersion", "get_fw_version"},
        {"factoryReset", "factory_reset"},
        {"reboot", "reboot"},
        {"exit", "exit"},
        {"getCompanyId", "get_company_id"},
        {"setStreamingMode", "set_streaming_mode %(s)"},
        {"getStreamingMode", "get_streaming_mode"}}},
      {"rx",
       {{"getScreen", "get_screen"},
        {"setScreen", "set_screen %(s)"},
        {"setOsd", "set_osd %(s)"},
        {"getOsd", "get_osd"},
        {"setHdmiParameter", "set_hdmi_parameter %(s) %(d)"},
        {"getHdmiParameter", "get_hdmi_parameter"}}},
      {"tx",
       {{"getVideoBitrate", "get_video_bitrate %(s)"},
        {"setVideoBitrate", "set_video_bitrate %(s) %(d)"},
        {"setDownscaleMode", "set_downscale_mode %(s) to %(s)"},
        {"getDownscaleMode", "get_downscale_mode"},
        {"setVideoOutMode", "set_video_out_mode %(s)"},
        {"getVideoOutMode", "get_video_out_mode"}}},
  };
  return table;
}

QString cleanTelnetParameter(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control) out.append(c);
  return out;
}

QString generateTelnetCommand(const QString& operation, const QStringList& params) {
  for (const TelnetKind& kind : telnetCommandTable()) {
    for (const auto& [op, format] : kind.rows) {
      if (operation != QLatin1String(op)) continue;
      QStringList cleaned;
      cleaned.reserve(params.size());
      for (const QString& p : params) cleaned << cleanTelnetParameter(p);
      return replacePlaceholder(QString::fromLatin1(format), cleaned);
    }
  }
  debugLog(QStringLiteral("Command not found: ") + operation);
  return QString();
}

QByteArray telnetLine(const QString& command) {
  QByteArray out("\r\n");
  out.reserve(command.size() + 4);
  for (QChar c : command) {
    // Only the low byte goes out, so a character beyond Latin-1 can come out
    // as LF, CR or another control byte: it would end the line early and
    // start a command of its own. Such characters are left out.
    const auto byte = static_cast<unsigned char>(c.unicode() & 0xFF);
    if (byte < 0x20 || byte == 0x7F) continue;
    out.append(static_cast<char>(byte));
  }
  out.append("\r\n");
  return out;
}

namespace telnet_detail {

bool allDigits(const QString& line) {
  if (line.isEmpty()) return false;
  for (QChar c : line)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// The first line after the echo `word` that `accept` takes.
template <typename Accept>
std::optional<QString> lineAfterEcho(const QString& text, const char* word, Accept accept) {
  bool echoSeen = false;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (!echoSeen) {
      echoSeen = line == QLatin1String(word);
      continue;
    }
    if (accept(line)) return line;
  }
  return std::nullopt;
}

}  // namespace telnet_detail

std::optional<TelnetAnswer> parseTelnetAnswer(const QString& text) {
  using namespace telnet_detail;
  if (text.contains(QLatin1String(telnet::kGetDeviceName))) {
    const auto name = lineAfterEcho(text, telnet::kGetDeviceName, [](const QString& l) { return !l.isEmpty(); });
    if (!name) return std::nullopt;
    return TelnetAnswer{*name, *name, std::nullopt};
  }
  if (text.contains(QLatin1String(telnet::kGetGroupId))) {
    const auto id = lineAfterEcho(text, telnet::kGetGroupId, [](const QString& l) {
      bool ok = false;
      return allDigits(l) && (l.toInt(&ok), ok);
    });
    if (!id) return std::nullopt;
    return TelnetAnswer{*id, std::nullopt, id->toInt()};
  }
  if (text.contains(QLatin1String(telnet::kSetGroupId))) {
    if (!text.contains(QLatin1String(telnet::kOk))) return std::nullopt;
    debugLog(QLatin1String(telnet::kGroupIdSet));
    return TelnetAnswer{QString::fromLatin1(telnet::kGroupIdSet), std::nullopt, std::nullopt};
  }
  if (text.contains(QLatin1String(telnet::kSetDeviceName))) {
    if (!text.contains(QLatin1String(telnet::kOk))) return std::nullopt;
    debugLog(QLatin1String(telnet::kDeviceNameSet));
    return TelnetAnswer{QString::fromLatin1(telnet::kDeviceNameSet), std::nullopt, std::nullopt};
  }
  return std::nullopt;
}

}  // namespace brelo::kx709
