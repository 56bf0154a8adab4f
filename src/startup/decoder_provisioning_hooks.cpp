#include "startup/decoder_provisioning_hooks.h"

#include "services/net/discovery_bind_preference.h"

namespace brelo {

Vi794DecoderProvisioning::Vi794DecoderProvisioning(Vi794Network network, avbp::Vi794Seams seams)
    : m_network(std::move(network)), m_seams(std::move(seams)) {}

QCoro::Task<DecoderSetupResult> Vi794DecoderProvisioning::enableStreaming(QString channelId, QString decoderIp,
                                                                          QString displayName) {
  const Vi794Network network = m_network;
  const avbp::Vi794Seams seams = m_seams;
  // The page may close while this runs: nothing of `this` is used after a wait.
  const Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(network);
  const std::optional<QString> name = displayName;
  const avbp::Vi794PostAllocateResult r =
      co_await avbp::Vi794PostAllocate::run(channelId, decoderIp, client, name, seams);
  DecoderSetupResult out;
  out.address = decoderIp.trimmed();
  out.acknowledged = r.registeAcks;
  out.error = r.error;
  out.note = r.warning;
  co_return out;
}

QCoro::Task<DecoderSetupResult> Vi794DecoderProvisioning::reclaim(QString channelId, QString displayName,
                                                                  QString sessionIp, QString targetIp) {
  const Vi794Network network = m_network;
  const avbp::Vi794Seams seams = m_seams;
  const Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(network);
  const avbp::Vi794ReclaimResult r =
      co_await avbp::Vi794Reclaim::run(channelId, displayName, sessionIp, targetIp, client, seams);
  DecoderSetupResult out;
  out.address = r.ip;
  out.acknowledged = r.registeAcks;
  out.error = r.error;
  out.note = r.warning;
  co_return out;
}

void installDecoderProvisioning() {
  static Vi794DecoderProvisioning provisioning;
  DecoderProvisioning::install(&provisioning);
}

}  // namespace brelo
