#include "feature/tools/av_bulk_provision/endpoint/vi794/provisioner_vi794.h"

#include "common/debug_log.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo::avbp {

AvEndpointProvisionerVi794::AvEndpointProvisionerVi794(std::optional<Vi794UdpClient> client, Vi794Seams seams)
    : m_client(client.value_or(Vi794UdpClient(QString::fromLatin1(kVi794FactoryPrefix)))), m_seams(std::move(seams)) {
  if (!m_seams.ping) m_seams.ping = vi794ClientPing(m_client);
}

QCoro::Task<std::optional<EndpointDetection>> AvEndpointProvisionerVi794::detect(EndpointDetectionTarget target) {
  const QList<Vi794ScanCandidate> found = co_await m_client.scan(m_seams.timings.scanListen);
  std::optional<Vi794ScanCandidate> chosen;
  const QString expected = target.expectedMac.value_or(QString()).trimmed();
  if (!expected.isEmpty()) {
    for (const Vi794ScanCandidate& c : found)
      if (Vi794Allocate::sameChannelId(c.channelId, expected)) {
        chosen = c;
        break;
      }
    if (!chosen) co_return std::nullopt;
  } else {
    if (found.isEmpty()) co_return std::nullopt;
    if (found.size() > 1)
      throw ProvisionStateError(QStringLiteral("Multiple VI794 units discovered (%1); pass expectedMac (mvTp channel id) "
                                               "to select one.")
                                    .arg(found.size()));
    chosen = found.first();
  }
  QString address = chosen->address.value_or(QString());
  if (address.isEmpty())
    address = target.ip.trimmed().isEmpty() ? QString::fromLatin1(kVi794FactoryAddress) : target.ip.trimmed();
  m_currentIp = address;
  m_channelId = Vi794Allocate::normalizeChannelId(chosen->channelId);
  m_pendingIp.reset();
  co_return EndpointDetection{address, *m_channelId, target.role};
}

void AvEndpointProvisionerVi794::adoptDetected(const EndpointDetection& detection) {
  m_currentIp = detection.ip;
  m_channelId = Vi794Allocate::normalizeChannelId(detection.mac);
  m_pendingIp.reset();
}

QCoro::Task<void> AvEndpointProvisionerVi794::setStaticIp(QString newIp, bool) {
  if (!m_channelId || m_channelId->isEmpty())
    throw ProvisionStateError(QStringLiteral("detect() must run before setStaticIp"));
  const std::optional<QString> target = checkedIpv4(newIp);
  if (!target) throw ProvisionStateError(QStringLiteral("Invalid IPv4 address: ") + newIp);
  const QString channel = *m_channelId;
  const QString source = m_currentIp.value_or(QString::fromLatin1(kVi794FactoryAddress));
  const bool multicast = source == QLatin1String(kVi794FactoryAddress) || source.startsWith(QLatin1String(kVi794FactoryPrefix));
  if (!multicast && !isDottedIpv4(source))
    throw ProvisionStateError(QStringLiteral("Invalid IPv4 address: ") + source);
  const std::optional<QString> unicastTo = multicast ? std::nullopt : std::optional<QString>(source);
  const Vi794SendResult sent = co_await m_client.sendAllocate(channel, *target, multicast, unicastTo);
  if (!sent.echoed)
    debugLog(QStringLiteral("Vi794 allocate: no echo for ") + channel + QString::fromUtf8(" → ") + *target +
             QStringLiteral(" (") + (multicast ? QStringLiteral("mcast") : QStringLiteral("uni")) + QStringLiteral(")"));
  m_pendingIp = *target;
  const bool up = co_await vi794AwaitPing(m_seams.ping, m_seams.delay, *target, m_seams.timings.reachPingEvery,
                                          m_seams.timings.reachPingFor);
  if (!up) co_await m_seams.delay(m_seams.timings.afterNoReach);
  const Vi794PostAllocateResult polish = co_await Vi794PostAllocate::run(channel, *target, m_client, std::nullopt, m_seams);
  if (polish.error)
    debugLog(QStringLiteral("Vi794 polish: ") + *polish.error);
  else
    debugLog(QStringLiteral("Vi794 polish: control=") + polish.controlIp +
             QStringLiteral(" registeAcks=%1").arg(polish.registeAcks) +
             (polish.warning ? QStringLiteral(" warn=") + *polish.warning : QString()));
}

QCoro::Task<void> AvEndpointProvisionerVi794::reboot() {
  if (m_pendingIp) {
    m_currentIp = m_pendingIp;
    m_pendingIp.reset();
  }
  co_return;
}

QCoro::Task<EndpointVerification> AvEndpointProvisionerVi794::verify(EndpointExpectation expectation) {
  const QString ip = expectation.ip;
  if (!isDottedIpv4(ip.trimmed())) co_return EndpointVerification::failed(QStringLiteral("Device not reachable at ") + ip);
  const bool up = co_await m_seams.ping(ip.trimmed());
  if (!up) co_return EndpointVerification::failed(QStringLiteral("Device not reachable at ") + ip);
  std::optional<QString> wanted = m_channelId;
  if (!expectation.mac.isEmpty()) {
    const QString expected = Vi794Allocate::normalizeChannelId(expectation.mac);
    if (m_channelId && !Vi794Allocate::sameChannelId(*m_channelId, expected))
      co_return EndpointVerification::failed(QStringLiteral("Expected channel ") + expected +
                                             QStringLiteral(", session is ") + *m_channelId);
    wanted = expected;
  }
  if (wanted) {
    const QList<Vi794ScanCandidate> found = co_await m_client.scan(m_seams.timings.verifyScanListen);
    for (const Vi794ScanCandidate& c : found) {
      if (!Vi794Allocate::sameChannelId(c.channelId, *wanted)) continue;
      const QString reported = c.address.value_or(QString());
      if (!reported.isEmpty() && reported != ip)
        co_return EndpointVerification::failed(QStringLiteral("Expected ") + ip + QStringLiteral(", scan reports ") +
                                               reported);
      break;
    }
  }
  co_return EndpointVerification::passed();
}

}  // namespace brelo::avbp
