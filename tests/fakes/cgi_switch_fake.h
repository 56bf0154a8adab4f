#pragma once
// A managed switch's CGI web login on loopback: hands out the modulus of its
// own RSA key, checks the login form (form or JSON framing) with the private
// half, and answers the check read with data or "notAuth".
// With enableHdmiSwitch() it is also a whole HDMI-port AV switch: ports with
// roles, names and link states, routing of four modes as bit fields of
// output ports, accounts; it answers the status reads and takes the writes
// of its CGI API, and can answer slowly, wrongly, not at all, or reboot.
// With enableVlanSwitch() it is a VLAN-routing AV switch instead: ports with a
// port VLAN mode, PVID, membership token, name and link state, and the VLAN
// list; it answers the four status reads and the port names and applies the
// membership, port mode, port name, VLAN create, save and reboot writes,
// recording each body with its cache-breaking "dummy".
// The loopback server, the request log and the faults (drop, stall, reboot)
// come from DeviceFake; a reboot of the fake forgets the login.
#include <array>
#include <chrono>
#include <map>
#include <vector>

#include <QByteArray>
#include <QString>

#include "fakes/device_fake.h"
#include "fakes/http_fake.h"
#include "fakes/rsa_test_key.h"

namespace brelo::test {

struct CgiSwitchFake : DeviceFake {
  explicit CgiSwitchFake(const QString& address, QString checkCommand, bool jsonLogin = false);

  HttpFake& http;  // the switch's web server on its address, port 80
  RsaTestKey key;
  QString checkCommand;  // the get.cgi command that shows whether the login holds
  bool jsonLogin;        // the form arrives as the only member name of a JSON object
  QString user = QStringLiteral("admin");
  QByteArray password = "s3cret-pass";
  QByteArray modulusData;  // the "data" member of the home_login answer; default: the key's modulus
  int loginQueryStatus = 200;
  int authStatus = 200;
  int checkStatus = 200;
  QByteArray checkBody;  // empty: data when logged in, notAuth otherwise
  int logoutStatus = 200;
  bool loggedIn = false;
  int logins = 0;            // login forms received
  std::map<QString, QString> lastForm;
  QByteArray lastBody;
  QByteArray lastClearPassword;

  // --- the HDMI switch ---
  struct Port {
    QString descp;
    QString role;  // "Input", "Output" or "Mgmt"
    bool linkup = true;
  };
  struct Account {
    QString user;
    int priv = 1;
    QByteArray password;  // as decrypted from the last add or edit
  };
  struct Write {
    QString command;  // "port_hdmiportVlanEdit", ...
    QByteArray body;
    QString dummy;  // the "dummy" of the query, when it had one
    QString form;   // the form text: the body, or the member name of its JSON wrapper
  };
  // Default layout of `ports` ports (first half less one inputs, then
  // outputs, last two management), no routes, accounts admin (15) and user (1).
  void enableHdmiSwitch(int ports);
  bool hdmi = false;
  std::vector<Port> ports;
  int activeMode = 1;
  // Per mode (index 0 = mode 1): input port -> bit field of the outputs it feeds.
  std::array<std::map<int, quint64>, 4> routes;
  std::vector<Account> accounts;
  // Answers by command text after "cmd=" ("sys_acct", "port_hdmiportVlan&mode=2"):
  // replace the switch's own reply (status, body, delay, silence).
  std::map<QString, HttpFakeResponse> overrides;
  // Delays of the switch's own answers, by the same command texts.
  std::map<QString, std::chrono::milliseconds> delays;
  // Reads answer "notAuth" until a login succeeded.
  bool readsNeedLogin = true;
  // The next this many requests of any kind are dropped without an answer
  // (a switch restarting); the same count as faults().dropNext.
  int& dropNext;
  std::vector<Write> writes;
  int reboots = 0;  // reboot commands taken

  // --- the VLAN switch ---
  struct VlanPort {
    QString descp;
    int mode = 2;  // 0 input, 1 output, 2 switch link
    int pvid = 1;
    QString membership = QStringLiteral("1UP");
    bool linkup = true;
    QString adminStatus = QStringLiteral("on");
    QString adminSpeed = QStringLiteral("auto");
    QString adminDuplex = QStringLiteral("auto");
    QString adminFlowCtrl = QStringLiteral("disable");
  };
  // `ports` ports: the first half less one inputs on VLANs firstVlan,
  // firstVlan+1, ...; then unrouted outputs; the last two switch links.
  void enableVlanSwitch(int ports, int firstVlan);
  bool vlanSwitch = false;
  std::vector<VlanPort> vlanPorts;
  std::vector<int> vlans{1};
  int saves = 0;
  // The writes of one command, in order.
  std::vector<Write> writesOf(const QString& command) const;
  // A port's VLAN by its membership token.
  int vlanOf(int port) const;

  // The reply texts the switch gives now.
  QByteArray statusReply(const QString& command) const;
  // Routing of mode M (1-4): (input, output) pairs.
  std::vector<std::pair<int, int>> routePairs(int mode) const;
  void route(int mode, int input, int output);

 private:
  HttpFakeResponse handleRead(const HttpFakeRequest& r);
  HttpFakeResponse handleWrite(const QString& command, const HttpFakeRequest& r);
  HttpFakeResponse handleLogin(const HttpFakeRequest& r);
  HttpFakeResponse handleVlanWrite(const QString& command, const HttpFakeRequest& r);
  QByteArray vlanStatusReply(const QString& command) const;
};

}  // namespace brelo::test
