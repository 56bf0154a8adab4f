#include "feature/tools/network_scanner/scanner/host_probe.h"

#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QStringList>
#include <QTcpSocket>

#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"

namespace brelo::network_scanner {

namespace {

int g_liveProbeSockets = 0;

// Connection attempts to several ports of one host, settled by the first
// accepted connection, by all of them failing, or by the deadline.
class ProbeAttempt {
 public:
  ProbeAttempt(const QString& host, const QList<int>& ports, std::chrono::milliseconds timeout) {
    m_remaining = int(ports.size());
    m_clock.start();
    m_deadline.setSingleShot(true);
    QObject::connect(&m_deadline, &QTimer::timeout, &m_context, [this] { m_done.open(); });
    m_deadline.start(int(timeout.count()));
    for (int port : ports) {
      auto* socket = new QTcpSocket();
      ++g_liveProbeSockets;
      m_sockets.push_back(socket);
      auto settled = std::make_shared<bool>(false);
      QObject::connect(socket, &QTcpSocket::connected, &m_context, [this, socket, settled] {
        if (*settled) return;
        *settled = true;
        socket->close();
        succeeded();
      });
      QObject::connect(socket, &QTcpSocket::errorOccurred, &m_context, [this, settled] {
        if (*settled) return;
        *settled = true;
        failed();
      });
      socket->connectToHost(host, quint16(port));
    }
    if (ports.isEmpty()) m_done.open();
  }

  ~ProbeAttempt() {
    // Late connections carry no answer any more; end them with the probe.
    m_context.disconnect();
    for (QTcpSocket* s : m_sockets) {
      s->disconnect();
      s->abort();
      delete s;
      --g_liveProbeSockets;
    }
  }

  AsyncLatch::Awaiter wait() { return m_done.wait(); }
  const HostProbeResult& result() const { return m_result; }

 private:
  void succeeded() {
    if (!m_completed) {
      m_completed = true;
      m_result = HostProbeResult{true, int(m_clock.elapsed())};
      m_done.open();
      return;
    }
    failed();
  }
  void failed() {
    if (--m_remaining <= 0 && !m_completed) {
      m_completed = true;
      m_done.open();
    }
  }

  QObject m_context;
  PreciseTimer m_deadline;
  AsyncLatch m_done;
  QElapsedTimer m_clock;
  std::vector<QTcpSocket*> m_sockets;
  int m_remaining = 0;
  bool m_completed = false;
  HostProbeResult m_result = HostProbeResult::notReachable();
};

}  // namespace

const HostProbeResult& HostProbeResult::notReachable() {
  static const HostProbeResult none{false, std::nullopt};
  return none;
}

int HostProbe::liveSocketCount() { return g_liveProbeSockets; }

QCoro::Task<HostProbeResult> HostProbe::probe(QString host, HostProbeOptions options) {
  if (options.ports.isEmpty()) co_return HostProbeResult::notReachable();
  if (options.parallelPorts) {
    auto attempt = std::make_unique<ProbeAttempt>(host, options.ports, options.timeout);
    co_await attempt->wait();
    co_return HostProbeResult(attempt->result());
  }
  // One port after another; the latency counts from before the first.
  QElapsedTimer clock;
  clock.start();
  for (int port : options.ports) {
    auto attempt = std::make_unique<ProbeAttempt>(host, QList<int>{port}, options.timeout);
    co_await attempt->wait();
    if (attempt->result().reachable) co_return HostProbeResult{true, int(clock.elapsed())};
  }
  co_return HostProbeResult::notReachable();
}

QString HostProbe::reachabilityDescriptionFor(ScanTuningProfile profile) {
  QStringList ports;
  for (int p : ScanRunOptions::forProfile(profile).ports) ports << QString::number(p);
  return QStringLiteral("TCP ports ") + ports.join(QStringLiteral(", "));
}

}  // namespace brelo::network_scanner
