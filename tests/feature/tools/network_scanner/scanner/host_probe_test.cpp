#include "feature/tools/network_scanner/scanner/host_probe.h"

#include <memory>

#include <QHostAddress>

#include <gtest/gtest.h>

#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace host_probe_test {

namespace {

using brelo::test::run;
using brelo::test::TcpLineFake;
using brelo::test::waitUntil;
using std::chrono::milliseconds;

std::unique_ptr<TcpLineFake> listener(const char* address, quint16 port) {
  auto fake = std::make_unique<TcpLineFake>(TcpLineFake::Mode::Silent);
  EXPECT_TRUE(fake->listen(QHostAddress(QString::fromLatin1(address)), port)) << address << ":" << port;
  return fake;
}

HostProbeOptions optionsOf(const ScanRunOptions& o) { return {o.ports, o.timeout, true, false}; }

TEST(HostProbeTest, EmptyPortListIsNotReachableAtOnce) {
  HostProbeOptions o;
  o.ports = {};
  EXPECT_EQ(run(HostProbe::probe(QStringLiteral("127.0.47.1"), o)), HostProbeResult::notReachable());
  o.parallelPorts = false;
  EXPECT_EQ(run(HostProbe::probe(QStringLiteral("127.0.47.1"), o)), HostProbeResult::notReachable());
}

TEST(HostProbeTest, HostWithOnlyTelnetAnswersTheThoroughProfileOnly) {
  auto telnet = listener("127.0.47.23", 23);
  const HostProbeResult thorough = run(HostProbe::probe(QStringLiteral("127.0.47.23"), optionsOf(ScanRunOptions::thorough())));
  EXPECT_TRUE(thorough.reachable);
  ASSERT_TRUE(thorough.latencyMs);
  EXPECT_GE(*thorough.latencyMs, 0);
  // Port 80 refuses: a refusal is no answer.
  EXPECT_EQ(run(HostProbe::probe(QStringLiteral("127.0.47.23"), optionsOf(ScanRunOptions::fast()))),
            HostProbeResult::notReachable());
  EXPECT_EQ(HostProbe::liveSocketCount(), 0);
}

TEST(HostProbeTest, SequentialProbeTriesThePortsInTurn) {
  auto web = listener("127.0.47.24", 8080);
  HostProbeOptions o;
  o.parallelPorts = false;
  o.timeout = milliseconds(400);
  const HostProbeResult r = run(HostProbe::probe(QStringLiteral("127.0.47.24"), o));
  EXPECT_TRUE(r.reachable);
  EXPECT_TRUE(r.latencyMs);
  EXPECT_EQ(web->connectionCount(), 1);
  o.ports = {81, 82};
  EXPECT_EQ(run(HostProbe::probe(QStringLiteral("127.0.47.24"), o)), HostProbeResult::notReachable());
  EXPECT_EQ(HostProbe::liveSocketCount(), 0);
}

TEST(HostProbeTest, LateConnectionsAreClosedAndFreedWithTheProbe) {
  auto a = listener("127.0.47.25", 80);
  auto b = listener("127.0.47.25", 443);
  auto c = listener("127.0.47.25", 8080);
  const HostProbeResult r = run(HostProbe::probe(QStringLiteral("127.0.47.25")));
  EXPECT_TRUE(r.reachable);
  // Nothing is left over once the answer is in, and every connection the host
  // accepted is closed again.
  EXPECT_EQ(HostProbe::liveSocketCount(), 0);
  EXPECT_TRUE(waitUntil([&] {
    return a->closedCount() == a->connectionCount() && b->closedCount() == b->connectionCount() &&
           c->closedCount() == c->connectionCount();
  }));
}

TEST(HostProbeTest, ReachabilityDescription) {
  EXPECT_EQ(HostProbe::reachabilityDescriptionFor(ScanTuningProfile::fast), QStringLiteral("TCP ports 80"));
  EXPECT_EQ(HostProbe::reachabilityDescriptionFor(ScanTuningProfile::thorough),
            QStringLiteral("TCP ports 80, 443, 23, 8080"));
}

}  // namespace
}  // namespace host_probe_test
}  // namespace brelo::network_scanner
