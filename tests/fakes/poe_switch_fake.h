#pragma once
// KX-325/KX-254 PoE switches on loopback (one per 127.0.0.N, port 80): the
// form login, pages that declare their state in a script block (PoE summary,
// VLAN pages), and the writes (PoE set, VLAN create and modify, save,
// restart), each recorded with its form fields and cookies. Every request
// but the login must carry the switch's user name and password as cookies.
#include <map>

#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"

namespace brelo::test {

class PoeSwitchFake : public DeviceFake {
  Q_OBJECT
 public:
  struct Write {
    int unit = 0;
    QString path;
    std::map<QString, QString> form;
    QString cookieUser;
    QString cookiePassword;
    QString host;
    QString cookieHeader;  // the whole Cookie header as sent
  };
  struct Switch {
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("admin");
    int ports = 24;
    QList<int> poeState;  // 1 on, 2 off, per port
    std::map<int, std::pair<quint32, quint32>> vlans;  // vid -> low, high member mask
    int loginStatus = 0;       // non-zero: the login answers this status
    int rebootStatus = 200;
    bool scriptBlocks = true;  // false: pages without their script block
    int logins = 0;
  };

  explicit PoeSwitchFake(const QStringList& addresses, QObject* parent = nullptr);
  Switch& unit(int i) { return m_switches.at(static_cast<size_t>(i)); }
  QList<Write> writes;
  QList<Write> writesTo(const QString& path) const;

 private:
  HttpFakeResponse handle(int i, const HttpFakeRequest& r);
  std::vector<Switch> m_switches;
};

}  // namespace brelo::test
