#include "fakes/goform_switch_fake.h"

#include <QUrl>

namespace brelo::test {

namespace goform_fake_detail {

QList<QPair<QString, QString>> formFields(const QByteArray& body) {
  QList<QPair<QString, QString>> out;
  for (const QByteArray& part : body.split('&')) {
    if (part.isEmpty()) continue;
    const qsizetype eq = part.indexOf('=');
    QByteArray name = eq < 0 ? part : part.left(eq);
    QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
    name.replace('+', ' ');
    value.replace('+', ' ');
    out << qMakePair(QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value));
  }
  return out;
}

QString field(const QList<QPair<QString, QString>>& fields, const QString& name) {
  for (const auto& f : fields)
    if (f.first == name) return f.second;
  return {};
}

HttpFakeResponse html(const QByteArray& body) { return HttpFakeResponse::text(200, body, "text/html"); }

const QByteArray kLoginPage = "<!DOCTYPE html><html><body><form action=\"/goform/login\">userName password</form></body></html>";

}  // namespace goform_fake_detail
using namespace goform_fake_detail;

GoformSwitchFake::GoformSwitchFake(const QStringList& addresses, int portCount, QObject* parent)
    : DeviceFake(addresses, quint16(80), parent), m_switches(addresses.size()) {
  for (size_t u = 0; u < m_switches.size(); ++u) {
    Switch& s = m_switches[u];
    s.ports.resize(static_cast<size_t>(portCount));
    for (int i = 0; i < portCount; ++i) {
      Port& p = s.ports[static_cast<size_t>(i)];
      if (i <= 10) {
        p.mode = 2;
        // VLANs span the stacked switches, so each switch's inputs get VLANs of their own.
        p.pvid = 10 * (i + 1) + 200 * static_cast<int>(u);
      } else if (i <= 21) {
        p.mode = 0;
      }
      p.linkup = i % 3 == 0;
    }
    rebuildVlans(static_cast<int>(u));
  }
  connect(this, &DeviceFake::cameUp, this, [this](int u) { unit(u).sessions.clear(); });
  install();
}

void GoformSwitchFake::rebuildVlans(int u) {
  Switch& s = unit(u);
  s.vlans.clear();
  s.vlans[1];
  for (size_t i = 0; i < s.ports.size(); ++i) {
    const int vid = s.ports[i].pvid;
    s.vlans[vid].first.insert(static_cast<int>(i) + 1);
    s.vlans[vid].second.insert(static_cast<int>(i) + 1);
  }
  for (int v = 0; v < s.extraVlans; ++v)
    for (size_t i = 22; i < s.ports.size(); ++i) s.vlans[200 + v].first.insert(static_cast<int>(i) + 1);
}

void GoformSwitchFake::route(int u, int output, int input) {
  Switch& s = unit(u);
  s.ports[static_cast<size_t>(output - 1)].pvid = s.ports[static_cast<size_t>(input - 1)].pvid;
  rebuildVlans(u);
}

bool GoformSwitchFake::authed(int u, const HttpFakeRequest& request) const {
  const std::optional<QString> session = request.cookie(QStringLiteral("SESSIONID"));
  return session && m_switches[static_cast<size_t>(u)].sessions.count(*session) > 0;
}

QByteArray GoformSwitchFake::vlanTable(int u) const {
  const Switch& s = m_switches[static_cast<size_t>(u)];
  QByteArray out = "{data:[";
  bool first = true;
  for (const auto& [vid, members] : s.vlans) {
    QByteArray m = "0";
    QByteArray un = "0";
    for (size_t p = 1; p <= s.ports.size(); ++p) {
      m += members.first.count(static_cast<int>(p)) ? '1' : '0';
      un += members.second.count(static_cast<int>(p)) ? '1' : '0';
    }
    if (!first) out += ",";
    first = false;
    out += "{vid:" + QByteArray::number(vid) + ",name:'VLAN" + QByteArray::number(vid) + "',M:'" + m + "',U:'" + un + "'}";
  }
  // The switch's JavaScript leaves a comma before the closing bracket.
  out += ",]}";
  return out;
}

QByteArray GoformSwitchFake::vlanPage(int u) const {
  const Switch& s = m_switches[static_cast<size_t>(u)];
  QByteArray out = "<!DOCTYPE html>\n<html><head><title>Vlan Port Configuration</title></head><body><script>\n";
  for (size_t i = 0; i < s.ports.size(); ++i)
    out += "portVlan[" + QByteArray::number(static_cast<int>(i)) + "] = new portVlanItem(" +
           QByteArray::number(static_cast<int>(i) + 1) + ", " + QByteArray::number(s.ports[i].pvid) + ", " +
           QByteArray::number(s.ports[i].mode) + ", 0, '');\n";
  out += "</script></body></html>";
  return out;
}

