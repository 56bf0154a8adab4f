#pragma once
// The KX-VI794 set-up after an address allocation (registration
// acknowledgements, server address, name and network, resolution) and the
// reclaim of a unit another controller owns (SCHD factory reset, allocation,
// the same set-up). Every wait and the ping are seams for tests.
#include <chrono>
#include <functional>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"
#include "services/mvtp/vi794_udp_client.h"

namespace brelo::avbp {

struct Vi794Timings {
  std::chrono::milliseconds ackWindow{14000};
  std::chrono::milliseconds sendGap{50};
  std::chrono::milliseconds scanListen{3000};
  std::chrono::milliseconds verifyScanListen{800};
  // After an allocation by the provisioner: one ping every 400 ms for 8 s.
  std::chrono::milliseconds reachPingEvery{400};
  std::chrono::milliseconds reachPingFor{8000};
  std::chrono::milliseconds afterNoReach{500};
  // Reclaim: the factory address, then the target address.
  std::chrono::milliseconds factoryPingEvery{500};
  std::chrono::milliseconds factoryPingFor{45000};
  std::chrono::milliseconds targetPingEvery{500};
  std::chrono::milliseconds targetPingFor{12000};
  std::chrono::milliseconds afterNoTarget{800};
  quint16 unicastSourcePort = 13011;
};

using Vi794Ping = std::function<QCoro::Task<bool>(QString ip)>;

struct Vi794Seams {
  Vi794Timings timings;
  ProvisionDelay delay = preciseProvisionDelay();
  // None: the client's own ping (default 2 s time-out).
  Vi794Ping ping;
};

struct Vi794PostAllocateResult {
  QString controlIp;
  int registeAcks = 0;
  std::optional<QString> error;
  std::optional<QString> warning;
};

class Vi794PostAllocate {
 public:
  static QCoro::Task<Vi794PostAllocateResult> run(QString channelId, QString decoderIp, Vi794UdpClient client,
                                                  std::optional<QString> displayName = std::nullopt,
                                                  Vi794Seams seams = {});
  // The PC address the unit is told to use as its server; none when the PC
  // has no address on the unit's networks (the server entries are skipped).
  static QCoro::Task<std::optional<QString>> resolveControlIp(Vi794UdpClient client);
  static qint64 cmdId();
};

struct Vi794ReclaimResult {
  QString ip;
  int registeAcks = 0;
  std::optional<QString> error;
  std::optional<QString> warning;
};

class Vi794Reclaim {
 public:
  static QCoro::Task<Vi794ReclaimResult> run(QString channelId, QString displayName, QString sessionIp,
                                             QString targetIp, Vi794UdpClient client, Vi794Seams seams = {});
};

// Pings `ip` `every` apart until `forTotal` has passed (and at most
// `forTotal / every` times); true at the first answer.
QCoro::Task<bool> vi794AwaitPing(Vi794Ping ping, ProvisionDelay delay, QString ip, std::chrono::milliseconds every,
                                 std::chrono::milliseconds forTotal);
Vi794Ping vi794ClientPing(const Vi794UdpClient& client);

}  // namespace brelo::avbp
