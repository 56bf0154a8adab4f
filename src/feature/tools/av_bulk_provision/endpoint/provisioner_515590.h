#pragma once
// KX-515 encoders and KX-590 decoders over the lanset web protocol: one POST
// sets address, netmask and MAC together, after which the unit restarts by
// itself and answers at its new address.
#include "feature/devices/kx515/va861_http_client.h"
#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"

namespace brelo::avbp {

class AvEndpointProvisioner515590 : public AvEndpointProvisioner {
 public:
  using Ping = std::function<QCoro::Task<bool>(QString ip)>;
  // The provisioning time-outs unless a client is given; the system ping
  // (with its TCP fallback) unless a probe is given.
  explicit AvEndpointProvisioner515590(kx515::Va861HttpClient client = {}, ProvisionDelay delay = preciseProvisionDelay(),
                                       Ping ping = {});

  std::chrono::milliseconds applySettle{15000};
  std::chrono::milliseconds pollInterval{2000};
  std::chrono::milliseconds pollDeadline{30000};

  const std::optional<QString>& currentIp() const { return m_currentIp; }

  QCoro::Task<EndpointVerification> verify(EndpointExpectation expectation) override;
  QCoro::Task<void> reboot() override;
  void adoptDetected(const EndpointDetection& detection) override;
  QCoro::Task<void> setStaticIp(QString newIp, bool awaitReachable) override;
  QCoro::Task<std::optional<EndpointDetection>> detect(EndpointDetectionTarget target) override;
  QCoro::Task<void> setMac(QString mac) override;

 private:
  kx515::Va861HttpClient m_client;
  ProvisionDelay m_delay;
  Ping m_ping;
  std::optional<QString> m_currentIp;
  std::optional<QString> m_detectedMac;
  std::optional<QString> m_pendingMac;
  bool m_applied = false;
};

}  // namespace brelo::avbp
