#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"

#include "feature/tools/av_bulk_provision/endpoint/provisioner_515590.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_709834.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/provisioner_vi794.h"

namespace brelo::avbp {

std::unique_ptr<AvEndpointProvisioner> AvEndpointProvisioner::forModel(EndpointModel model, DeviceRole role) {
  switch (model) {
    case EndpointModel::kx515:
    case EndpointModel::kx590:
      return std::make_unique<AvEndpointProvisioner515590>();
    case EndpointModel::kx709:
    case EndpointModel::kx834:
      return std::make_unique<AvEndpointProvisioner709834>(role);
    case EndpointModel::kx552:
      return std::make_unique<AvEndpointProvisionerVi794>();
    default:
      return std::make_unique<AvEndpointProvisionerComingSoon>(EndpointModelExt::label(model) + QStringLiteral(" (") +
                                                               enumName(model) + QStringLiteral(")"));
  }
}

QCoro::Task<void> AvEndpointProvisioner::setMulticastGroup(int) { co_return; }

QCoro::Task<void> AvEndpointProvisioner::setMac(QString) { co_return; }

void AvEndpointProvisionerComingSoon::unavailable() const {
  throw ProvisionUnimplementedError(m_label + QString::fromUtf8(" — protocol and factory defaults are TBD"));
}

QCoro::Task<EndpointVerification> AvEndpointProvisionerComingSoon::verify(EndpointExpectation) {
  co_return EndpointVerification::failed(m_label + QStringLiteral(" provisioning is not available yet"));
}
QCoro::Task<void> AvEndpointProvisionerComingSoon::reboot() {
  unavailable();
  co_return;
}
void AvEndpointProvisionerComingSoon::adoptDetected(const EndpointDetection&) { unavailable(); }
QCoro::Task<void> AvEndpointProvisionerComingSoon::setMulticastGroup(int) {
  unavailable();
  co_return;
}
QCoro::Task<void> AvEndpointProvisionerComingSoon::setStaticIp(QString, bool) {
  unavailable();
  co_return;
}
QCoro::Task<std::optional<EndpointDetection>> AvEndpointProvisionerComingSoon::detect(EndpointDetectionTarget) {
  unavailable();
  co_return std::nullopt;
}
QCoro::Task<void> AvEndpointProvisionerComingSoon::setMac(QString) {
  unavailable();
  co_return;
}

}  // namespace brelo::avbp
