#include "fakes/cgi_switch_fake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brelo::test {

namespace cgi_switch_fake_detail {

const char* roleText(const QString& role) {
  if (role == "Input") return "lang('hdmi','txtHdmiInput')";
  if (role == "Output") return "lang('hdmi','txtHdmiOutput')";
  return "lang('hdmi','txtHdmiMgmt')";
}

// "a=1&b=2" without decoding the values.
std::map<QString, QString> rawForm(const QByteArray& body) {
  std::map<QString, QString> out;
  for (const QByteArray& pair : body.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    if (eq < 0) continue;
    out[QString::fromLatin1(pair.left(eq))] = QString::fromLatin1(pair.mid(eq + 1));
  }
  return out;
}

QString decoded(const QString& value) { return QString::fromUtf8(QByteArray::fromPercentEncoding(value.toLatin1())); }

// "P5" or "P1-P11" as 0-based indexes.
std::pair<int, int> portRange(const QString& list) {
  const QStringList parts = list.split('-');
  auto index = [](const QString& p) { return p.mid(1).toInt() - 1; };
  if (parts.size() == 2) return {index(parts[0]), index(parts[1])};
  return {index(list), index(list)};
}

}  // namespace cgi_switch_fake_detail

using namespace cgi_switch_fake_detail;

CgiSwitchFake::CgiSwitchFake(const QString& address, QString check, bool json)
    : DeviceFake(QStringList{address}),
      http(server(0)),
      checkCommand(std::move(check)),
      jsonLogin(json),
      dropNext(faults(0).dropNext) {
  QObject::connect(this, &DeviceFake::cameUp, this, [this](int) { loggedIn = false; });
  modulusData = "{\"modulus\":\"" + key.modulusHex().toLatin1() + "\"}";
  http.on("GET", "/cgi/get.cgi", [this](const HttpFakeRequest& r) {
    if (r.query == "cmd=home_login")
      return HttpFakeResponse::text(loginQueryStatus, "{\"data\":" + modulusData + "}", "application/json");
    if (hdmi || vlanSwitch) return handleRead(r);
    if (r.query != "cmd=" + checkCommand) return HttpFakeResponse::text(404, "{}");
    if (!checkBody.isEmpty()) return HttpFakeResponse::text(checkStatus, checkBody, "application/json");
    return HttpFakeResponse::text(checkStatus, loggedIn ? "{\"data\":{\"mode\":1}}" : "{\"reason\":\"notAuth\"}",
                                  "application/json");
  });
  http.on("*", "/cgi/set.cgi", [this](const HttpFakeRequest& r) {
    if (r.query == "cmd=home_logout") {
      loggedIn = false;
      return HttpFakeResponse::text(logoutStatus, "{}");
    }
    if (vlanSwitch && r.query != "cmd=home_loginAuth") return handleVlanWrite(r.query.mid(4), r);
    if (hdmi && r.query != "cmd=home_loginAuth") return handleWrite(r.query.mid(4), r);
    return handleLogin(r);
  });
}

HttpFakeResponse CgiSwitchFake::handleLogin(const HttpFakeRequest& r) {
  ++logins;
  lastBody = r.body;
  QString form = QString::fromLatin1(r.body);
  if (jsonLogin) {
    const QJsonObject object = QJsonDocument::fromJson(r.body).object();
    form = object.size() == 1 ? object.keys().first() : QString();
  }
  lastForm.clear();
  for (const QString& pair : form.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    lastForm[pair.left(eq)] = pair.mid(eq + 1);
  }
  // The password arrives percent-encoded Base64, or as typed without a modulus.
  const QString sent = lastForm["password"];
  lastClearPassword = modulusData.contains("\"\"") ? QByteArray::fromPercentEncoding(sent.toLatin1()) : key.decrypt(sent);
  loggedIn = lastForm["_ds"] == "1" && lastForm["_de"] == "1" && decoded(lastForm["username"]) == user &&
             lastClearPassword == password;
  return HttpFakeResponse::text(authStatus, "{}");
}

void CgiSwitchFake::enableHdmiSwitch(int count) {
  hdmi = true;
  checkCommand = QStringLiteral("port_hdmiportVlan");
  ports.clear();
  const int half = count / 2;
  for (int i = 0; i < count; ++i) {
    const QString role = i < half - 1 ? "Input" : (i < count - 2 ? "Output" : "Mgmt");
    ports.push_back(Port{QString(), role, true});
  }
  for (auto& mode : routes) mode.clear();
  activeMode = 1;
  accounts = {Account{"admin", 15, password}, Account{"user", 1, {}}};
}

