#pragma once
// KX-VI794 units: found by an mvTp scan and told apart by channel id, given
// their address by an mvTp allocation, then set up (server, name, network,
// resolution). The reboot only takes over the new address.
#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/vi794_setup.h"
#include "services/mvtp/vi794_udp_client.h"

namespace brelo::avbp {

class AvEndpointProvisionerVi794 : public AvEndpointProvisioner {
 public:
  // A client on the factory prefix without a fixed bind address unless given.
  explicit AvEndpointProvisionerVi794(std::optional<Vi794UdpClient> client = std::nullopt, Vi794Seams seams = {});

  const std::optional<QString>& currentIp() const { return m_currentIp; }
  const std::optional<QString>& channelId() const { return m_channelId; }
  const std::optional<QString>& pendingIp() const { return m_pendingIp; }

  QCoro::Task<EndpointVerification> verify(EndpointExpectation expectation) override;
  QCoro::Task<void> reboot() override;
  void adoptDetected(const EndpointDetection& detection) override;
  QCoro::Task<void> setStaticIp(QString newIp, bool awaitReachable) override;
  QCoro::Task<std::optional<EndpointDetection>> detect(EndpointDetectionTarget target) override;

 private:
  Vi794UdpClient m_client;
  Vi794Seams m_seams;
  std::optional<QString> m_currentIp;
  std::optional<QString> m_channelId;
  std::optional<QString> m_pendingIp;
};

}  // namespace brelo::avbp
