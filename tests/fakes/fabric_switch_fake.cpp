#include "fakes/fabric_switch_fake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace brelo::test {

namespace {

HttpFakeResponse unauthorizedPage() {
  return HttpFakeResponse::text(401, "<html><head><title>401 Unauthorized</title></head><body>Unauthorized</body></html>",
                                "text/html")
      .withHeader("WWW-Authenticate", "Basic realm=\"switch\"");
}

// A comma before every closing bracket of a non-empty container, as some
// firmware writes them.
QByteArray withTrailingCommas(const QByteArray& compact) {
  QByteArray out;
  for (qsizetype i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    const char before = i > 0 ? compact[i - 1] : '\0';
    if ((c == '}' || c == ']') && before != '{' && before != '[') out += ',';
    out += c;
  }
  return out;
}

}  // namespace

FabricSwitchFake::FabricSwitchFake(const QString& first, int count, int ports, int firstVlan)
    : DeviceFake(loopbackAddresses(first, count)) {
  const int n = (ports - 4) / 2;
  for (int k = 0; k < count; ++k) {
    Unit u;
    const int base = firstVlan + 100 * k;
    u.vlans[1] = Vlan{1, QStringLiteral("Management"), true};
    for (int p = 1; p <= ports; ++p) {
      Port port;
      port.number = p;
      if (p <= n) {
        port.pvid = base + p - 1;
        u.vlans[port.pvid] = Vlan{port.pvid, QStringLiteral("VLAN%1").arg(port.pvid), true};
      } else if (p <= 2 * n) {
        port.mode = QStringLiteral("hybrid");
      }
      u.ports.push_back(port);
    }
    m_units.push_back(std::move(u));
  }
  on("GET", "/switch.cgi", [this](int k, const HttpFakeRequest& r) { return handle(k, r); });
  on("GET", "/protected/enCurrentCfgFile.do", [this](int k, const HttpFakeRequest& r) {
    if (!authorized(k, r)) return unauthorizedPage();
    ++unit(k).protectedCalls;
    ++unit(k).saves;
    return HttpFakeResponse::text(200, "OK");
  });
  on("GET", "/protected/enResetCfg.do", [this](int k, const HttpFakeRequest& r) {
    if (!authorized(k, r)) return unauthorizedPage();
    ++unit(k).protectedCalls;
    ++unit(k).reboots;
    return HttpFakeResponse::text(200, "OK");
  });
}

FabricSwitchFake::Port& FabricSwitchFake::port(int k, int number) { return unit(k).ports.at(static_cast<size_t>(number - 1)); }

QList<int> FabricSwitchFake::outputsOn(int k, int vlan) const {
  QList<int> out;
  for (const Port& p : m_units.at(static_cast<size_t>(k)).ports)
    if (p.mode == QLatin1String("hybrid") && p.pvid == vlan) out << p.number;
  return out;
}

bool FabricSwitchFake::authorized(int k, const HttpFakeRequest& r) const {
  const Unit& u = m_units.at(static_cast<size_t>(k));
  if (!u.basicAuth) return true;
  const QByteArray expected = "Basic " + (u.basicAuth->first + QLatin1Char(':') + u.basicAuth->second).toUtf8().toBase64();
  return r.header("Authorization") == expected;
}

// A table reply in the unit's current style.
QByteArray FabricSwitchFake::table(int k, const QByteArray& compact) const {
  const Unit& u = m_units.at(static_cast<size_t>(k));
  QByteArray out = compact;
  if (u.listBody) {
    const QJsonObject object = QJsonDocument::fromJson(compact).object();
    QJsonArray list;
    for (auto it = object.begin(); it != object.end(); ++it) list.append(it.value());
    out = QJsonDocument(list).toJson(QJsonDocument::Compact);
  }
  return u.trailingCommas ? withTrailingCommas(out) : out;
}

QByteArray FabricSwitchFake::poeReply(int k) const {
  QJsonArray list;
  for (const Port& p : m_units.at(static_cast<size_t>(k)).ports)
    list.append(QJsonObject{{"portNumber", p.number}, {"enabled", p.poe}});
  return QJsonDocument(QJsonObject{{"poe", list}}).toJson(QJsonDocument::Compact);
}

