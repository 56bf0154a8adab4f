#include "feature/tools/av_bulk_provision/endpoint/provisioner_515590.h"

#include <QDeadlineTimer>

#include "feature/devices/kx515/va861_http_transport.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"

namespace brelo::avbp {

using kx515::Va861LansetParser;

AvEndpointProvisioner515590::AvEndpointProvisioner515590(kx515::Va861HttpClient client, ProvisionDelay delay, Ping ping)
    : m_client(client), m_delay(std::move(delay)), m_ping(std::move(ping)) {
  if (!m_ping) m_ping = [](QString ip) -> QCoro::Task<bool> {
      const bool up = co_await kx515::Va861Transport::ping(ip);
      co_return up;
    };
}

QCoro::Task<std::optional<EndpointDetection>> AvEndpointProvisioner515590::detect(EndpointDetectionTarget target) {
  const std::optional<QString> ip = checkedIpv4(target.ip);
  if (!ip) co_return std::nullopt;
  const QString host = *ip;
  const std::optional<kx515::Va861LanSettings> settings = co_await m_client.readLanSettings(host);
  if (!settings) co_return std::nullopt;
  m_currentIp = settings->ip;
  m_detectedMac = settings->mac;
  m_pendingMac.reset();
  m_applied = false;
  co_return EndpointDetection{settings->ip, settings->mac, target.role};
}

void AvEndpointProvisioner515590::adoptDetected(const EndpointDetection& detection) {
  m_currentIp = detection.ip;
  m_detectedMac = detection.mac;
  m_pendingMac.reset();
  m_applied = false;
}

QCoro::Task<void> AvEndpointProvisioner515590::setMac(QString mac) {
  m_pendingMac = Va861LansetParser::normalizeMac(mac);
  co_return;
}

QCoro::Task<void> AvEndpointProvisioner515590::setStaticIp(QString newIp, bool awaitReachable) {
  if (isBlank(m_currentIp)) throw ProvisionStateError(QStringLiteral("detect() must run before setStaticIp"));
  const std::optional<QString> mac = !isBlank(m_pendingMac) ? m_pendingMac : m_detectedMac;
  if (isBlank(mac)) throw ProvisionStateError(QString::fromUtf8("MAC not set — call setMac or detect first"));
  const std::optional<QString> target = checkedIpv4(newIp);
  if (!target) throw ProvisionStateError(QStringLiteral("Invalid IPv4 address: ") + newIp);
  const QString current = *m_currentIp;
  const QString macText = *mac;
  const QString to = *target;
  const kx515::Va861LanApplyResult result = co_await m_client.applyLanSettings(current, macText, to);
  if (!result.accepted)
    throw ProvisionStateError(QStringLiteral("LAN apply rejected at ") + result.postUrl() + QStringLiteral(" (") +
                              result.formBody() + QStringLiteral(")") +
                              (result.statusCode ? QStringLiteral(" HTTP %1").arg(*result.statusCode) : QString()) +
                              QStringLiteral(": ") + result.body);
  // The unit takes the settings and restarts by itself.
  m_applied = true;
  m_currentIp = to;
  m_detectedMac = macText;
  m_pendingMac.reset();
  if (!awaitReachable) co_return;
  co_await m_delay(applySettle);
  // Slow pings and reads count against the deadline too.
  const QDeadlineTimer deadline(pollDeadline, Qt::PreciseTimer);
  const qint64 tries = std::max<qint64>(1, pollInterval.count() > 0 ? pollDeadline.count() / pollInterval.count() : 1);
  for (qint64 i = 0; i < tries && !deadline.hasExpired(); ++i) {
    const bool up = co_await m_ping(to);
    if (up) {
      const std::optional<kx515::Va861LanSettings> back = co_await m_client.readLanSettings(to);
      if (back) co_return;
    }
    if (deadline.hasExpired()) break;
    co_await m_delay(pollInterval);
  }
  throw ProvisionStateError(QStringLiteral("Device did not answer HTTP at ") + to + QStringLiteral(" after LAN apply (POST ") +
                            result.formBody() + QStringLiteral(" via ") + result.host +
                            QString::fromUtf8("). Device may be stuck — try reboot or power-cycle."));
}

QCoro::Task<void> AvEndpointProvisioner515590::reboot() {
  if (m_applied || isBlank(m_currentIp)) co_return;
  const QString current = *m_currentIp;
  if (!isDottedIpv4(current)) throw ProvisionStateError(QStringLiteral("Reboot failed at ") + current);
  const bool ok = co_await m_client.restart(current);
  if (!ok) throw ProvisionStateError(QStringLiteral("Reboot failed at ") + current);
}

QCoro::Task<EndpointVerification> AvEndpointProvisioner515590::verify(EndpointExpectation expectation) {
  const QString ip = expectation.ip;
  std::optional<kx515::Va861LanSettings> got;
  if (isDottedIpv4(ip)) got = co_await m_client.readLanSettings(ip);
  if (!got) co_return EndpointVerification::failed(QStringLiteral("Device not reachable at ") + ip);
  if (got->ip == ip && Va861LansetParser::normalizeMac(got->mac) == Va861LansetParser::normalizeMac(expectation.mac))
    co_return EndpointVerification::passed();
  co_return EndpointVerification::failed(QStringLiteral("Expected ") + ip + QStringLiteral(" / ") + expectation.mac +
                                         QStringLiteral(", got ") + got->ip + QStringLiteral(" / ") + got->mac);
}

}  // namespace brelo::avbp
