#include "feature/tools/network_scanner/scanner/network_scan_service.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QHostAddress>

#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "feature/tools/network_scanner/domain/ip_range.h"
#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace network_scan_service_test {

namespace {

using brelo::test::run;
using brelo::test::TcpLineFake;
using std::chrono::milliseconds;

QStringList addresses(int count) {
  return *IpRange::enumerate(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.%1").arg(count));
}

// A probe of silent and answering hosts with no sockets: answers after one
// turn of the event loop, so a batch runs side by side.
struct ScriptedProbe {
  QStringList alive;
  int running = 0;
  int mostRunning = 0;
  QStringList order;
  std::function<void(const QString&)> onStart;

  HostProbeFunction function() {
    return [this](QString host) -> QCoro::Task<HostProbeResult> {
      ++running;
      mostRunning = std::max(mostRunning, running);
      order << host;
      if (onStart) onStart(host);
      co_await preciseSleep(milliseconds(0));
      --running;
      if (alive.contains(host)) co_return HostProbeResult{true, 3};
      co_return HostProbeResult::notReachable();
    };
  }
};

TEST(NetworkScanServiceTest, BatchesRunWholeOneAfterAnother) {
  ScriptedProbe probe;
  probe.alive = {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.7")};
  int runningAtBatchStart = -1;
  probe.onStart = [&](const QString& host) {
    if (host == QStringLiteral("127.0.0.4")) runningAtBatchStart = probe.running;
  };
  NetworkScanService service(3, probe.function());
  const QList<ScannedHostPtr> rows = run(service.scan(addresses(7)));
  ASSERT_EQ(rows.size(), 7);
  EXPECT_EQ(probe.mostRunning, 3);
  // The second batch's first probe starts with nothing else in flight.
  EXPECT_EQ(runningAtBatchStart, 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rows[i]->ip, QStringLiteral("127.0.0.%1").arg(i + 1));
  EXPECT_EQ(rows[1]->state, ScannedHostState::alive);
  EXPECT_EQ(rows[1]->latencyMs, 3);
  EXPECT_EQ(rows[1]->discoverySource, HostDiscoverySource::tcp);
  EXPECT_EQ(rows[0]->state, ScannedHostState::unreachable);
  EXPECT_FALSE(rows[0]->latencyMs);
  EXPECT_EQ(rows[0]->discoverySource, HostDiscoverySource::none);
}

TEST(NetworkScanServiceTest, EveryAddressReportsTwiceAndProgressCountsCompletions) {
  ScriptedProbe probe;
  NetworkScanService service(NetworkScanService::kDefaultConcurrency, probe.function());
  std::map<QString, std::vector<ScannedHostState>> updates;
  std::map<QString, const ScannedHost*> objects;
  std::vector<std::pair<int, int>> progress;
  ScanCallOptions o;
  o.concurrency = 2;
  o.onHostUpdated = [&](const ScannedHostPtr& h) {
    updates[h->ip].push_back(h->state);
    if (objects.count(h->ip)) {
      EXPECT_EQ(objects[h->ip], h.get());
    }
    objects[h->ip] = h.get();
  };
  o.onProgress = [&](int done, int total) { progress.emplace_back(done, total); };
  run(service.scan(addresses(3), o));
  EXPECT_EQ(probe.mostRunning, 2);
  ASSERT_EQ(updates.size(), 3u);
  for (const auto& [ip, states] : updates)
    EXPECT_EQ(states, (std::vector<ScannedHostState>{ScannedHostState::probing, ScannedHostState::unreachable})) << ip.toStdString();
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST(NetworkScanServiceTest, CancelFinishesTheRunningBatchAndStartsNoOther) {
  ScriptedProbe probe;
  probe.alive = {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")};
  NetworkScanService service(4, probe.function());
  probe.onStart = [&](const QString& host) {
    if (host == QStringLiteral("127.0.0.2")) service.cancel();
  };
  const QList<ScannedHostPtr> rows = run(service.scan(addresses(10)));
  // Only the first batch ran; its probes that started ended pending, the rest
  // of the batch never probed.
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(probe.order, (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}));
  for (const ScannedHostPtr& r : rows) EXPECT_EQ(r->state, ScannedHostState::pending) << r->ip.toStdString();
  EXPECT_FALSE(rows[0]->latencyMs);
  // The next scan clears the flag.
  probe.onStart = nullptr;
  EXPECT_EQ(run(service.scan(addresses(5))).size(), 5);
}

TEST(NetworkScanServiceTest, ProbeErrorLeavesTheScanAfterTheBatchAndKeepsReportedRows) {
  std::map<QString, ScannedHostState> last;
  int finishedInBatch = 0;
  NetworkScanService service(3, [&](QString host) -> QCoro::Task<HostProbeResult> {
    co_await preciseSleep(milliseconds(0));
    if (host == QStringLiteral("127.0.0.2")) throw std::runtime_error("probe broke");
    ++finishedInBatch;
    co_return HostProbeResult{true, 1};
  });
  ScanCallOptions o;
  o.onHostUpdated = [&](const ScannedHostPtr& h) { last[h->ip] = h->state; };
  EXPECT_THROW(run(service.scan(addresses(6), o)), std::runtime_error);
  EXPECT_EQ(finishedInBatch, 2);
  EXPECT_EQ(last.size(), 3u);
  EXPECT_EQ(last[QStringLiteral("127.0.0.1")], ScannedHostState::alive);
  EXPECT_EQ(last[QStringLiteral("127.0.0.2")], ScannedHostState::probing);
}

TEST(NetworkScanServiceTest, ConcurrencyBelowOneProbesOneAtATime) {
  ScriptedProbe probe;
  NetworkScanService service(0, probe.function());
  EXPECT_EQ(run(service.scan(addresses(3))).size(), 3);
  EXPECT_EQ(probe.mostRunning, 1);
}

TEST(NetworkScanServiceTest, SweepsTheLoopbackSubnetWithRealProbes) {
  TcpLineFake a(TcpLineFake::Mode::Silent), b(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(a.listen(QHostAddress(QStringLiteral("127.0.0.10")), 80));
  ASSERT_TRUE(b.listen(QHostAddress(QStringLiteral("127.0.0.200")), 80));
  const ScanRunOptions& fast = ScanRunOptions::fast();
  NetworkScanService service(fast.concurrency, [&](QString host) {
    return HostProbe::probe(std::move(host), {fast.ports, fast.timeout, true, false});
  });
  const QList<ScannedHostPtr> rows = run(service.scan(*IpRange::enumerate(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.254"))));
  ASSERT_EQ(rows.size(), 254);
  QStringList alive;
  for (const ScannedHostPtr& r : rows)
    if (r->state == ScannedHostState::alive) alive << r->ip;
  EXPECT_EQ(alive, (QStringList{QStringLiteral("127.0.0.10"), QStringLiteral("127.0.0.200")}));
  EXPECT_EQ(HostProbe::liveSocketCount(), 0);
}

}  // namespace
}  // namespace network_scan_service_test
}  // namespace brelo::network_scanner
