#include "feature/devices/kx734/parser.h"

#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx734/constants.h"

namespace brelo::kx734 {

VlanToken parseVlanString(const QString& text) {
  VlanToken token;
  if (text.isEmpty()) return token;
  int digits = 0;
  while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128) ++digits;
  if (digits > 0) {
    bool ok = false;
    const int id = text.left(digits).toInt(&ok);
    token.vlanId = ok ? id : 1;
  }
  token.tagged = text.contains(QLatin1Char('T'));
  token.pvid = text.contains(QLatin1Char('P'));
  return token;
}

QString formatVlanString(int vlanId) { return QString::number(vlanId) + QStringLiteral("UP"); }

VlanToken vlanOfEntry(const Json& entry) {
  if (!entry.is_object()) return parseVlanString(QStringLiteral("1UP"));
  const auto it = entry.find("adminVlans");
  if (it == entry.end() || it->is_null()) return parseVlanString(QStringLiteral("1UP"));
  return parseVlanString(jsonValueText(*it));
}

Json safeJsonDecode(const QString& text) {
  if (text.contains(QLatin1String("<!DOCTYPE HTML>")) || text.contains(QLatin1String("<!DOCTYPE html>")) ||
      text.contains(QLatin1String("<html")) || text.contains(QLatin1String("<HTML")))
    return Json::object();
  QString trimmed = text.trimmed();
  if (trimmed.count(QLatin1Char('{')) != trimmed.count(QLatin1Char('}'))) trimmed += QLatin1Char('}');
  // Most replies are plain JSON: the lenient clean-up pass only when they are not.
  const QByteArray utf8 = trimmed.toUtf8();
  if (std::optional<Json> strict = jsonTryParseStrict(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))))
    return std::move(*strict);
  try {
    return jsonDecode(trimmed);
  } catch (const std::exception&) {
    return Json::object();
  }
}

QString extractPortSetting(const Json& value, const QString& fallback) {
  if (value.is_null()) return fallback;
  if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("on") : QStringLiteral("off");
  if (!value.is_string()) return fallback;
  const QString text = jsonString(value);
  if (text.contains(QLatin1String("lang('port','lblAuto')")) || text.contains(QLatin1String("lang('port','txtAuto')")))
    return QStringLiteral("auto");
  if (text.contains(QLatin1String("lang('common','txtDisabled')")) ||
      text.contains(QLatin1String("lang('port','txtDisabled')")))
    return QStringLiteral("disable");
  if (text.contains(QLatin1String("lang('common','txtEnabled')")) ||
      text.contains(QLatin1String("lang('port','txtEnabled')")))
    return QStringLiteral("enable");
  return text;
}

QString adminStatusWord(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("on") : QStringLiteral("off");
  if (value.is_string()) return jsonString(value).contains(QLatin1String("on")) ? QStringLiteral("on") : QStringLiteral("off");
  return QStringLiteral("off");
}

Json membershipFiller() { return Json{{"mode", 2}, {"adminVlans", "1UP"}, {"operVlans", "1UP"}}; }
Json vlanPortFiller() {
  return Json{{"mode", 2}, {"pvid", 1}, {"accFrameType", 0}, {"ingressFilter", true}, {"uplink", false}, {"tpid", "0x8100"}};
}
Json portPortFiller() {
  return Json{{"descp", ""}, {"adminStatus", "on"}, {"adminSpeed", "auto"}, {"adminDuplex", "auto"}, {"adminFlowCtrl", "disable"}};
}

Json defaultAccounts() {
  return Json{{"data", {{"users", Json::array({Json{{"user", "admin"}, {"priv", 15}}, Json{{"user", "user"}, {"priv", 1}}})}}}};
}

Json placeholderSwitchData(int ports) {
  Json membership = Json::array();
  Json panel = Json::array();
  Json vlanPort = Json::array();
  Json portPort = Json::array();
  for (int i = 0; i < ports; ++i) {
    const bool input = i < 23;
    const QString token = input ? formatVlanString(10 * (i + 1)) : QStringLiteral("1UP");
    membership.push_back(Json{{"mode", 2}, {"adminVlans", token}, {"operVlans", token}});
    panel.push_back(Json{{"autoNego", true}, {"linkup", true}});
    const int mode = input ? 0 : (i < 46 ? 1 : 2);
    vlanPort.push_back(Json{{"mode", mode}, {"pvid", input ? 10 * (i + 1) : 1}, {"accFrameType", 0},
                            {"ingressFilter", true}, {"uplink", false}, {"tpid", "0x8100"}});
    portPort.push_back(portPortFiller());
  }
  Json data = Json::object();
  data[paths::kVlanMembership] = Json{{"data", {{"ports", membership}}}};
  data[paths::kPanelInfo] = Json{{"data", {{"ports", panel}}}};
  data[paths::kVlanPort] = Json{{"data", {{"ports", vlanPort}}}};
  data[paths::kPortPort] = Json{{"data", {{"ports", portPort}}}};
  data[paths::kSysAcct] = defaultAccounts();
  return data;
}

}  // namespace brelo::kx734
