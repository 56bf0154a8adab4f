#pragma once
// KX-270 switches on loopback, each with its form web interface on port 80:
// a form login that answers 302 with a SESSIONID, a session cookie checked on
// every other request (a login page, a redirect or {reason:'notAuth'} without
// one), the VLAN table as a JavaScript-style object, the port VLAN page and
// the port page built from portVlanItem, portConfigItem and portStatusItem
// lines, and the form writes, each recorded with its fields in order and
// applied. Sessions expire when a test says so.
#include <map>
#include <set>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"

namespace brelo::test {

class GoformSwitchFake : public DeviceFake {
  Q_OBJECT
 public:
  struct Port {
    int mode = 1;  // 2 input, 0 output, 1 switch port
    int pvid = 1;
    QString descp;
    bool disabled = false;
    bool linkup = false;
  };
  struct FormPost {
    QString path;
    QList<QPair<QString, QString>> fields;  // in the order sent
    QByteArray body;
  };
  struct Switch {
    std::vector<Port> ports;
    // VLAN id -> (member ports, untagged member ports), ports 1-based.
    std::map<int, std::pair<std::set<int>, std::set<int>>> vlans;
    std::set<QString> sessions;
    QList<FormPost> posts;
    int logins = 0;
    int saves = 0;
    int reboots = 0;
    // Answers to /goform/setConfig (200 unless set).
    int saveStatus = 200;
    // Further VLANs with the switch ports as tagged members (ids from 200).
    int extraVlans = 0;
  };

  // `portCount` ports per switch: 1..11 inputs on VLANs 10..110, 12..22 outputs, the rest switch ports.
  GoformSwitchFake(const QStringList& addresses, int portCount = 28, QObject* parent = nullptr);

  Switch& unit(int i = 0) { return m_switches[static_cast<size_t>(i)]; }
  QString user = QStringLiteral("admin");
  QString password = QStringLiteral("p&ss word");
  // Every session of the unit ends: its next answers are those of a logged-out browser.
  void expireSessions(int i) { unit(i).sessions.clear(); }
  // Routes output port `output` (1-based) to the VLAN of input port `input`.
  void route(int i, int output, int input);
  // Takes a changed `extraVlans` into the VLAN table.
  void refreshVlans(int i) { rebuildVlans(i); }

 private:
  void install();
  bool authed(int unit, const HttpFakeRequest& request) const;
  QByteArray vlanTable(int unit) const;
  QByteArray vlanPage(int unit) const;
  QByteArray portPage(int unit) const;
  void rebuildVlans(int unit);

  std::vector<Switch> m_switches;
  int m_nextSession = 1;
};

}  // namespace brelo::test
