#pragma once
// Root and lanset pages of the units and hosts a bench sweep meets, as the
// loopback fakes of the bench tests serve them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brelo::avbp::test {

// The lanset fields of a KX-515/590 unit.
inline QByteArray lansetPage(const QString& ip, const QString& mac, const QString& mask = QStringLiteral("255.255.255.0")) {
  return QStringLiteral("<html><form action=/tgi/lanset.tgi><input name=IP value=%1 size=15><input name=MK value=%2>"
                        "<input name=MA value=%3></form></html>")
      .arg(ip, mask, mac)
      .toUtf8();
}

// The frame page a KX-515/590 shows at "/" (no fields of its own).
inline QByteArray lansetMenuPage() {
  return "<html><script src=menu.js></script><script src=frame.js></script><body onload=rCreatMenuBody()></body></html>";
}

// A KX-834 root page: its information fields.
inline QByteArray ip755DecoderPage(const QString& ip, const QString& mac) {
  QString html = QStringLiteral("<html><title>IPTV RX Information</title><span id=\"cfg_macaddr\">%1</span>").arg(mac);
  const QStringList octets = ip.split(QLatin1Char('.'));
  const QStringList mask{"255", "255", "255", "0"};
  for (int i = 0; i < 4; ++i) html += QStringLiteral("<input id=\"cfg_ipaddr%1\" value=\"%2\">").arg(i).arg(octets.value(i));
  for (int i = 0; i < 4; ++i) html += QStringLiteral("<input id=\"cfg_netmask%1\" value=\"%2\">").arg(i).arg(mask[i]);
  return (html + QStringLiteral("</html>")).toUtf8();
}

// A KX-709 root page: a bare login form.
inline QByteArray ip755EncoderPage() {
  return "<html><title>IPTV TX Login</title><form name=userlogin><input name=pwd></form></html>";
}

inline QByteArray foreignPage() { return "<html><title>Printer status</title><body>Ready</body></html>"; }

}  // namespace brelo::avbp::test
