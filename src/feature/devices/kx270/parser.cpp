#include "feature/devices/kx270/parser.h"

#include <algorithm>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include "common/debug_log.h"

namespace brelo::kx270 {

namespace parser_detail {

int intOr(QStringView text, int fallback) {
  bool ok = false;
  const int v = text.toInt(&ok);
  return ok ? v : fallback;
}

// The switches' own patterns, as their pages write the items.
const QRegularExpression& portVlanPattern() {
  static const QRegularExpression re(
      QStringLiteral(R"(portVlan\[\d+\]\s*=\s*new\s*portVlanItem\((\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,)"));
  return re;
}
const QRegularExpression& portConfigPattern() {
  static const QRegularExpression re(QStringLiteral(
      R"(new\s*portConfigItem\((\d+)\s*,\s*\d+\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*\d+\s*,\s*'([^']*)')"));
  return re;
}
const QRegularExpression& portStatusPattern() {
  static const QRegularExpression re(
      QStringLiteral(R"(new\s*portStatusItem\((\d+)\s*,\s*\d+\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\))"));
  return re;
}

Json vlanPortEntry(int mode, int pvid, bool withAdmin) {
  Json e = objectWithRoom(6);
  appendMember(e, "mode", mode);
  appendMember(e, "pvid", pvid);
  appendMember(e, "tagAll", false);
  appendMember(e, "taggedVlans", Json::array());
  appendMember(e, "untaggedVlans", Json::array({pvid}));
  if (withAdmin) appendMember(e, "adminVlans", formatVlanString(pvid));
  return e;
}

}  // namespace parser_detail
using namespace parser_detail;

VlanToken parseVlanString(const QString& token) {
  VlanToken t;
  qsizetype digits = 0;
  while (digits < token.size() && token[digits].isDigit() && token[digits].unicode() < 128) ++digits;
  if (digits > 0) t.vlanId = intOr(token.left(digits), 1);
  t.tagged = token.contains(QLatin1Char('T'));
  t.pvid = token.contains(QLatin1Char('P'));
  return t;
}

QString formatVlanString(int vlanId) { return QString::number(vlanId) + QStringLiteral("UP"); }

std::optional<int> switchIdFrom(const Json& value) {
  if (value.is_number_integer()) return value.get<int>();
  if (value.is_string()) {
    bool ok = false;
    const int v = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok);
    if (ok) return v;
  }
  return std::nullopt;
}

void appendMember(Json& object, const char* key, Json value) {
  auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  members.emplace_back(key, std::move(value));
}

Json objectWithRoom(size_t members) {
  Json object = Json::object();
  static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>()).reserve(members);
  return object;
}

Json portsBlock(Json list) {
  Json block = Json::object();
  block["data"]["ports"] = std::move(list);  // moved, not copied as an initializer list would
  return block;
}

Json blockPorts(const Json& switchData, const char* key) {
  if (!switchData.is_object()) return Json::array();
  const auto block = switchData.find(key);
  if (block == switchData.end() || !block->is_object()) return Json::array();
  const auto data = block->find("data");
  if (data == block->end() || !data->is_object()) return Json::array();
  const auto ports = data->find("ports");
  return ports != data->end() && ports->is_array() ? *ports : Json::array();
}

Json usersPlaceholder() {
  return Json{{"data", Json{{"users", Json::array({Json{{"user", "admin"}, {"priv", 15}}, Json{{"user", "user"}, {"priv", 1}}})}}}};
}

ScrapedVlanPage scrapePortVlanPage(const QString& html) {
  ScrapedVlanPage page;
  auto it = portVlanPattern().globalMatch(html);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    ++page.matches;
    const int port = intOr(m.capturedView(1), 0);
    if (port < 1 || port > kMaxPortNumber) continue;
    page.ports[port] = {intOr(m.capturedView(2), 1), intOr(m.capturedView(3), 0)};
  }
  return page;
}

Json vlanPortEntries(const ScrapedVlanPage& page) {
  const int n = page.ports.empty() ? 24 : page.ports.rbegin()->first;
  Json list = Json::array();
  for (int i = 0; i < n; ++i) {
    const auto found = page.ports.find(i + 1);
    const int pvid = found != page.ports.end() ? found->second.first : 1;
    const int mode = found != page.ports.end() ? found->second.second : 1;
    list.push_back(vlanPortEntry(mode, pvid, false));
  }
  return list;
}

