// Member reachability: the model port table and TCP probes against loopback
// listeners at each model's real port.
#include "fakes/tcp_line_fake.h"
#include "feature/devices/remotes/hub/remote_member_reachability.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "hub_fixture.h"

namespace brelo::hub_test {
namespace reachability_test {

namespace {

using ReachabilityTest = HubFixture;

TEST_F(ReachabilityTest, PortsFollowTheModelAndAStoredAppleTvPortComesFirst) {
  EXPECT_EQ(RemoteMemberReachability::portsFor("-11"), (QList<int>{8002, 8001}));
  EXPECT_EQ(RemoteMemberReachability::portsFor("-14"), (QList<int>{6466, 6553, 5555}));
  EXPECT_EQ(RemoteMemberReachability::portsFor("-18"), (QList<int>{80, 443, 23, 8080}));
  EXPECT_TRUE(RemoteMemberReachability::portsFor("-13").isEmpty());
  DeviceItem atv = record("-17", "ATV", "127.0.102.1");
  RemotePairStore::writeAppleTvPort(atv, 49153);
  EXPECT_EQ(RemoteMemberReachability::portsForRecord(atv), (QList<int>{49153, 49152, 49154}));
}

TEST_F(ReachabilityTest, ProbesConnectOnTheModelsPorts) {
  struct Listener {
    const char* kxId;
    const char* ip;
    quint16 port;
  };
  const Listener listeners[] = {{"-10", "127.0.102.1", 8060}, {"-11", "127.0.102.2", 8001}, {"-12", "127.0.102.3", 3001},
                                {"-16", "127.0.102.4", 5555}, {"-17", "127.0.102.5", 49154}, {"-20", "127.0.102.6", 80}};
  std::vector<std::unique_ptr<test::TcpLineFake>> fakes;
  for (const Listener& l : listeners) {
    auto fake = std::make_unique<test::TcpLineFake>(test::TcpLineFake::Mode::Silent);
    ASSERT_TRUE(fake->listen(QHostAddress(QString::fromLatin1(l.ip)), l.port)) << l.ip;
    fakes.push_back(std::move(fake));
  }
  RemoteMemberReachability::probeTimeout = 1500ms;
  for (const Listener& l : listeners)
    EXPECT_TRUE(run(RemoteMemberReachability::probe(record(l.kxId, "M", l.ip)))) << l.kxId;
  // Nothing listens on a Roku port there, nor is a blank address probed.
  EXPECT_FALSE(run(RemoteMemberReachability::probe(record("-10", "M", "127.0.102.2"))));
  EXPECT_FALSE(run(RemoteMemberReachability::probe(record("-10", "M", "  "))));
  EXPECT_FALSE(run(RemoteMemberReachability::probe(record("-13", "Hub", "127.0.102.1"))));
  RemoteMemberReachability::probeTimeout = 2500ms;
}

}  // namespace
}  // namespace reachability_test
}  // namespace brelo::hub_test
