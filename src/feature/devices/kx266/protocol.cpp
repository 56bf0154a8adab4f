#include "feature/devices/kx266/protocol.h"

#include <stdexcept>

#include <QRegularExpression>
#include <QUrl>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx266/constants.h"

namespace brelo::kx266 {

const std::vector<CommandTemplate>& commandTable() {
  static const std::vector<CommandTemplate> table{
      {"setInput", {"ip", "port", "pvid"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&pvid=%(d)&mode=access"},
      {"setOutput", {"ip", "port", "pvid"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&pvid=%(d)&mode=hybrid"},
      {"addTaggedVlan", {"ip", "port", "vlanId"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&taggedVlanAdd=%(d)"},
      {"removeTaggedVlan", {"ip", "port", "vlanId"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&taggedVlanRemove=%(d)"},
      {"setPvid", {"ip", "port", "pvid"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&pvid=%(d)"},
      {"setTrunk", {"ip", "port"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&pvid=1&mode=trunk"},
      {"setSwitch", {"ip", "port"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&pvid=1&mode=access"},
      {"clearInput", {"ip", "port"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&pvid=1"},
      {"setPoe", {"ip", "port", "enabled"}, "http://%(s)/switch.cgi?cmd=set&target=poe&select=%(d)&enabled=%(s)"},
      {"setAlias", {"ip", "port", "alias"}, "http://%(s)/switch.cgi?cmd=set&target=ports&select=%(d)&portAlias=%(s)"},
      {"setVlan", {"ip", "vlanId", "vlanAlias", "enabled"}, "http://%(s)/switch.cgi?cmd=set&target=vlan&select=%(d)&vlanAlias=%(s)&enabled=%(s)"},
      {"save", {"ip"}, "http://%(s)/protected/enCurrentCfgFile.do?applyChanges=1"},
      {"reboot", {"ip"}, "http://%(s)/protected/enResetCfg.do?applyChanges=1"},
  };
  return table;
}

Json commandTemplates() {
  Json out = Json::object();
  for (const CommandTemplate& row : commandTable()) {
    Json params = Json::array();
    for (const char* p : row.params) params.push_back(p);
    out[row.name] = Json{{"params", params}, {"templateString", row.templateString}};
  }
  return out;
}

QString formatString(const QString& templateString, const QVariantList& arguments) {
  QStringList shown;
  for (const QVariant& a : arguments) shown << a.toString();
  debugLog(QStringLiteral("formatString: %1, [%2]").arg(templateString, shown.join(QStringLiteral(", "))));
  static const QRegularExpression placeholder(QStringLiteral("%\\(\\w+\\)"));
  QString out;
  qsizetype from = 0;
  int next = 0;
  QRegularExpressionMatchIterator it = placeholder.globalMatch(templateString);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    if (next >= arguments.size()) throw std::runtime_error(kNotEnoughParameters);
    out += templateString.mid(from, m.capturedStart() - from);
    out += QString::fromLatin1(QUrl::toPercentEncoding(arguments[next++].toString(), ":"));
    from = m.capturedEnd();
  }
  out += templateString.mid(from);
  return out;
}

std::optional<Json> decodeCgiData(const QByteArray& data) {
  const QByteArray trimmed = data.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  try {
    Json decoded = jsonDecode(std::string_view(trimmed.constData(), static_cast<size_t>(trimmed.size())));
    if (decoded.is_object()) return decoded;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("decodeCgiData: ") + QString::fromUtf8(e.what()));
  }
  return std::nullopt;
}

Json transformNestedMap(const Json& map) {
  Json out = Json::object();
  for (auto it = map.begin(); it != map.end(); ++it) {
    const Json& value = it.value();
    if (value.is_null()) continue;
    if (value.is_object()) {
      out[it.key()] = transformNestedMap(value);
    } else if (value.is_array()) {
      Json list = Json::array();
      for (const Json& e : value) {
        if (e.is_null()) continue;
        list.push_back(e.is_object() ? transformNestedMap(e) : e);
      }
      out[it.key()] = std::move(list);
    } else {
      out[it.key()] = value;
    }
  }
  return out;
}

Json transformResponse(const Json& reply) {
  Json out = Json::object();
  if (!reply.is_object()) return out;
  for (auto it = reply.begin(); it != reply.end(); ++it) {
    Json list = Json::array();
    if (it.value().is_array()) {
      for (const Json& e : it.value())
        if (e.is_object()) list.push_back(transformNestedMap(e));
    } else if (it.value().is_object()) {
      list.push_back(transformNestedMap(it.value()));
    }
    out[it.key()] = std::move(list);
  }
  return out;
}

std::optional<int> asInt(const Json& value) {
  if (value.is_number_integer()) return static_cast<int>(value.get<long long>());
  QString text;
  if (value.is_string()) text = value.get<QString>();
  else if (value.is_number_float()) text = QString::number(value.get<double>());
  else if (value.is_boolean() || value.is_null()) return std::nullopt;
  else return std::nullopt;
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

Json objectMapFrom(const Json& map) {
  Json out = Json::object();
  if (!map.is_object()) return out;
  for (auto it = map.begin(); it != map.end(); ++it)
    if (!it.value().is_null()) out[it.key()] = it.value();
  return out;
}

bool isSwitchAddress(const QString& address) {
  static const QRegularExpression pattern(QStringLiteral(
      "^(1\\d{2}|2[0-4]\\d|25[0-5]|[1-9]\\d|[1-9])\\.(1\\d{2}|2[0-4]\\d|25[0-5]|[1-9]\\d|\\d)\\."
      "(1\\d{2}|2[0-4]\\d|25[0-5]|[1-9]\\d|\\d)\\.(1\\d{2}|2[0-4]\\d|25[0-5]|[1-9]\\d|\\d)$"));
  return pattern.match(address).hasMatch();
}

}  // namespace brelo::kx266
