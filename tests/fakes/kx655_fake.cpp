#include "fakes/kx655_fake.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brelo::test {

namespace kx655_fake_detail {

const char* kindText(const QString& role) {
  if (role == "Input") return "lang('hdmi','txtHdmiInput')";
  if (role == "Output") return "lang('hdmi','txtHdmiOutput')";
  return "lang('hdmi','txtHdmiMgmt')";
}

// "a=1&b=2" without decoding the values.
std::vector<std::pair<QString, QString>> formPairs(const QByteArray& body) {
  std::vector<std::pair<QString, QString>> out;
  for (const QByteArray& pair : body.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    if (eq < 0) continue;
    out.emplace_back(QString::fromLatin1(pair.left(eq)), QString::fromLatin1(pair.mid(eq + 1)));
  }
  return out;
}

HttpFakeResponse json(const QByteArray& body) { return HttpFakeResponse::text(200, body, "application/json"); }

const QByteArray kNotAuth = "{\"reason\":\"notAuth\"}";

}  // namespace kx655_fake_detail

using namespace kx655_fake_detail;

Kx655Fake::Kx655Fake(const QStringList& addresses) : DeviceFake(addresses), m_state(addresses.size()) {
  for (int i = 0; i < unitCount(); ++i) layout(i, 24);
  QObject::connect(this, &DeviceFake::cameUp, this, [this](int i) { unit(i).loggedIn = false; });
  on("GET", "/cgi/get.cgi", [this](int i, const HttpFakeRequest& r) { return handleGet(i, r); });
  on("*", "/cgi/set.cgi", [this](int i, const HttpFakeRequest& r) { return handleSet(i, r); });
}

void Kx655Fake::layout(int i, int count) {
  Unit& u = unit(i);
  u.ports.clear();
  const int half = count / 2;
  for (int k = 0; k < count; ++k) {
    const QString role = k < half - 1 ? "Input" : (k < count - 2 ? "Output" : "Mgmt");
    u.ports.push_back(Port{QString(), role, true});
  }
  for (auto& preset : u.routes) preset.clear();
  for (int n = 0; n < 9; ++n) u.presetNames[n] = n == 8 ? QStringLiteral("Current") : QStringLiteral("Preset%1").arg(n + 1);
  u.activeMode = 1;
  u.accounts = {Account{"admin", 15}, Account{"user", 1}};
}

std::vector<std::pair<int, int>> Kx655Fake::routePairs(int i, int mode) const {
  std::vector<std::pair<int, int>> pairs;
  for (const auto& [input, bits] : unit(i).routes[mode - 1])
    for (int k = 0; k < 64; ++k)
      if ((bits >> k) & 1U) pairs.emplace_back(input, k);
  return pairs;
}

void Kx655Fake::route(int i, int mode, int input, int output) {
  auto& preset = unit(i).routes[mode - 1];
  for (auto& [in, bits] : preset) bits &= ~(quint64(1) << output);
  preset[input] |= quint64(1) << output;
}

int Kx655Fake::readCount(int i) const {
  int n = 0;
  for (const FakeRequestRecord& r : logOf(i))
    if (r.what.startsWith("GET /cgi/get.cgi") && !r.what.endsWith("cmd=home_login")) ++n;
  return n;
}

