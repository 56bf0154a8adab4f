#pragma once
// A bench job on loopback for the sweep, map and prober tests: the pools and
// the line's factory addresses all lie on 127.0.190.0/24, so nothing a test
// probes can leave the machine.
#include <QString>

#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp::test {

inline QString benchIp(int n) { return QStringLiteral("127.0.190.%1").arg(n); }

// Encoder pool .1-.10, decoder pool .11-.20; factory addresses .55 (encoder)
// and .56 (decoder), or .200 for the KX-VI794 line.
inline ProvisionJob benchJob(EndpointProductLine line, int encoderEnd = 10, int decoderEnd = 20) {
  DefaultIdentities::setFactoryIpForTests(EndpointProductLineExt::modelFor(line, DeviceRole::encoder),
                                          DeviceRole::encoder,
                                          line == EndpointProductLine::kx552tr ? benchIp(200) : benchIp(55));
  DefaultIdentities::setFactoryIpForTests(EndpointProductLineExt::modelFor(line, DeviceRole::decoder),
                                          DeviceRole::decoder,
                                          line == EndpointProductLine::kx552tr ? benchIp(200) : benchIp(56));
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000190");
  init.endpointProductLine = line;
  init.ipPools = IpPoolConfig{benchIp(1), benchIp(encoderEnd), benchIp(encoderEnd + 1), benchIp(decoderEnd)};
  ProvisionJob job(init);
  return job;
}

inline DeviceRegistryEntry registryRow(const QString& id, DeviceRole role, const QString& ip,
                                       std::optional<QString> mac, ProvisioningStatus status) {
  DeviceRegistryEntry row;
  row.id = id;
  row.role = role;
  row.assignedIp = ip;
  row.assignedMac = std::move(mac);
  row.status = status;
  return row;
}

}  // namespace brelo::avbp::test
