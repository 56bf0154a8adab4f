#include "feature/devices/kx204/vi794_transport.h"

#include <QStringList>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/udp.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/net/discovery_bind_preference.h"
#include "services/net/local_ipv4.h"

namespace brelo {

namespace {

QString cmdLabel(const Json& body) {
  auto it = body.find("cmd");
  if (it != body.end() && it->is_string()) return jsonString(*it);
  return QStringLiteral("?");
}

QString where(const QString& host, int port) { return host + QLatin1Char(':') + QString::number(port); }

bool sameAddress(const QHostAddress& a, const QHostAddress& b) {
  return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4 | QHostAddress::ConvertUnspecifiedAddress);
}

}  // namespace

QCoro::Task<std::optional<QString>> Vi794UdpEndpointTransport::resolveBind() {
  if (m_resolved) co_return m_bind;
  m_resolved = true;
  try {
    const std::optional<QString> preferred = co_await DiscoveryBindPreference::load();
    const Vi794ClientBind bind = co_await resolveVi794ClientBind(preferred);
    if (bind.bindLocalIp) {
      m_bind = bind.bindLocalIp;
    } else {
      const QString prefix = bind.factorySubnetPrefix;
      m_bind = co_await localIpv4OnPrefix(prefix);
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Vi794Wire: bind resolve failed: ") + QString::fromUtf8(e.what()));
    m_bind.reset();
  }
  co_return m_bind;
}

QCoro::Task<Vi794SendOutcome> Vi794UdpEndpointTransport::sendMvtp(Json body, QString host, int port, bool listenForEcho,
                                                                  std::chrono::milliseconds echoWindow) {
  Vi794SendOutcome out;
  out.listenForEcho = listenForEcho;
  const QString cmd = cmdLabel(body);
  // The body may carry a stream password: it is framed, never logged.
  const QByteArray frame = MvtpCodec::encode(body);
  const std::optional<QString> bind = co_await resolveBind();
  out.bindLocalIp = bind;
  debugLog(QStringLiteral("Vi794Wire → ") + where(host, port) + QStringLiteral(" cmd=") + cmd + QStringLiteral(" bind=") +
           bind.value_or(QStringLiteral("any")) + QStringLiteral(" echoWait=") +
           (listenForEcho ? QStringLiteral("true") : QStringLiteral("false")));
  QString failure;
  try {
    if (listenForEcho) {
      UdpListenOptions options;
      options.broadcast = false;
      options.host = host;
      options.lookupTimeout = m_options.lookupTimeout;
      const UdpListenOutcome heard = co_await sendAndListenUDPFrom(port, frame, bind, echoWindow, options);
      QStringList cmds;
      for (const UdpHeard& h : heard.heard) {
        // Only the unit the packet went to confirms it.
        if (!heard.destination || !sameAddress(h.sender, *heard.destination)) {
          debugLog(QStringLiteral("Vi794Wire ← ") + where(host, port) + QStringLiteral(" cmd=") + cmd +
                   QStringLiteral(" dropped a reply from ") + h.sender.toString());
          continue;
        }
        std::optional<Json> echo = MvtpCodec::tryDecode(h.data);
        if (!echo || !echo->is_object()) continue;
        cmds << cmdLabel(*echo);
        out.echoes << std::move(*echo);
      }
      QString line = QStringLiteral("Vi794Wire ← ") + where(host, port) + QStringLiteral(" cmd=") + cmd +
                     QStringLiteral(" echoes=") + QString::number(out.echoes.size());
      if (!cmds.isEmpty()) line += QStringLiteral(" [") + cmds.join(QStringLiteral(", ")) + QLatin1Char(']');
      else line += QStringLiteral(" (NO ECHO — send may not have reached unit)");
      debugLog(line);
      out.ok = true;
    } else {
      UdpSendOptions options;
      options.bindLocalIp = bind;
      options.closeDelay = m_options.sendSettle;
      options.lookupTimeout = m_options.lookupTimeout;
      co_await sendUDP(port, frame, host, options);
      debugLog(QStringLiteral("Vi794Wire ← ") + where(host, port) + QStringLiteral(" cmd=") + cmd +
               QStringLiteral(" sent (no echo wait)"));
      out.ok = true;
    }
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
    if (failure.isEmpty()) failure = QStringLiteral("send failed");
  }
  if (!out.ok) {
    debugLog(QStringLiteral("Vi794Wire ✗ ") + where(host, port) + QStringLiteral(" cmd=") + cmd + QStringLiteral(" error=") +
             failure);
    out.error = failure;
  }
  co_return out;
}

QCoro::Task<Vi794SendOutcome> FakeVi794EndpointTransport::sendMvtp(Json body, QString host, int port, bool listenForEcho,
                                                                   std::chrono::milliseconds) {
  m_sent.append(Sent{std::move(body), std::move(host), port});
  // Every answer shares one echo list.
  static const QList<Json> echo = [] {
    Json e = Json::object();
    e["cmd"] = "fake-echo";
    return QList<Json>{std::move(e)};
  }();
  Vi794SendOutcome out;
  out.ok = true;
  out.listenForEcho = listenForEcho;
  if (listenForEcho) out.echoes = echo;
  co_return out;
}

}  // namespace brelo