QByteArray Kx655Fake::routingReply(int i, int preset, bool running) const {
  const Unit& u = unit(i);
  QJsonArray inputs;
  QJsonArray outputs;
  for (int k = 0; k < static_cast<int>(u.ports.size()); ++k) {
    if (u.ports[k].role == "Input") {
      const auto it = u.routes[preset - 1].find(k);
      const quint64 bits = it == u.routes[preset - 1].end() ? 0 : it->second;
      inputs.append(QJsonObject{{"inPort", k},
                                {"descp", u.ports[k].descp},
                                {"outmap", static_cast<qint64>(bits & 0xffffffffULL)},
                                {"outmap2", static_cast<qint64>(bits >> 32)}});
    } else if (u.ports[k].role == "Output") {
      outputs.append(QJsonObject{{"outPort", k}, {"descp", u.ports[k].descp}});
    }
  }
  QJsonArray presets;
  for (int n = 0; n < 9; ++n) presets.append(QJsonObject{{"val", n + 1}, {"name", u.presetNames[n]}});
  QJsonObject data{{"mode", preset}, {"inputs", inputs}, {"outputs", outputs}, {"presets", presets}};
  data["activemode"] = running ? u.activeMode : preset;
  return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

QByteArray Kx655Fake::statusReply(int i, const QString& command) const {
  const Unit& u = unit(i);
  if (command == "hdmi_hdmiportVlan") return routingReply(i, u.activeMode, true);
  if (command.startsWith("hdmi_hdmiPresets&selPreset=")) {
    const int n = command.section('=', 1).toInt();
    if (n < 1 || n > 9) return "{}";
    return routingReply(i, n, false);
  }
  QJsonObject data;
  if (command == "hdmi_hdmiport") {
    QJsonArray ports;
    for (const Port& p : u.ports) ports.append(QJsonObject{{"descp", p.descp}, {"modetype", kindText(p.role)}});
    data["ports"] = ports;
  } else if (command == "panel_info") {
    QJsonArray ports;
    for (const Port& p : u.ports) ports.append(QJsonObject{{"linkup", p.linkup}, {"autoNego", true}});
    data["ports"] = ports;
  } else if (command == "sys_acct") {
    QJsonArray users;
    for (const Account& a : u.accounts) users.append(QJsonObject{{"user", a.user}, {"priv", a.priv}});
    data["users"] = users;
  } else {
    return {};
  }
  return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

HttpFakeResponse Kx655Fake::handleGet(int i, const HttpFakeRequest& r) {
  Unit& u = unit(i);
  const QString command = r.query.startsWith("cmd=") ? r.query.mid(4) : QString();
  if (command == "home_login")
    return json("{\"data\":{\"modulus\":\"" + (emptyModulus ? QByteArray() : key.modulusHex().toLatin1()) + "\"}}");
  if (const auto o = u.overrides.find(command); o != u.overrides.end()) return o->second;
  if (readsNeedLogin && !u.loggedIn) return json(kNotAuth);
  const QByteArray body = statusReply(i, command);
  if (body.isEmpty()) return HttpFakeResponse::text(404, "{}");
  return json(body);
}

HttpFakeResponse Kx655Fake::handleSet(int i, const HttpFakeRequest& r) {
  Unit& u = unit(i);
  const QString command = r.query.startsWith("cmd=") ? r.query.mid(4) : QString();
  if (command == "home_logout") {
    u.loggedIn = false;
    return json("{}");
  }
  if (command == "home_loginAuth") {
    ++u.logins;
    QString name;
    QString sent;
    bool framed = r.body.startsWith("_ds=1&") && r.body.endsWith("&_de=1");
    for (const auto& [k, v] : formPairs(r.body)) {
      if (k == "username") name = QString::fromUtf8(QByteArray::fromPercentEncoding(v.toLatin1()));
      if (k == "password") sent = v;
    }
    u.lastClearPassword = emptyModulus ? QByteArray::fromPercentEncoding(sent.toLatin1()) : key.decrypt(sent);
    u.loggedIn = framed && name == user && u.lastClearPassword == password;
    return json("{}");
  }
  if (const auto o = u.overrides.find(command); o != u.overrides.end()) return o->second;
  u.writes.push_back(Write{command, r.body});
  if (readsNeedLogin && !u.loggedIn) return json(kNotAuth);
  if (command == "hdmi_hdmiportVlanEdit") {
    if (!r.body.startsWith("_ds=1&") || !r.body.endsWith("&_de=1")) return HttpFakeResponse::text(400, "{}");
    int mode = 0;
    std::map<int, quint64> routing;
    for (const auto& [k, v] : formPairs(r.body)) {
      if (k == "mode") mode = v.toInt();
      if (k.startsWith("outport") && v == "on") {
        const QStringList io = k.mid(7).split('_');
        if (io.size() == 2) routing[io[0].toInt()] |= quint64(1) << io[1].toInt();
      }
    }
    if (mode < 1 || mode > 9) return HttpFakeResponse::text(400, "{}");
    u.routes[mode - 1] = routing;
    u.activeMode = mode;
    return json("{}");
  }
  std::map<QString, QString> form;
  for (const auto& [k, v] : formPairs(r.body)) form[k] = QString::fromUtf8(QByteArray::fromPercentEncoding(v.toLatin1()));
  if (command == "hdmi_hdmiPresetRename") {
    const int n = form["selPreset"].toInt();
    if (n < 1 || n > 9) return HttpFakeResponse::text(400, "{}");
    u.presetNames[n - 1] = form["presetRename"];
  } else if (command == "hdmi_hdmiportEdit") {
    const int port = form["portList"].mid(2).toInt() - 1;
    if (!form["portList"].startsWith("GE") || port < 0 || port >= static_cast<int>(u.ports.size()))
      return HttpFakeResponse::text(400, "{}");
    u.ports[port].descp = form["descp"];
    u.ports[port].role = form["modetype"];
  } else if (command == "sys_acctAdd" || command == "sys_acctEdit") {
    // The password arrives percent-encoded Base64 under the switch's key.
    QString sent;
    for (const auto& [k, v] : formPairs(r.body))
      if (k == "password") sent = v;
    u.lastClearPassword = key.decrypt(sent);
    const QString name = form["userName"];
    auto it = std::find_if(u.accounts.begin(), u.accounts.end(), [&](const Account& a) { return a.user == name; });
    if (command == "sys_acctAdd" && it == u.accounts.end()) u.accounts.push_back(Account{name, form["priv"].toInt()});
    else if (it != u.accounts.end()) it->priv = form["priv"].toInt();
  } else if (command == "sys_acctDel") {
    std::erase_if(u.accounts, [&](const Account& a) { return a.user == form["user"]; });
  } else if (command == "sys_reboot") {
    ++u.reboots;
  }
  return json("{}");
}

}  // namespace brelo::test
