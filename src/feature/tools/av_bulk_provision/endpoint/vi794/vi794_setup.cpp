#include "feature/tools/av_bulk_provision/endpoint/vi794/vi794_setup.h"

#include <QDateTime>
#include <QDeadlineTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"
#include "services/mvtp/vi794_allocate.h"
#include "services/mvtp/vi794_polish.h"
#include "services/net/local_ipv4.h"

namespace brelo::avbp {

Vi794Ping vi794ClientPing(const Vi794UdpClient& client) {
  return [client](QString ip) -> QCoro::Task<bool> {
    const Vi794UdpClient c = client;
    const bool up = co_await c.pingReachable(ip);
    co_return up;
  };
}

QCoro::Task<bool> vi794AwaitPing(Vi794Ping ping, ProvisionDelay delay, QString ip, std::chrono::milliseconds every,
                                 std::chrono::milliseconds forTotal) {
  // A ping that times out takes far longer than `every`: the clock, not the
  // count of tries, ends the wait.
  const QDeadlineTimer deadline(forTotal, Qt::PreciseTimer);
  const qint64 tries = std::max<qint64>(1, every.count() > 0 ? forTotal.count() / every.count() : 1);
  for (qint64 i = 0; i < tries; ++i) {
    const bool up = co_await ping(ip);
    if (up) co_return true;
    if (i + 1 >= tries || deadline.hasExpired()) break;
    co_await delay(every);
    if (deadline.hasExpired()) break;
  }
  co_return false;
}

qint64 Vi794PostAllocate::cmdId() {
  const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
  static qint64 bump = 0;  // two payloads of one millisecond still differ
  return ((micros + (bump++ % 1000)) % 90000) + 10000;
}

QCoro::Task<std::optional<QString>> Vi794PostAllocate::resolveControlIp(Vi794UdpClient client) {
  if (client.bindLocalIp() && !client.bindLocalIp()->trimmed().isEmpty()) co_return client.bindLocalIp()->trimmed();
  for (const QString& prefix : {client.factorySubnetPrefix(), QString::fromLatin1(kVi794FactoryPrefix),
                                QStringLiteral("169.254.")}) {
    const std::optional<QString> local = co_await localIpv4OnPrefix(prefix);
    if (local) co_return local;
  }
  co_return std::nullopt;
}

QCoro::Task<Vi794PostAllocateResult> Vi794PostAllocate::run(QString channelId, QString decoderIp,
                                                            Vi794UdpClient client, std::optional<QString> displayName,
                                                            Vi794Seams seams) {
  Vi794PostAllocateResult result;
  const QString channel = Vi794Allocate::normalizeChannelId(channelId);
  const QString ip = decoderIp.trimmed();
  if (channel.isEmpty() || ip.isEmpty()) {
    result.error = QStringLiteral("channelId and decoderIp required");
    co_return result;
  }
  if (!isDottedIpv4(ip)) {
    result.error = QStringLiteral("Invalid IPv4 address: ") + ip;
    co_return result;
  }
  const std::optional<QString> control = co_await resolveControlIp(client);
  const QString controlIp = control.value_or(QString());
  result.controlIp = controlIp;
  const QString name = displayName && !displayName->trimmed().isEmpty() ? displayName->trimmed() : QStringLiteral("Decoder");
  int failures = 0;

  QCoro::Task<int> acks = client.ackRegistes(ip, seams.timings.ackWindow);

  struct Send {
    Json payload;
    int port;
    bool multicast;
  };
  QList<Send> sends;
  if (control) {
    const Json svrip = Vi794Polish::buildSvripDecoder(controlIp, channel);
    sends.append({svrip, 13003, true});
    sends.append({svrip, 13003, false});
    sends.append({Vi794Polish::buildSvripCloudIpc(cmdId(), controlIp, channel), 13000, false});
    sends.append({Vi794Polish::buildSvripSub(cmdId(), channel, ip), 13001, false});
  } else {
    // Never tell the unit a server address that is not this PC.
    debugLog(QStringLiteral("Vi794PostAllocate: no local address on the unit's network; server address not sent to ") + ip);
  }
  sends.append({Vi794Polish::buildNameAndNet(controlIp, channel, ip, name), 13003, false});
  sends.append({Vi794Polish::buildSetRes1080p60(cmdId(), channel), 13003, false});

  for (const Send& send : sends) {
    Vi794SendOptions options;
    options.dport = send.port;
    options.multicast = send.multicast;
    if (!send.multicast) {
      options.host = ip;
      options.sport = seams.timings.unicastSourcePort;
    }
    std::optional<QString> error;
    try {
      co_await client.sendMvtp(send.payload, options);
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
    if (error) {
      ++failures;
      debugLog(QStringLiteral("Vi794PostAllocate send :%1 ").arg(send.port) +
               jsonValueText(send.payload.value("cmd", Json(""))) + QStringLiteral(": ") + *error);
    }
    co_await seams.delay(seams.timings.sendGap);
  }

  const int count = co_await std::move(acks);
  result.registeAcks = count;
  debugLog(QStringLiteral("Vi794PostAllocate: control=") + controlIp + QStringLiteral(" ip=") + ip +
           QStringLiteral(" acks=%1 sendFailures=%2").arg(count).arg(failures));
  if (count == 0)
    result.warning = QStringLiteral("No response from ") + ip +
                     QString::fromUtf8(" — streaming may still be inactive. Check the network interface, try Enable "
                                       "streaming again, or Reset & reclaim if another controller owns the unit");
  else if (failures > 0)
    result.warning = QString::fromUtf8("Some setup steps did not complete — try again");
  co_return result;
}

QCoro::Task<Vi794ReclaimResult> Vi794Reclaim::run(QString channelId, QString displayName, QString sessionIp,
                                                  QString targetIp, Vi794UdpClient client, Vi794Seams seams) {
  Vi794ReclaimResult result;
  const QString channel = Vi794Allocate::normalizeChannelId(channelId);
  const QString session = sessionIp.trimmed();
  const QString target = targetIp.trimmed();
  if (channel.isEmpty() || session.isEmpty() || target.isEmpty()) {
    result.error = QStringLiteral("channelId, sessionIp, and targetIp required");
    co_return result;
  }
  result.ip = target;
  // Addresses from a stored record: nothing goes to one that is no address.
  for (const QString& a : {session, target})
    if (!isDottedIpv4(a)) {
      result.error = QStringLiteral("Invalid IPv4 address: ") + a;
      co_return result;
    }
  const Vi794Ping ping = seams.ping ? seams.ping : vi794ClientPing(client);
  const QString factory = QString::fromLatin1(kVi794FactoryAddress);
  if (session == factory) {
    debugLog(QStringLiteral("Vi794Reclaim: already at factory ") + session + QString::fromUtf8(" — skip SCHD, allocate+polish"));
  } else {
    std::optional<QString> resetError;
    try {
      co_await client.sendSchdReset(channel, session);
    } catch (const std::exception& e) {
      resetError = QString::fromStdString(e.what());
    }
    if (resetError) {
      result.error = QStringLiteral("Factory reset failed: ") + *resetError;
      co_return result;
    }
    const bool atFactory = co_await vi794AwaitPing(ping, seams.delay, factory, seams.timings.factoryPingEvery,
                                                   seams.timings.factoryPingFor);
    if (!atFactory) debugLog(QStringLiteral("Vi794Reclaim: factory 192.168.0.200 not pingable yet; continuing allocate"));
  }
  const Vi794SendResult sent = co_await client.sendAllocate(channel, target, true);
  debugLog(QStringLiteral("Vi794Reclaim: allocate ") + channel + QString::fromUtf8(" → ") + target +
           QStringLiteral(" echo=") + (sent.echoed ? QStringLiteral("true") : QStringLiteral("false")));
  const bool up = co_await vi794AwaitPing(ping, seams.delay, target, seams.timings.targetPingEvery,
                                          seams.timings.targetPingFor);
  if (!up) co_await seams.delay(seams.timings.afterNoTarget);
  const Vi794PostAllocateResult polish =
      co_await Vi794PostAllocate::run(channel, target, client, displayName, seams);
  result.registeAcks = polish.registeAcks;
  if (polish.error) {
    result.error = polish.error;
    co_return result;
  }
  result.warning = polish.warning;
  if (!sent.echoed) {
    const QString left = QString::fromUtf8("Unit may not have left the factory address — confirm connectivity");
    result.warning = polish.warning ? *polish.warning + QStringLiteral("; ") + left : left;
  }
  co_return result;
}

}  // namespace brelo::avbp
