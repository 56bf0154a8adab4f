#include "feature/devices/remotes/hub/remote_member_reachability.h"

#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"

namespace brelo {

std::chrono::milliseconds RemoteMemberReachability::probeTimeout{2500};

QList<int> RemoteMemberReachability::portsFor(const QString& kxId) {
  static const QHash<QString, QList<int>> ports = {
      {QStringLiteral("-10"), {8060}},
      {QStringLiteral("-11"), {8002, 8001}},
      {QStringLiteral("-12"), {3001}},
      {QStringLiteral("-14"), {6466, 6553, 5555}},
      {QStringLiteral("-16"), {6466, 5555}},
      {QStringLiteral("-17"), {49152, 49153, 49154}},
      {QStringLiteral("-18"), {80, 443, 23, 8080}},
      {QStringLiteral("-19"), {80}},
      {QStringLiteral("-20"), {80}},
  };
  return ports.value(kxId);
}

QList<int> RemoteMemberReachability::portsForRecord(const DeviceItem& record) {
  QList<int> ports = portsFor(record.kxId);
  if (record.kxId == QLatin1String("-17")) {
    const std::optional<int> stored = RemotePairStore::readAppleTvPort(record);
    if (stored && *stored >= 1) {
      ports.removeAll(*stored);
      ports.prepend(*stored);
    }
  }
  return ports;
}

QCoro::Task<bool> RemoteMemberReachability::probe(DeviceItem record) {
  const QString host = record.ipaddr.trimmed();
  if (host.isEmpty()) co_return false;
  network_scanner::HostProbeOptions options;
  options.ports = portsForRecord(record);
  if (options.ports.isEmpty()) co_return false;
  options.timeout = probeTimeout;
  options.parallelPorts = true;
  const network_scanner::HostProbeResult result = co_await network_scanner::HostProbe::probe(host, options);
  co_return result.reachable;
}

}  // namespace brelo