std::vector<std::pair<int, int>> CgiSwitchFake::routePairs(int mode) const {
  std::vector<std::pair<int, int>> pairs;
  for (const auto& [input, bits] : routes[mode - 1])
    for (int k = 0; k < 64; ++k)
      if ((bits >> k) & 1U) pairs.emplace_back(input, k);
  return pairs;
}

void CgiSwitchFake::route(int mode, int input, int output) {
  for (auto& [in, bits] : routes[mode - 1]) bits &= ~(quint64(1) << output);
  routes[mode - 1][input] |= quint64(1) << output;
}

QByteArray CgiSwitchFake::statusReply(const QString& command) const {
  QJsonObject data;
  if (command == "sys_acct") {
    QJsonArray users;
    for (const Account& a : accounts) users.append(QJsonObject{{"user", a.user}, {"priv", a.priv}});
    data["users"] = users;
  } else if (command == "panel_info") {
    QJsonArray list;
    for (const Port& p : ports) list.append(QJsonObject{{"autoNego", true}, {"linkup", p.linkup}});
    data["ports"] = list;
  } else if (command == "port_hdmiport") {
    QJsonArray list;
    for (const Port& p : ports) list.append(QJsonObject{{"descp", p.descp}, {"modetype", roleText(p.role)}});
    data["ports"] = list;
  } else if (command.startsWith("port_hdmiportVlan")) {
    const qsizetype at = command.indexOf("&mode=");
    const int mode = at < 0 ? activeMode : command.mid(at + 6).toInt();
    if (mode < 1 || mode > 4) return "{}";
    QJsonArray inputs;
    QJsonArray outputs;
    for (int i = 0; i < static_cast<int>(ports.size()); ++i) {
      if (ports[i].role == "Input") {
        const auto found = routes[mode - 1].find(i);
        const quint64 bits = found == routes[mode - 1].end() ? 0 : found->second;
        inputs.append(QJsonObject{{"inPort", i},
                                  {"descp", ports[i].descp},
                                  {"outmap", static_cast<qint64>(bits & 0xffffffffULL)},
                                  {"outmap2", static_cast<qint64>(bits >> 32)}});
      } else if (ports[i].role == "Output") {
        outputs.append(QJsonObject{{"outPort", i}, {"descp", ports[i].descp}});
      }
    }
    QJsonArray modes;
    for (int m = 1; m <= 4; ++m) modes.append(QJsonObject{{"val", m}, {"name", QString("mode%1").arg(m)}});
    data = QJsonObject{{"mode", mode}, {"activemode", activeMode}, {"inputs", inputs}, {"outputs", outputs}, {"modes", modes}};
  } else {
    return QByteArray();
  }
  return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

HttpFakeResponse CgiSwitchFake::handleRead(const HttpFakeRequest& r) {
  const QString full = r.query.startsWith("cmd=") ? r.query.mid(4) : r.query;
  // The VLAN switch's reads carry a cache-breaking "dummy": faults go by the bare command.
  const QString command = vlanSwitch ? full.section(QLatin1Char('&'), 0, 0) : full;
  if (const auto o = overrides.find(command); o != overrides.end()) return o->second;
  if (readsNeedLogin && !loggedIn) return HttpFakeResponse::text(200, "{\"reason\":\"notAuth\"}", "application/json");
  const QByteArray body = vlanSwitch ? vlanStatusReply(command) : statusReply(command);
  if (body.isEmpty()) return HttpFakeResponse::text(404, "{}");
  HttpFakeResponse answer = HttpFakeResponse::text(200, body, "application/json");
  if (const auto d = delays.find(command); d != delays.end()) answer.delay = d->second;
  return answer;
}

HttpFakeResponse CgiSwitchFake::handleWrite(const QString& command, const HttpFakeRequest& r) {
  writes.push_back(Write{command, r.body, {}, QString::fromLatin1(r.body)});
  if (const auto o = overrides.find(command); o != overrides.end()) return o->second;
  if (readsNeedLogin && !loggedIn) return HttpFakeResponse::text(200, "{\"reason\":\"notAuth\"}", "application/json");
  const std::map<QString, QString> form = rawForm(r.body);
  auto field = [&form](const char* name) {
    const auto it = form.find(QLatin1String(name));
    return it == form.end() ? QString() : it->second;
  };
  const bool framed = r.body.startsWith("_ds=1&") && r.body.endsWith("&_de=1");
  if (command == "port_hdmiportVlanEdit") {
    const int mode = field("mode").toInt();
    if (!framed || mode < 1 || mode > 4) return HttpFakeResponse::text(400, "{}");
    routes[mode - 1].clear();
    for (const auto& [name, value] : form) {
      if (!name.startsWith("outport") || value != "on") continue;
      const QStringList pair = name.mid(7).split('_');
      if (pair.size() == 2) route(mode, pair[0].toInt(), pair[1].toInt());
    }
    activeMode = mode;
  } else if (command == "port_hdmiportEdit") {
    const auto [first, last] = portRange(field("portList"));
    const QString role = field("modetype");
    if (!framed || first < 0 || last >= static_cast<int>(ports.size()) || first > last ||
        (role != "Input" && role != "Output" && role != "Mgmt"))
      return HttpFakeResponse::text(400, "{}");
    for (int i = first; i <= last; ++i) {
      if (ports[i].role != role) {
        for (auto& mode : routes) {
          mode.erase(i);
          for (auto& [in, bits] : mode) bits &= ~(quint64(1) << i);
        }
      }
      ports[i].descp = decoded(field("descp"));
      ports[i].role = role;
    }
  } else if (command == "sys_acctAdd" || command == "sys_acctEdit") {
    const QString name = decoded(field("userName"));
    const QByteArray clear = key.decrypt(field("password"));
    if (!framed || name.isEmpty() || clear == "<decrypt failed>") return HttpFakeResponse::text(400, "{}");
    const int priv = decoded(field("priv")).toInt();
    auto it = std::find_if(accounts.begin(), accounts.end(), [&name](const Account& a) { return a.user == name; });
    if (command == "sys_acctAdd") {
      if (it != accounts.end()) return HttpFakeResponse::text(409, "{}");
      accounts.push_back(Account{name, priv, clear});
    } else {
      if (it == accounts.end()) return HttpFakeResponse::text(404, "{}");
      it->priv = priv;
      it->password = clear;
    }
  } else if (command == "sys_acctDel") {
    const QString name = decoded(field("user"));
    const auto before = accounts.size();
    std::erase_if(accounts, [&name](const Account& a) { return a.user == name; });
    if (accounts.size() == before) return HttpFakeResponse::text(404, "{}");
  } else if (command == "sys_reboot") {
    const QJsonObject object = QJsonDocument::fromJson(r.body).object();
    if (object.size() != 1 || object.keys().first() != "_ds=1&empty=1&_de=1") return HttpFakeResponse::text(400, "{}");
    ++reboots;
    loggedIn = false;
  } else {
    return HttpFakeResponse::text(404, "{}");
  }
  HttpFakeResponse answer = HttpFakeResponse::text(200, "{}", "application/json");
  if (const auto d = delays.find(command); d != delays.end()) answer.delay = d->second;
  return answer;
}

void CgiSwitchFake::enableVlanSwitch(int count, int firstVlan) {
  vlanSwitch = true;
  checkCommand = QStringLiteral("vlan_membership");
  vlanPorts.clear();
  vlans = {1};
  const int inputs = count / 2 - 1;
  for (int i = 0; i < count; ++i) {
    VlanPort p;
    if (i < inputs) {
      p.mode = 0;
      p.pvid = firstVlan + i;
      p.membership = QString::number(p.pvid) + QStringLiteral("UP");
      vlans.push_back(p.pvid);
    } else if (i < count - 2) {
      p.mode = 1;
    }
    vlanPorts.push_back(p);
  }
}

std::vector<CgiSwitchFake::Write> CgiSwitchFake::writesOf(const QString& command) const {
  std::vector<Write> out;
  for (const Write& w : writes)
    if (w.command == command) out.push_back(w);
  return out;
}

int CgiSwitchFake::vlanOf(int port) const {
  const QString token = vlanPorts.at(static_cast<size_t>(port)).membership;
  qsizetype digits = 0;
  while (digits < token.size() && token[digits].isDigit()) ++digits;
  return digits == 0 ? 1 : token.left(digits).toInt();
}

QByteArray CgiSwitchFake::vlanStatusReply(const QString& command) const {
  QJsonArray list;
  if (command == "sys_acct") {
    QJsonArray users;
    for (const Account& a : accounts) users.append(QJsonObject{{"user", a.user}, {"priv", a.priv}});
    if (accounts.empty()) users = QJsonArray{QJsonObject{{"user", user}, {"priv", 15}}};
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"users", users}}}}).toJson(QJsonDocument::Compact);
  }
  for (const VlanPort& p : vlanPorts) {
    if (command == "panel_info")
      list.append(QJsonObject{{"autoNego", true}, {"linkup", p.linkup}});
    else if (command == "vlan_membership")
      list.append(QJsonObject{{"mode", 2}, {"adminVlans", p.membership}, {"operVlans", p.membership}});
    else if (command == "vlan_port")
      list.append(QJsonObject{{"mode", p.mode}, {"pvid", p.pvid}, {"accFrameType", 0}, {"ingressFilter", true},
                              {"uplink", false}, {"tpid", "0x8100"}});
    else if (command == "port_port")
      list.append(QJsonObject{{"descp", p.descp}, {"adminStatus", p.adminStatus}, {"adminSpeed", p.adminSpeed},
                              {"adminDuplex", p.adminDuplex}, {"adminFlowCtrl", p.adminFlowCtrl}});
    else
      return QByteArray();
  }
  return QJsonDocument(QJsonObject{{"data", QJsonObject{{"ports", list}}}}).toJson(QJsonDocument::Compact);
}

