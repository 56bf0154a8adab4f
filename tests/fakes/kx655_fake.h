#pragma once
// Several managed HDMI switches of a KX-655 matrix on loopback, each on its
// own 127.0.X.N address, port 80, speaking the switch CGI API: the RSA web
// login (modulus, form, logout), the thirteen status reads (routing of the
// running mode, port list, front panel, nine presets, accounts), and the
// routing write as "outport<in>_<out>=on" pairs. A switch forgets its session
// on a reboot or when a test drops it; reads then answer "notAuth".
#include <array>
#include <chrono>
#include <map>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"
#include "fakes/rsa_test_key.h"

namespace brelo::test {

struct Kx655Fake : DeviceFake {
  explicit Kx655Fake(const QStringList& addresses);

  struct Port {
    QString descp;
    QString role;  // "Input", "Output" or "Mgmt"
    bool linkup = true;
  };
  struct Account {
    QString user;
    int priv = 1;
  };
  struct Write {
    QString command;  // "hdmi_hdmiportVlanEdit", ...
    QByteArray body;
  };
  // One switch's state.
  struct Unit {
    bool loggedIn = false;
    int logins = 0;
    std::vector<Port> ports;
    int activeMode = 1;
    // Per preset (index 0 = preset 1): input port -> bitmap of the outputs it feeds.
    std::array<std::map<int, quint64>, 9> routes;
    std::array<QString, 9> presetNames;
    std::vector<Account> accounts;
    std::vector<Write> writes;
    // Answers by the text after "cmd=" ("sys_acct", "hdmi_hdmiPresets&selPreset=3"),
    // in place of the switch's own.
    std::map<QString, HttpFakeResponse> overrides;
    QByteArray lastClearPassword;  // of the last login or account change
    int reboots = 0;
  };

  RsaTestKey key;
  QString user = QStringLiteral("admin");
  QByteArray password = "s3cret-pass";
  // Reads answer "notAuth" until a login succeeded.
  bool readsNeedLogin = true;
  // Hands out an empty modulus, as a switch without login encryption does:
  // the login form then carries the password itself.
  bool emptyModulus = false;

  Unit& unit(int i) { return m_state.at(static_cast<size_t>(i)); }
  const Unit& unit(int i) const { return m_state.at(static_cast<size_t>(i)); }
  // `count` ports: the first half less one inputs, then outputs, the last two management.
  void layout(int i, int count);
  // The switch forgets its session, as after a time-out on its side.
  void dropSession(int i) { unit(i).loggedIn = false; }
  // Routing of preset M (1-9) as (input, output) pairs.
  std::vector<std::pair<int, int>> routePairs(int i, int mode) const;
  void route(int i, int mode, int input, int output);
  // The reply text of a read command now.
  QByteArray statusReply(int i, const QString& command) const;
  // Status reads of one unit (GETs of get.cgi but the login query) so far.
  int readCount(int i) const;

 private:
  HttpFakeResponse handleGet(int i, const HttpFakeRequest& r);
  HttpFakeResponse handleSet(int i, const HttpFakeRequest& r);
  QByteArray routingReply(int i, int preset, bool running) const;
  std::vector<Unit> m_state;
};

}  // namespace brelo::test
