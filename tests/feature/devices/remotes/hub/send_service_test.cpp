// Key fan-out through the pool: member outcomes, bounded parallel sends with
// progress, the command parameters, and the hub settings.
#include "data/app_data.h"
#include "feature/devices/remotes/hub/remote_member_reachability.h"
#include "feature/devices/remotes/hub/remote_send_service.h"
#include "hub_fixture.h"

namespace brelo::hub_test {
namespace send_service_test {

namespace {

using SendServiceTest = HubFixture;

TEST_F(SendServiceTest, EachOutcomeBecomesAMemberResultInMemberOrder) {
  const DeviceItem sent = stored(record("-10", "Living", "127.0.100.1"));
  DeviceItem untagged = record("-11", "", "127.0.100.2");
  untagged = stored(untagged);
  const DeviceItem off = stored(record("-12", "Off", "127.0.100.3"));
  const DeviceItem pad = stored(record("-10", "Pad", "127.0.100.4"));
  const DeviceItem broken = stored(record("-10", "Broken", "127.0.100.5"));
  const DeviceItem decoder = stored(record("-18", "Decoder", "127.0.101.2"));
  fleet.offline.insert(off.id);
  fleet.script(untagged.id).skip = true;
  fleet.script(broken.id).sendError = RemoteError::peer(QStringLiteral("boom"));
  run(RemoteControllerPool::instance().markPadActive(pad.id));
  // The decoder gets the real no-op controller.
  const RemoteControllerFactory fake = fleet.factory();
  RemoteControllerPool::instance().setFactory([fake](const DeviceItem& d) {
    return d.kxId == QLatin1String("-18") ? createRemoteController(d) : fake(d);
  });

  RemoteSendService service;
  QList<int> progress;
  const RemoteSendAggregateResult r = run(service.sendToMembers(
      {sent, untagged, off, pad, broken, decoder}, RemoteKey::mute,
      [&](const RemoteSendMemberResult&, int done, int total) {
        progress << done;
        EXPECT_EQ(total, 6);
        throw std::runtime_error("a broken progress view");
      }));
  ASSERT_EQ(r.results.size(), 6);
  EXPECT_EQ(progress, (QList<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(r.results[0].ok && !r.results[0].skipped);
  EXPECT_EQ(r.results[1].label, untagged.displayName);
  EXPECT_TRUE(r.results[1].ok && r.results[1].skipped);
  EXPECT_TRUE(!r.results[2].ok && r.results[2].skipped);
  EXPECT_EQ(r.results[2].error,
            QStringLiteral("Member %1 (127.0.100.3) appears offline \u2014 reachability probe failed").arg(off.id));
  EXPECT_TRUE(!r.results[3].ok && r.results[3].skipped);
  EXPECT_TRUE(!r.results[4].ok && !r.results[4].skipped);
  EXPECT_EQ(r.results[4].error, QStringLiteral("boom"));
  EXPECT_TRUE(r.results[5].ok && r.results[5].skipped) << "a decoder acts on no key";
  EXPECT_EQ(r.results[5].label, QStringLiteral("Decoder"));
  EXPECT_EQ(r.summaryLine(), QStringLiteral("Sent to 1, skipped 4, failed 1"));
  EXPECT_FALSE(r.allOk());
}

TEST_F(SendServiceTest, FourMembersAreInFlightAndTheFifthWaitsForAFreeWorker) {
  QList<DeviceItem> members;
  auto hold = std::make_shared<AsyncLatch>();
  for (int i = 0; i < 5; ++i) {
    members << stored(record("-10", QStringLiteral("R%1").arg(i), QStringLiteral("127.0.100.%1").arg(i + 1)));
    fleet.script(members.last().id).holdSend = hold;
  }
  RemoteSendService service;
  std::optional<RemoteSendAggregateResult> result;
  auto task = [](QCoro::Task<RemoteSendAggregateResult> t, std::optional<RemoteSendAggregateResult>* out)
      -> QCoro::Task<void> { *out = co_await std::move(t); }(service.sendToMembers(members, RemoteKey::up), &result);
  ASSERT_TRUE(waitUntil([&] { return fleet.made.size() == 4; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(fleet.made.size(), 4);
  hold->open();
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result->summaryLine(), QStringLiteral("Sent to 5 remote(s)"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(result->results[i].id, members[i].id);
  EXPECT_EQ(run(service.sendToMembers({}, RemoteKey::up)).summaryLine(), QStringLiteral("No remotes to send to"));
}

TEST_F(SendServiceTest, CommandParametersAreWrittenInOrder) {
  EXPECT_EQ(jsonEncode(RemoteSendService::commandParameters(5, 9, RemoteKey::volUp, RemoteSendScope::one)),
            QStringLiteral(R"({"remoteKey":"volUp","scope":"one","memberId":9,"hubId":5})"));
  EXPECT_EQ(jsonEncode(RemoteSendService::commandParameters({}, {}, RemoteKey::playPause, RemoteSendScope::all)),
            QStringLiteral(R"({"remoteKey":"playPause","scope":"all"})"));
  EXPECT_EQ(RemoteSendService::parseRemoteKey(QStringLiteral("VolUp")), std::nullopt);
  EXPECT_EQ(RemoteSendService::parseScope(std::nullopt), RemoteSendScope::one);
}

TEST_F(SendServiceTest, SettingsLoadClampedSaveInOrderAndReachThePool) {
  AppData::setNow(QStringLiteral("remote_hub_connect_timeout_sec"), QStringLiteral("1"));
  AppData::setNow(QStringLiteral("remote_hub_send_timeout_sec"), QStringLiteral("90"));
  AppData::setNow(QStringLiteral("remote_hub_probe_timeout_ms"), QStringLiteral("abc"));
  AppData::setNow(QStringLiteral("remote_hub_probe_failure_threshold"), QStringLiteral("0"));
  run(RemoteHubSettings::load());
  EXPECT_EQ(RemoteHubSettings::connectTimeoutSec, 5);
  EXPECT_EQ(RemoteHubSettings::sendTimeoutSec, 60);
  EXPECT_EQ(RemoteHubSettings::probeTimeoutMs, 2500);
  EXPECT_EQ(RemoteHubSettings::probeFailureThreshold, 1);
  EXPECT_EQ(RemoteControllerPool::instance().connectTimeout, 5s);
  EXPECT_EQ(RemoteControllerPool::instance().sendTimeout, 60s);

  RemoteHubSettings::probeTimeoutMs = 99999;
  run(RemoteHubSettings::save());
  EXPECT_EQ(AppData::getNow(QStringLiteral("remote_hub_probe_timeout_ms")), QStringLiteral("10000"));
  EXPECT_EQ(RemoteMemberReachability::probeTimeout, 10000ms);

  run(RemoteHubSettings::resetToDefaults());
  EXPECT_EQ(AppData::getNow(QStringLiteral("remote_hub_connect_timeout_sec")), QStringLiteral("30"));
  EXPECT_EQ(AppData::getNow(QStringLiteral("remote_hub_send_timeout_sec")), QStringLiteral("20"));
  EXPECT_EQ(AppData::getNow(QStringLiteral("remote_hub_probe_timeout_ms")), QStringLiteral("2500"));
  EXPECT_EQ(AppData::getNow(QStringLiteral("remote_hub_probe_failure_threshold")), QStringLiteral("2"));
  EXPECT_EQ(RemoteControllerPool::instance().connectTimeout, 30s);
  EXPECT_EQ(RemoteMemberReachability::probeTimeout, 2500ms);
}

}  // namespace
}  // namespace send_service_test
}  // namespace brelo::hub_test