HttpFakeResponse CgiSwitchFake::handleVlanWrite(const QString& query, const HttpFakeRequest& r) {
  const QString command = query.section(QLatin1Char('&'), 0, 0);
  Write write{command, r.body, {}, QString::fromUtf8(r.body)};
  const qsizetype at = query.indexOf(QLatin1String("&dummy="));
  if (at >= 0) write.dummy = query.mid(at + 7);
  if (r.body.startsWith('{')) {
    const QJsonObject object = QJsonDocument::fromJson(r.body).object();
    write.form = object.size() == 1 ? object.keys().first() : QString();
  }
  writes.push_back(write);
  if (const auto o = overrides.find(command); o != overrides.end()) return o->second;
  if (readsNeedLogin && !loggedIn) return HttpFakeResponse::text(200, "{\"reason\":\"notAuth\"}", "application/json");
  const std::map<QString, QString> form = rawForm(write.form.toUtf8());
  auto field = [&form](const char* name) {
    const auto it = form.find(QLatin1String(name));
    return it == form.end() ? QString() : it->second;
  };
  const bool framed = write.form.startsWith("_ds=1&") && write.form.endsWith("&_de=1");
  const int count = static_cast<int>(vlanPorts.size());
  auto gePort = [&](int& index) {
    const QString list = field("portList");
    if (!list.startsWith(QLatin1String("GE"))) return false;
    bool ok = false;
    index = list.mid(2).toInt(&ok) - 1;
    return ok && index >= 0 && index < count;
  };
  int index = -1;
  if (command == "vlan_membershipEdit") {
    bool ok = false;
    index = field("port").toInt(&ok);
    const QString token = field("A");
    if (!framed || !ok || index < 0 || index >= count || token.isEmpty()) return HttpFakeResponse::text(400, "{}");
    vlanPorts[index].membership = token;
    if (token.contains('P')) vlanPorts[index].pvid = vlanOf(index);
  } else if (command == "vlan_portEdit") {
    if (!framed || !gePort(index)) return HttpFakeResponse::text(400, "{}");
    vlanPorts[index].mode = field("mode").toInt();
    vlanPorts[index].pvid = field("pvid").toInt();
  } else if (command == "port_portEdit") {
    if (!framed || !gePort(index)) return HttpFakeResponse::text(400, "{}");
    VlanPort& p = vlanPorts[index];
    p.descp = decoded(field("descp"));
    p.adminStatus = decoded(field("adminStatus"));
    p.adminSpeed = decoded(field("adminSpeed"));
    p.adminDuplex = decoded(field("adminDuplex"));
    p.adminFlowCtrl = decoded(field("adminFlowCtrl"));
  } else if (command == "vlan_create") {
    if (!framed) return HttpFakeResponse::text(400, "{}");
    vlans.clear();
    for (const QString& id : decoded(field("vlanList")).split(',')) vlans.push_back(id.toInt());
  } else if (command == "home_save") {
    if (r.body != "{}") return HttpFakeResponse::text(400, "{}");
    ++saves;
  } else if (command == "sys_reboot") {
    const QJsonObject object = QJsonDocument::fromJson(r.body).object();
    if (object.size() != 1 || object.keys().first() != "_ds=1&empty=1&_de=1") return HttpFakeResponse::text(400, "{}");
    ++reboots;
    loggedIn = false;
  } else {
    return HttpFakeResponse::text(404, "{}");
  }
  HttpFakeResponse answer = HttpFakeResponse::text(200, "{}", "application/json");
  if (const auto d = delays.find(command); d != delays.end()) answer.delay = d->second;
  return answer;
}

}  // namespace brelo::test