QByteArray FabricSwitchFake::portsReply(int k) const {
  const Unit& u = m_units.at(static_cast<size_t>(k));
  QJsonArray list;
  for (const Port& p : u.ports) {
    QJsonArray tagged;
    for (int v : p.tagged) tagged.append(v);
    list.append(QJsonObject{{"portNumber", p.number}, {"portAlias", p.alias}, {"mode", p.mode},
                            {"pvid", p.pvid},        {"jumboFrameSize", 9000}, {"taggedVlanIds", tagged}});
  }
  QJsonObject reply;
  if (u.singleObjectPorts && !list.isEmpty()) reply["ports"] = list.first();
  else reply["ports"] = list;
  return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray FabricSwitchFake::vlanReply(int k) const {
  const Unit& u = m_units.at(static_cast<size_t>(k));
  QJsonArray list;
  for (const auto& [id, v] : u.vlans) {
    QJsonArray untagged;
    for (const Port& p : u.ports)
      if (p.pvid == id) untagged.append(p.number);
    list.append(QJsonObject{{"vlanId", id}, {"vlanAlias", v.alias}, {"untaggedMembers", untagged}, {"taggedMembers", QJsonArray()}});
  }
  return QJsonDocument(QJsonObject{{"vlans", list}}).toJson(QJsonDocument::Compact);
}

HttpFakeResponse FabricSwitchFake::handle(int k, const HttpFakeRequest& r) {
  const QUrlQuery query(r.query);
  const QString cmd = query.queryItemValue(QStringLiteral("cmd"));
  const QString target = query.queryItemValue(QStringLiteral("target"));
  const QString select = query.queryItemValue(QStringLiteral("select"));
  Unit& u = unit(k);
  if (!authorized(k, r)) return unauthorizedPage();
  if (cmd == QLatin1String("set")) {
    u.sets << r.query;
    std::map<QString, QString> fields;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) fields[key] = value;
    return handleSet(k, target, select.toInt(), fields);
  }
  if (cmd != QLatin1String("get") || select != QLatin1String("all")) return HttpFakeResponse::text(400, "{}");
  HttpFakeResponse out;
  if (u.status != 200) out = HttpFakeResponse::text(u.status, "{\"error\":true}", "application/json");
  else if (u.nonJson) out = HttpFakeResponse::text(200, "<html>busy</html>", "text/html");
  else if (target == QLatin1String("ports")) out = HttpFakeResponse::text(200, table(k, portsReply(k)), "application/json");
  else if (target == QLatin1String("vlan") && u.vlanBroken) out = HttpFakeResponse::text(200, "<html>busy</html>", "text/html");
  else if (target == QLatin1String("vlan")) out = HttpFakeResponse::text(200, table(k, vlanReply(k)), "application/json");
  else if (target == QLatin1String("poe") && u.poeBroken) out = HttpFakeResponse::text(200, "<html>no PoE</html>", "text/html");
  else if (target == QLatin1String("poe")) out = HttpFakeResponse::text(200, table(k, poeReply(k)), "application/json");
  else out = HttpFakeResponse::text(404, "{}");
  out.delay = u.readDelay;
  return out;
}

HttpFakeResponse FabricSwitchFake::handleSet(int k, const QString& target, int select, const std::map<QString, QString>& fields) {
  Unit& u = unit(k);
  auto field = [&](const char* name) -> const QString* {
    const auto it = fields.find(QString::fromLatin1(name));
    return it == fields.end() ? nullptr : &it->second;
  };
  if (target == QLatin1String("ports")) {
    if (select < 1 || select > static_cast<int>(u.ports.size())) return HttpFakeResponse::text(404, "{}");
    Port& p = u.ports[static_cast<size_t>(select - 1)];
    if (const QString* v = field("pvid")) p.pvid = v->toInt();
    if (const QString* v = field("mode")) p.mode = *v;
    if (const QString* v = field("portAlias")) p.alias = *v;
    if (const QString* v = field("taggedVlanAdd")) p.tagged.push_back(v->toInt());
    if (const QString* v = field("taggedVlanRemove")) std::erase(p.tagged, v->toInt());
    return HttpFakeResponse::text(200, "{\"ok\":true}", "application/json");
  }
  if (target == QLatin1String("vlan")) {
    Vlan& v = u.vlans[select];
    v.id = select;
    if (const QString* a = field("vlanAlias")) v.alias = *a;
    if (const QString* e = field("enabled")) v.enabled = *e == QLatin1String("true");
    return HttpFakeResponse::text(200, "{\"ok\":true}", "application/json");
  }
  if (target == QLatin1String("poe")) {
    if (select < 1 || select > static_cast<int>(u.ports.size())) return HttpFakeResponse::text(404, "{}");
    if (const QString* e = field("enabled")) u.ports[static_cast<size_t>(select - 1)].poe = *e == QLatin1String("true");
    return HttpFakeResponse::text(200, "{\"ok\":true}", "application/json");
  }
  return HttpFakeResponse::text(404, "{}");
}

}  // namespace brelo::test
