#include "fakes/poe_switch_fake.h"

#include <QUrlQuery>

namespace brelo::test {

namespace poe_fake_detail {

QByteArray poePage(const PoeSwitchFake::Switch& s) {
  QStringList state;
  QStringList power;
  for (int p = 0; p < s.ports; ++p) {
    const int v = p < s.poeState.size() ? s.poeState[p] : 1;
    state << QString::number(v);
    power << (v == 1 ? QStringLiteral("\"1\"") : QStringLiteral("\"0\""));
  }
  QByteArray body = "<html><head>";
  if (s.scriptBlocks) body += "<script language=\"javascript\">\n";
  body += "var port_poe_state = new Array(" + state.join(QLatin1Char(',')).toLatin1() + ");\n";
  body += "var port_poe_power_info = new Array(" + power.join(QLatin1Char(',')).toLatin1() + ");\n";
  body += "var device_power_info = new Array(0,600000,20000,580000);\n";
  body += "var MaxPortNo = " + QByteArray::number(s.ports) + ";\nvar SoftwareVersion = \"01.00.07\";\n";
  body += "var InitportArray = 1;\nfunction init() {}\n";
  if (s.scriptBlocks) body += "</script>";
  return body + "</head></html>";
}

QByteArray vlanPage(const PoeSwitchFake::Switch& s, int vid) {
  const auto it = s.vlans.find(vid);
  if (it == s.vlans.end()) return "<html>The VLAN does not exist. Please try again.</html>";
  QByteArray body = "<html>";
  if (s.scriptBlocks) body += "<script LANGUAGE=\"JavaScript\" TYPE=\"text/javascript\">\n";
  body += "var vid = " + QByteArray::number(vid) + ";\nvar PortMask=new Array(" + QByteArray::number(it->second.first) +
          "," + QByteArray::number(it->second.second) + ");\nfunction init() {}\n";
  if (s.scriptBlocks) body += "</script>";
  return body + "</html>";
}

quint32 hexMask(const QString& text) {
  QString t = text;
  if (t.startsWith(QLatin1String("0x"))) t = t.mid(2);
  return static_cast<quint32>(t.toULongLong(nullptr, 16));
}

}  // namespace poe_fake_detail

using namespace poe_fake_detail;

PoeSwitchFake::PoeSwitchFake(const QStringList& addresses, QObject* parent) : DeviceFake(addresses, quint16(80), parent) {
  m_switches.resize(static_cast<size_t>(addresses.size()));
  for (const char* method : {"GET", "POST"})
    for (const char* path : {"/en/login_cookie.htm", "/en/poe_summary.htm", "/en/vlan.cgi", "/en/poe_set.cgi",
                             "/clientcookie/vlan_create.cgi", "/en/vlan_modify.cgi", "/en/save_config.cgi", "/en/reset.asp"})
      on(method, QString::fromLatin1(path), [this](int i, const HttpFakeRequest& r) { return handle(i, r); });
}

QList<PoeSwitchFake::Write> PoeSwitchFake::writesTo(const QString& path) const {
  QList<Write> out;
  for (const Write& w : writes)
    if (w.path == path) out << w;
  return out;
}

HttpFakeResponse PoeSwitchFake::handle(int i, const HttpFakeRequest& r) {
  Switch& s = unit(i);
  if (r.path == QLatin1String("/en/login_cookie.htm") && r.method == "POST") {
    ++s.logins;
    if (s.loginStatus) return HttpFakeResponse::text(s.loginStatus, "login");
    const auto f = r.form();
    const bool ok = f.count(QStringLiteral("userName")) && f.at(QStringLiteral("userName")) == s.user &&
                    f.count(QStringLiteral("password")) && f.at(QStringLiteral("password")) == s.password;
    return HttpFakeResponse::text(ok ? 200 : 401, ok ? "ok" : "denied", "text/html");
  }
  if (r.cookie(QStringLiteral("userName")) != s.user || r.cookie(QStringLiteral("password")) != s.password)
    return HttpFakeResponse::text(401, "denied", "text/html");
  if (r.method == "GET" && r.path == QLatin1String("/en/poe_summary.htm"))
    return HttpFakeResponse::text(200, poePage(s), "text/html");
  if (r.method == "GET" && r.path == QLatin1String("/en/vlan.cgi")) {
    const int vid = QUrlQuery(r.query).queryItemValue(QStringLiteral("VID")).toInt();
    return HttpFakeResponse::text(200, vlanPage(s, vid), "text/html");
  }
  if (r.method != "POST") return HttpFakeResponse::text(404, "no");
  Write w{i, r.path, r.form(), r.cookie(QStringLiteral("userName")).value_or(QString()),
          r.cookie(QStringLiteral("password")).value_or(QString()), QString::fromLatin1(r.header("Host")),
          QString::fromUtf8(r.header("Cookie"))};
  writes << w;
  auto field = [&](const char* name) {
    const auto it = w.form.find(QString::fromLatin1(name));
    return it == w.form.end() ? QString() : it->second;
  };
  if (r.path == QLatin1String("/en/poe_set.cgi")) {
    const int state = field("PortPoeState").toInt();
    while (s.poeState.size() < s.ports) s.poeState << 1;
    for (const QString& p : field("port_list").split(QLatin1Char(','))) {
      const int port = p.toInt();
      if (port >= 1 && port <= s.ports) s.poeState[port - 1] = state;
    }
  } else if (r.path == QLatin1String("/clientcookie/vlan_create.cgi")) {
    s.vlans[field("VID").toInt()] = {hexMask(field("MskLow")), hexMask(field("MskHi"))};
  } else if (r.path == QLatin1String("/en/vlan_modify.cgi")) {
    const int vid = field("VID").toInt();
    if (!s.vlans.count(vid)) return HttpFakeResponse::text(200, "The VLAN does not exist. Please try again.", "text/html");
    s.vlans[vid] = {hexMask(field("MskLow")), hexMask(field("MskHi"))};
  } else if (r.path == QLatin1String("/en/reset.asp")) {
    return HttpFakeResponse::text(s.rebootStatus, "reset", "text/html");
  }
  return HttpFakeResponse::text(200, "ok", "text/html");
}

}  // namespace brelo::test
