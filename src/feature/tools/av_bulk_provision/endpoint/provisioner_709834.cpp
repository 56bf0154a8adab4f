#include "feature/tools/av_bulk_provision/endpoint/provisioner_709834.h"

#include "feature/devices/kx709/ip755_response_parser.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"

namespace brelo::avbp {

namespace {

// A new address from a job or a caller: checked before it reaches the unit.
QString checkedTarget(const QString& ip) {
  const std::optional<QString> checked = checkedIpv4(ip);
  if (!checked) throw ProvisionStateError(QStringLiteral("Invalid IPv4 address: ") + ip);
  return *checked;
}
}  // namespace

AvEndpointProvisioner709834::AvEndpointProvisioner709834(DeviceRole role, kx709::Ip755TelnetClient client)
    : m_role(role), m_client(std::move(client)) {}

QCoro::Task<std::optional<EndpointDetection>> AvEndpointProvisioner709834::detect(EndpointDetectionTarget target) {
  const std::optional<QString> ip = checkedIpv4(target.ip);
  if (!ip) co_return std::nullopt;
  const QString host = *ip;
  const std::optional<kx709::Ip755NetworkSettings> settings = co_await m_client.readNetworkSettings(host);
  if (!settings) co_return std::nullopt;
  m_currentIp = settings->ip;
  m_pendingIp.reset();
  m_awaitReachable = false;
  m_rebooted = false;
  co_return EndpointDetection{settings->ip, settings->mac, target.role};
}

void AvEndpointProvisioner709834::adoptDetected(const EndpointDetection& detection) {
  m_currentIp = detection.ip;
  m_pendingIp.reset();
  m_awaitReachable = false;
  m_rebooted = false;
}

QCoro::Task<void> AvEndpointProvisioner709834::closeAndRaise(std::exception_ptr error) {
  co_await m_client.endProvisionSession();
  std::rethrow_exception(error);
}

QCoro::Task<void> AvEndpointProvisioner709834::setStaticIp(QString newIp, bool awaitReachable) {
  if (isBlank(m_currentIp)) throw ProvisionStateError(QStringLiteral("detect() must run before setStaticIp"));
  const QString current = checkedTarget(*m_currentIp);
  const QString target = checkedTarget(newIp);
  co_await m_client.beginProvisionSession(current);
  std::exception_ptr failure;
  try {
    const bool applied = co_await m_client.applyStaticIp(current, target);
    if (!applied)
      throw ProvisionStateError(QStringLiteral("telnet set_static_ip rejected at ") + current + QString::fromUtf8(" → ") +
                                target);
    const bool dhcpOff = co_await m_client.setDhcpOff(current);
    if (!dhcpOff) throw ProvisionStateError(QStringLiteral("telnet set_dhcp off failed at ") + current);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) co_await closeAndRaise(failure);
  m_pendingIp = target;
  m_awaitReachable = awaitReachable;
  m_rebooted = false;
}

QCoro::Task<void> AvEndpointProvisioner709834::setMulticastGroup(int group) {
  if (m_role == DeviceRole::decoder) co_return;
  if (isBlank(m_currentIp)) throw ProvisionStateError(QStringLiteral("detect() must run before setMulticastGroup"));
  const QString current = *m_currentIp;
  std::exception_ptr failure;
  try {
    const bool ok = co_await m_client.setGroupId(current, group);
    if (!ok) throw ProvisionStateError(QStringLiteral("telnet set_group_id %1 failed at ").arg(group) + current);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) co_await closeAndRaise(failure);
}

QCoro::Task<void> AvEndpointProvisioner709834::reboot() {
  if (m_rebooted || isBlank(m_currentIp)) co_return;
  const QString current = *m_currentIp;
  std::exception_ptr failure;
  try {
    const bool ok = co_await m_client.reboot(current);
    if (!ok) throw ProvisionStateError(QStringLiteral("telnet reboot failed at ") + current);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) co_await closeAndRaise(failure);
  co_await m_client.endProvisionSession();
  m_rebooted = true;
  if (m_awaitReachable && m_pendingIp) {
    const QString pending = *m_pendingIp;
    m_pendingIp.reset();
    m_awaitReachable = false;
    const std::optional<kx709::Ip755NetworkSettings> back = co_await m_client.pollNetworkSettingsAfterApply(pending);
    if (back) {
      m_currentIp = back->ip;
    } else if (EndpointBench::isBenchSubnetIp(pending)) {
      throw ProvisionStateError(QStringLiteral("Device did not answer at ") + pending +
                                QString::fromUtf8(" after telnet LAN apply. Wait for reboot — do not power-cycle during apply."));
    } else {
      m_currentIp = pending;
    }
  } else if (m_pendingIp) {
    m_currentIp = m_pendingIp;
    m_pendingIp.reset();
  }
}

QCoro::Task<EndpointVerification> AvEndpointProvisioner709834::verify(EndpointExpectation expectation) {
  const std::optional<QString> ip = checkedIpv4(expectation.ip);
  if (!ip) co_return EndpointVerification::failed(QStringLiteral("Device not reachable at ") + expectation.ip);
  const QString host = *ip;
  const std::optional<kx709::Ip755NetworkSettings> got = co_await m_client.readNetworkSettings(host);
  if (!got) co_return EndpointVerification::failed(QStringLiteral("Device not reachable at ") + expectation.ip);
  if (got->ip != expectation.ip ||
      kx709::Ip755ResponseParser::normalizeMac(got->mac) != kx709::Ip755ResponseParser::normalizeMac(expectation.mac))
    co_return EndpointVerification::failed(QStringLiteral("Expected ") + expectation.ip + QStringLiteral(" / ") +
                                           expectation.mac + QStringLiteral(", got ") + got->ip + QStringLiteral(" / ") +
                                           got->mac);
  if (expectation.multicastGroup && m_role == DeviceRole::encoder) {
    const std::optional<int> group = co_await m_client.readGroupId(host);
    if (group != expectation.multicastGroup)
      co_return EndpointVerification::failed(QStringLiteral("Expected group %1, got ").arg(*expectation.multicastGroup) +
                                             (group ? QString::number(*group) : QStringLiteral("?")));
  }
  co_return EndpointVerification::passed();
}

}  // namespace brelo::avbp
