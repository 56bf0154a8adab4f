#pragma once
// The fabric switches (KX-266/KX-627) on loopback: per unit a port table and a
// VLAN table, served on "/switch.cgi?cmd=get&target=ports|vlan&select=all";
// every "cmd=set" query is applied and recorded; "/protected/*.do" saves
// and restarts are counted. Faults per unit: 404, 500, slow, a body that is
// not JSON, and "ports" as a single object instead of a list. A unit may ask
// for HTTP Basic credentials (a 401 HTML page without them), write its
// tables with trailing commas or as a bare list, and serve a PoE table; its
// PoE or VLAN read may answer an HTML page.
#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "fakes/device_fake.h"

namespace brelo::test {

class FabricSwitchFake : public DeviceFake {
 public:
  struct Port {
    int number = 1;
    QString alias;
    QString mode = QStringLiteral("access");
    int pvid = 1;
    std::vector<int> tagged;
    bool poe = true;
  };
  struct Vlan {
    int id = 1;
    QString alias;
    bool enabled = true;
  };
  struct Unit {
    std::vector<Port> ports;
    std::map<int, Vlan> vlans;
    QStringList sets;  // the raw query of every "cmd=set", in order
    int saves = 0;
    int reboots = 0;
    int protectedCalls = 0;
    // Faults of the status reads.
    int status = 200;  // 404, 500, ...
    bool nonJson = false;
    bool singleObjectPorts = false;
    std::chrono::milliseconds readDelay{0};
    // Set: every request must carry "Authorization: Basic" of user:password,
    // else it gets a 401 HTML page and changes nothing.
    std::optional<std::pair<QString, QString>> basicAuth;
    bool trailingCommas = false;  // tables as {"ports":[{...,},],}
    bool listBody = false;        // tables as a bare JSON list
    bool poeBroken = false;       // the PoE read answers an HTML page
    bool vlanBroken = false;      // the VLAN read answers an HTML page
  };

  // `count` switches from `first` on port 80, each of `ports` ports: the
  // first (ports - 4) / 2 inputs on VLANs firstVlan + 100·k + 0, 1, ...,
  // then as many unrouted outputs, then four switch links on VLAN 1.
  FabricSwitchFake(const QString& first, int count, int ports = 28, int firstVlan = 2);

  Unit& unit(int k) { return m_units.at(static_cast<size_t>(k)); }
  Port& port(int k, int number);
  // The outputs showing a VLAN, by port number.
  QList<int> outputsOn(int k, int vlan) const;

 private:
  HttpFakeResponse handle(int k, const HttpFakeRequest& r);
  bool authorized(int k, const HttpFakeRequest& r) const;
  QByteArray table(int k, const QByteArray& compact) const;
  QByteArray poeReply(int k) const;
  HttpFakeResponse handleSet(int k, const QString& target, int select, const std::map<QString, QString>& fields);
  QByteArray portsReply(int k) const;
  QByteArray vlanReply(int k) const;
  std::vector<Unit> m_units;
};

}  // namespace brelo::test
