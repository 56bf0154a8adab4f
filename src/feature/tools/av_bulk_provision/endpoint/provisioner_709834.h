#pragma once
// KX-709 encoders and KX-834 decoders: static IP, DHCP off and the group id
// over one held Telnet connection (TCP 9999), which the reboot then closes;
// afterwards the unit can be awaited at its new address.
#include "feature/devices/kx709/ip755_telnet_client.h"
#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"

namespace brelo::avbp {

class AvEndpointProvisioner709834 : public AvEndpointProvisioner {
 public:
  // The provisioning timings of the Telnet client unless a client is given.
  explicit AvEndpointProvisioner709834(DeviceRole role, kx709::Ip755TelnetClient client = {});

  DeviceRole role() const { return m_role; }
  const std::optional<QString>& currentIp() const { return m_currentIp; }

  QCoro::Task<EndpointVerification> verify(EndpointExpectation expectation) override;
  QCoro::Task<void> reboot() override;
  void adoptDetected(const EndpointDetection& detection) override;
  QCoro::Task<void> setMulticastGroup(int group) override;
  QCoro::Task<void> setStaticIp(QString newIp, bool awaitReachable) override;
  QCoro::Task<std::optional<EndpointDetection>> detect(EndpointDetectionTarget target) override;

 private:
  QCoro::Task<void> closeAndRaise(std::exception_ptr error);

  DeviceRole m_role;
  kx709::Ip755TelnetClient m_client;
  std::optional<QString> m_currentIp;
  std::optional<QString> m_pendingIp;
  bool m_awaitReachable = false;
  bool m_rebooted = false;
};

}  // namespace brelo::avbp