Json vlanMembershipEntries(const Json& vlans, int n) {
  // Per port its tokens, the PVID ones first, each group in VLAN order.
  struct PortTokens {
    std::string pvid;
    std::string tagged;
  };
  std::vector<PortTokens> tokens(static_cast<size_t>(std::max(n, 0)));
  const auto append = [](std::string& to, const std::string& id, const char* suffix) {
    if (!to.empty()) to.push_back(' ');
    to += id;
    to += suffix;
  };
  if (vlans.is_array()) {
    for (const Json& v : vlans) {
      if (!v.is_object()) continue;
      const Json vid = v.value("vid", Json());
      const std::string id = vid.is_number_integer() ? std::to_string(vid.get<int>()) : jsonValueText(vid).toStdString();
      const bool idHasP = id.find('P') != std::string::npos;
      const std::u16string m = v.contains("M") ? jsonValueText(v["M"]).toStdU16String() : std::u16string();
      const std::u16string u = v.contains("U") ? jsonValueText(v["U"]).toStdU16String() : std::u16string();
      const size_t ports = std::min(m.size(), static_cast<size_t>(std::max(n, 0)) + 1);
      for (size_t j = 1; j < ports; ++j) {
        if (m[j] != u'1') continue;
        const bool untagged = j < u.size() && u[j] == u'1';
        PortTokens& port = tokens[j - 1];
        // A token with a "P" goes first, also when the VLAN's own name has one.
        if (untagged || idHasP) append(port.pvid, id, untagged ? "UP" : "T");
        else append(port.tagged, id, "T");
      }
    }
  }
  Json list = Json::array();
  for (const PortTokens& port : tokens) {
    std::string text = port.pvid;
    if (!port.tagged.empty()) {
      if (!text.empty()) text.push_back(' ');
      text += port.tagged;
    }
    Json entry = objectWithRoom(2);
    appendMember(entry, "adminVlans", text);
    appendMember(entry, "operVlans", std::move(text));
    list.push_back(std::move(entry));
  }
  return list;
}

Json scrapePortConfigPage(const QString& html) {
  struct Config {
    bool disabled = false;
    int flow = 0;
    QString descp;
  };
  struct Status {
    bool linkup = false;
    int speed = 0;
    int duplex = 0;
  };
  std::map<int, Config> configs;
  std::map<int, Status> statuses;
  auto c = portConfigPattern().globalMatch(html);
  while (c.hasNext()) {
    const QRegularExpressionMatch m = c.next();
    const int port = intOr(m.capturedView(1), 0);
    if (port < 1 || port > kMaxPortNumber) continue;
    configs[port] = Config{m.capturedView(2) == QLatin1String("1"), intOr(m.capturedView(6), 0), m.captured(7)};
  }
  auto s = portStatusPattern().globalMatch(html);
  while (s.hasNext()) {
    const QRegularExpressionMatch m = s.next();
    const int port = intOr(m.capturedView(1), 0);
    if (port < 1 || port > kMaxPortNumber) continue;
    statuses[port] = Status{m.capturedView(2) == QLatin1String("1"), intOr(m.capturedView(3), 0), intOr(m.capturedView(4), 0)};
  }
  const int n = configs.empty() ? 28 : configs.rbegin()->first;
  Json list = Json::array();
  for (int port = 1; port <= n; ++port) {
    const auto cf = configs.find(port);
    const auto st = statuses.find(port);
    const Config config = cf != configs.end() ? cf->second : Config{};
    const Status status = st != statuses.end() ? st->second : Status{};
    Json entry = objectWithRoom(9);
    appendMember(entry, "port", port);
    appendMember(entry, "descp", config.descp);
    appendMember(entry, "adminStatus", config.disabled ? "off" : "on");
    appendMember(entry, "adminSpeed", "auto");
    appendMember(entry, "adminDuplex", "auto");
    appendMember(entry, "adminFlowCtrl", config.flow == 1 ? "enable" : "disable");
    appendMember(entry, "linkup", status.linkup);
    appendMember(entry, "operSpeed", status.speed);
    appendMember(entry, "operDuplex", status.duplex);
    list.push_back(std::move(entry));
  }
  return list;
}

void writePlaceholderPageData(Json& switchData, int portCount) {
  Json vlanCfg = Json::array();
  Json vlanPorts = Json::array();
  for (int i = 0; i < portCount; ++i) {
    const bool input = i <= 10;
    const bool output = i >= 11 && i <= 21;
    const QString token = input ? formatVlanString(10 * (i + 1)) : QStringLiteral("1UP");
    vlanCfg.push_back(Json{{"mode", 2}, {"adminVlans", token}, {"operVlans", token}});
    vlanPorts.push_back(vlanPortEntry(input ? 2 : output ? 0 : 1, input ? 10 * (i + 1) : 1, true));
  }
  switchData[pages::kVlanCfg] = portsBlock(std::move(vlanCfg));
  switchData[pages::kVlanPortCfg] = portsBlock(std::move(vlanPorts));
  if (!switchData.contains(pages::kPortCfg)) {
    Json ports = Json::array();
    for (int i = 0; i < portCount; ++i)
      ports.push_back(Json{{"port", i + 1}, {"descp", ""}, {"adminStatus", "on"}, {"adminSpeed", "auto"},
                           {"adminDuplex", "auto"}, {"adminFlowCtrl", "disable"}, {"linkup", false},
                           {"operSpeed", 0}, {"operDuplex", 0}});
    switchData[pages::kPortCfg] = portsBlock(std::move(ports));
  }
  switchData[pages::kSysAcct] = usersPlaceholder();
}

int intOf(const Json& value, int fallback) { return value.is_number_integer() ? value.get<int>() : fallback; }

Json portFiller() {
  return Json{{"descp", ""}, {"adminStatus", "on"}, {"adminSpeed", "auto"}, {"adminDuplex", "auto"},
              {"adminFlowCtrl", "disable"}};
}

Json vlanFiller() {
  return Json{{"mode", 2}, {"pvid", 1}, {"tagAll", false}, {"taggedVlans", Json::array()}, {"untaggedVlans", Json{1}},
              {"adminVlans", "1UP"}};
}

}  // namespace brelo::kx270
