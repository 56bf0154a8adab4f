// Switch discovery on the Wi-Fi /24: the sweep of TCP 80, 48 at a time, its
// candidates stored as the scanner's last session, its cancel and its errors.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "common/async/precise_timer.h"
#include "common/json.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "fakes/http_fake.h"
#include "feature/tools/av_bulk_provision/bench/provisioning_network_discover.h"
#include "feature/tools/network_scanner/import/scanner_session_store.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace provisioning_network_discover_test {

namespace {

using brelo::test::HttpFake;
using brelo::test::run;
using brelo::test::TempAppDirs;
using network_scanner::HostProbeResult;
using network_scanner::ScannerSessionStore;

class DiscoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override { DeviceData::resetForTests(); }

  static std::function<std::optional<QString>()> wifi(std::optional<QString> address) {
    return [address] { return address; };
  }
  Json storedSession() const {
    const std::optional<QString> stored = AppData::getNow(QString::fromLatin1(network_scanner::kScannerSessionKey));
    return stored ? jsonDecode(*stored) : Json();
  }
  TempAppDirs m_dirs;
};

TEST_F(DiscoverTest, HostsAnsweringOnPort80BecomeCandidatesInNumericOrderAndTheScannersSession) {
  std::vector<std::unique_ptr<HttpFake>> hosts;
  for (int n : {200, 5, 30}) {
    hosts.push_back(std::make_unique<HttpFake>(QHostAddress(QStringLiteral("127.0.197.%1").arg(n)), 80));
    ASSERT_TRUE(hosts.back()->listen());
  }
  ProvisioningNetworkDiscover::Options o;
  o.wifiAddress = wifi(QStringLiteral("127.0.197.77"));
  ProvisioningNetworkDiscover discover(o);
  QList<std::pair<int, int>> progress;
  const ProvisioningDiscoverResult r = run(discover.run([&](int done, int total) { progress.append({done, total}); }));
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.candidates, (QStringList{"127.0.197.5", "127.0.197.30", "127.0.197.200"}));
  EXPECT_EQ(r.subnetLabel, QString::fromUtf8("Wi‑Fi subnet 127.0.197.77/24"));
  ASSERT_EQ(progress.size(), 254);
  EXPECT_EQ(progress.last(), std::make_pair(254, 254));
  const Json session = storedSession();
  EXPECT_EQ(session.at("aliveIps"), Json::parse(R"(["127.0.197.5","127.0.197.30","127.0.197.200"])"));
  EXPECT_EQ(session.at("switchCandidateIps"), session.at("aliveIps"));
  for (const auto& h : hosts) EXPECT_EQ(h->requestCount(), 0);  // a connect, no request
}

TEST_F(DiscoverTest, TheWholeSlash24IsProbed48AtATimeAndNoAnswerStoresEmptyLists) {
  QStringList probed;
  int inFlight = 0;
  int most = 0;
  ProvisioningNetworkDiscover::Options o;
  o.wifiAddress = wifi(QStringLiteral("127.0.5.77"));
  o.probe = [&](QString ip) -> QCoro::Task<HostProbeResult> {
    probed << ip;
    most = std::max(most, ++inFlight);
    co_await preciseSleep(std::chrono::milliseconds(1));
    --inFlight;
    co_return HostProbeResult::notReachable();
  };
  ProvisioningNetworkDiscover discover(o);
  const ProvisioningDiscoverResult r = run(discover.run([](int, int) {}));
  EXPECT_FALSE(r.error);
  EXPECT_TRUE(r.candidates.isEmpty());
  EXPECT_EQ(r.subnetLabel, QString::fromUtf8("Wi‑Fi subnet 127.0.5.77/24"));
  ASSERT_EQ(probed.size(), 254);
  EXPECT_EQ(probed.first(), QStringLiteral("127.0.5.1"));
  EXPECT_EQ(probed.last(), QStringLiteral("127.0.5.254"));
  EXPECT_TRUE(probed.contains(QStringLiteral("127.0.5.77")));  // the PC's own address too
  EXPECT_EQ(most, 48);
  const Json session = storedSession();
  EXPECT_EQ(session.at("aliveIps"), Json::array());
  EXPECT_EQ(session.at("switchCandidateIps"), Json::array());
}

TEST_F(DiscoverTest, CancelAfterTheFirstBatchKeepsThatBatchsHostsAndStoresThem) {
  ProvisioningNetworkDiscover::Options o;
  o.wifiAddress = wifi(QStringLiteral("127.0.197.77"));
  int probes = 0;
  o.probe = [&](QString ip) -> QCoro::Task<HostProbeResult> {
    ++probes;
    co_return HostProbeResult{ip.endsWith(QLatin1String(".10")) || ip.endsWith(QLatin1String(".60")), 1};
  };
  ProvisioningNetworkDiscover discover(o);
  const ProvisioningDiscoverResult r = run(discover.run([&](int done, int) {
    if (done == 48) discover.cancel();
  }));
  EXPECT_FALSE(r.error);
  EXPECT_EQ(probes, 48);
  EXPECT_EQ(r.candidates, QStringList{QStringLiteral("127.0.197.10")});
  EXPECT_EQ(storedSession().at("switchCandidateIps"), Json::parse(R"(["127.0.197.10"])"));
}

TEST_F(DiscoverTest, WithoutAUsableWifiAddressNothingIsScannedOrStored) {
  struct Case {
    std::function<std::optional<QString>()> wifi;
    QString error;
  };
  const Case cases[] = {
      {wifi(std::nullopt), QString::fromUtf8("Could not detect Wi‑Fi IP. Enter the switch IP manually or open the full scanner.")},
      {wifi(QStringLiteral("  ")), QString::fromUtf8("Could not detect Wi‑Fi IP. Enter the switch IP manually or open the full scanner.")},
      {wifi(QStringLiteral("wlan0")), QString::fromUtf8("Invalid Wi‑Fi address. Open the network scanner to set a custom range.")},
      {[]() -> std::optional<QString> { throw std::runtime_error("no adapters"); },
       QStringLiteral("Could not read network info: no adapters")},
  };
  for (const Case& c : cases) {
    int probes = 0;
    ProvisioningNetworkDiscover::Options o;
    o.wifiAddress = c.wifi;
    o.probe = [&](QString) -> QCoro::Task<HostProbeResult> {
      ++probes;
      co_return HostProbeResult::notReachable();
    };
    ProvisioningNetworkDiscover discover(o);
    const ProvisioningDiscoverResult r = run(discover.run([](int, int) {}));
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.candidates.isEmpty());
    EXPECT_FALSE(r.subnetLabel);
    EXPECT_EQ(probes, 0);
    EXPECT_TRUE(storedSession().is_null());
  }
}

}  // namespace
}  // namespace provisioning_network_discover_test
}  // namespace brelo::avbp
