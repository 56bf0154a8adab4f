#pragma once
// Installs the KX-VI794 set-up and reclaim of the provisioning engine behind
// the remote add/edit page's "Advanced" actions.
#include <memory>

#include "feature/add_edit/remote_services.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/vi794_setup.h"
#include "services/mvtp/vi794_udp_client.h"

namespace brelo {

class Vi794DecoderProvisioning : public DecoderProvisioning {
 public:
  // `network` and `seams` only matter to tests, which point them at loopback.
  explicit Vi794DecoderProvisioning(Vi794Network network = {}, avbp::Vi794Seams seams = {});

  QCoro::Task<DecoderSetupResult> enableStreaming(QString channelId, QString decoderIp, QString displayName) override;
  QCoro::Task<DecoderSetupResult> reclaim(QString channelId, QString displayName, QString sessionIp,
                                          QString targetIp) override;

 private:
  Vi794Network m_network;
  avbp::Vi794Seams m_seams;
};

void installDecoderProvisioning();

}  // namespace brelo