QByteArray GoformSwitchFake::portPage(int u) const {
  const Switch& s = m_switches[static_cast<size_t>(u)];
  QByteArray out = "<html><head><title>Port Configuration</title></head><body><script>\n";
  for (size_t i = 0; i < s.ports.size(); ++i) {
    const QByteArray n = QByteArray::number(static_cast<int>(i) + 1);
    out += "portCfg[" + QByteArray::number(static_cast<int>(i)) + "] = new portConfigItem(" + n + ", 0, " +
           (s.ports[i].disabled ? "1" : "0") + ", 1, 2, 1, 0, 0, '" + s.ports[i].descp.toUtf8() + "');\n";
    out += "portSt[" + QByteArray::number(static_cast<int>(i)) + "] = new portStatusItem(" + n + ", 0, " +
           (s.ports[i].linkup ? "1" : "0") + ", 2, 1);\n";
  }
  out += "</script></body></html>";
  return out;
}

void GoformSwitchFake::install() {
  on("POST", QStringLiteral("/goform/login"), [this](int u, const HttpFakeRequest& r) {
    const auto fields = formFields(r.body);
    Switch& s = unit(u);
    if (field(fields, QStringLiteral("userName")) != user || field(fields, QStringLiteral("password")) != password)
      return html(kLoginPage);
    const QString session = QStringLiteral("S%1x%2").arg(u).arg(m_nextSession++);
    s.sessions.insert(session);
    ++s.logins;
    return HttpFakeResponse::redirect("/index.asp?SESSIONID=" + session.toLatin1());
  });
  on("POST", QStringLiteral("/goform/getVlanCfg"), [this](int u, const HttpFakeRequest& r) {
    if (!authed(u, r)) return HttpFakeResponse::text(200, "{reason:'notAuth'}");
    return HttpFakeResponse::text(200, vlanTable(u));
  });
  on("GET", QStringLiteral("/save/ethernet_vlan_portCfg.asp"), [this](int u, const HttpFakeRequest& r) {
    if (!authed(u, r)) return HttpFakeResponse::redirect("/login.asp");
    return html(vlanPage(u));
  });
  on("GET", QStringLiteral("/save/ethernet_port_cfg.asp"), [this](int u, const HttpFakeRequest& r) {
    if (!authed(u, r)) return html(kLoginPage);
    return html(portPage(u));
  });
  const QStringList writes{QStringLiteral("/goform/setPortVlanCfg"), QStringLiteral("/goform/setPortCfg"),
                           QStringLiteral("/goform/setVlanCfg"), QStringLiteral("/goform/setConfig"),
                           QStringLiteral("/goform/systemReboot"), QStringLiteral("/goform/loginOut")};
  for (const QString& path : writes) {
    on("POST", path, [this, path](int u, const HttpFakeRequest& r) {
      Switch& s = unit(u);
      if (!authed(u, r)) return HttpFakeResponse::redirect("/login.asp");
      const auto fields = formFields(r.body);
      s.posts << FormPost{path, fields, r.body};
      const int port = field(fields, QStringLiteral("port")).toInt();
      const bool inRange = port >= 1 && port <= static_cast<int>(s.ports.size());
      if (path.endsWith(QLatin1String("setPortVlanCfg")) && inRange) {
        Port& p = s.ports[static_cast<size_t>(port - 1)];
        p.mode = field(fields, QStringLiteral("portMode")).toInt();
        p.pvid = field(fields, QStringLiteral("portPvid")).toInt();
        rebuildVlans(u);
      } else if (path.endsWith(QLatin1String("setPortCfg")) && inRange) {
        Port& p = s.ports[static_cast<size_t>(port - 1)];
        p.descp = field(fields, QStringLiteral("description"));
        p.disabled = field(fields, QStringLiteral("portLinkEnable")) == QLatin1String("0");
      } else if (path.endsWith(QLatin1String("setConfig"))) {
        ++s.saves;
        return HttpFakeResponse::text(s.saveStatus, "");
      } else if (path.endsWith(QLatin1String("systemReboot"))) {
        ++s.reboots;
      } else if (path.endsWith(QLatin1String("loginOut"))) {
        s.sessions.erase(r.cookie(QStringLiteral("SESSIONID")).value_or(QString()));
        return HttpFakeResponse::text(200, "");
      }
      return HttpFakeResponse::redirect("/" + field(fields, QStringLiteral("JUMP")).toLatin1());
    });
  }
}

}  // namespace brelo::test
