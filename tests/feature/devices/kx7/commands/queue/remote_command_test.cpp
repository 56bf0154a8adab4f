// Remote hub commands: key, scope, member and hub resolution, aggregate texts.
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/hub/remote_send_service.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace remote_command_test {

namespace {

DeviceItem remoteRecord(int id, const QString& kxId, const QString& name, const Json& data = Json::object()) {
  DeviceItem d;
  d.id = id;
  d.kxId = kxId;
  d.displayName = name;
  d.data = jsonEncode(data);
  return d;
}

QCoro::Task<RemoteSendMemberResult> remoteTestSend(DeviceItem member, RemoteKey key, QStringList* sent) {
  sent->append(QStringLiteral("%1:%2").arg(member.id).arg(remoteKeyName(key)));
  if (member.displayName == QLatin1String("Busy")) co_return RemoteSendMemberResult{member.id, {}, false, true, "pad open"};
  if (member.displayName == QLatin1String("Dead")) co_return RemoteSendMemberResult{member.id, {}, false, false, "timeout"};
  co_return RemoteSendMemberResult{member.id, {}, true, false, {}};
}

class RemoteCommandTest : public QueueTestBase {
 protected:
  QStringList sent;
  QList<DeviceItem> saved;
  void SetUp() override {
    QueueTestBase::SetUp();
    saved = DeviceData::allDevices();
    DeviceData::allDevices() = {
        remoteRecord(1, "-10", "Living TV"),
        remoteRecord(2, "-17", "Busy"),
        remoteRecord(3, "-11", "Dead"),
        remoteRecord(4, "-5", "Not a remote"),
        remoteRecord(10, "-13", "Hub", Json{{"memberIds", {1, "2", 4, 99}}, {"defaultMemberId", "1"}}),
        remoteRecord(11, "-13", "Busy hub", Json{{"memberIds", {2}}}),
        remoteRecord(12, "-13", "Empty hub", Json{{"memberIds", Json::array()}}),
        remoteRecord(13, "-13", "Mixed hub", Json{{"memberIds", {1, 3}}}),
        remoteRecord(20, "-2", "Panel", Json{{"layout", {{"remoteHubId", "10"}}}}),
    };
    RemoteSendService::setMemberSenderForTests(
        [this](DeviceItem member, RemoteKey key) { return remoteTestSend(member, key, &sent); });
  }
  void TearDown() override {
    RemoteSendService::setMemberSenderForTests({});
    DeviceData::allDevices() = saved;
    QueueTestBase::TearDown();
  }
  QString runRemote(const Json& parameters, const QString& name = QStringLiteral("Key")) {
    auto c = makeCommand({.name = name, .protocol = Protocol::remote});
    c->parameters = makeJsonPtr(parameters);
    try {
      return brelo::test::run(CommandExecutor::queue(c));
    } catch (...) {
      return QStringLiteral("FAILED ") + failureText(std::current_exception());
    }
  }
};

TEST_F(RemoteCommandTest, ResolvesKeyScopeMemberAndHub) {
  struct Case {
    const char* label;
    Json parameters;
    QString expected;
    QStringList expectedSends;
  };
  const QString prefix = QStringLiteral("FAILED Exception: Remote command \"Key\": ");
  const Case cases[] = {
      {"default member", Json{{"remoteKey", "volUp"}, {"hubId", 10}}, "Sent to 1 remote(s)", {"1:volUp"}},
      {"member as text", Json{{"remoteKey", "home"}, {"hubId", "10"}, {"memberId", "1"}}, "Sent to 1 remote(s)",
       {"1:home"}},
      {"all members that are remotes", Json{{"remoteKey", "mute"}, {"hubId", 10}, {"scope", "all"}},
       "FAILED Exception: Sent to 1, skipped 1 \u2014 Busy: pad open", {"1:mute", "2:mute"}},
      {"key names are exact", Json{{"remoteKey", "VolUp"}, {"hubId", 10}}, prefix + "missing or invalid remoteKey", {}},
      {"no key", Json{{"hubId", 10}}, prefix + "missing or invalid remoteKey", {}},
      {"no hub", Json{{"remoteKey", "up"}}, prefix + "no hubId (set layout Remote Hub or parameters.hubId)", {}},
      {"hub that is not a hub", Json{{"remoteKey", "up"}, {"hubId", 1}}, prefix + "hub 1 not found", {}},
      {"unknown hub", Json{{"remoteKey", "up"}, {"hubId", 77}}, prefix + "hub 77 not found", {}},
      {"member outside the hub", Json{{"remoteKey", "up"}, {"hubId", 10}, {"memberId", 3}},
       "FAILED Bad state: Hub member 3 not found", {}},
      {"one without any member", Json{{"remoteKey", "up"}, {"hubId", 11}},
       "FAILED Bad state: Remote scope \"one\" requires memberId or hub defaultMemberId", {}},
      {"skipped only member", Json{{"remoteKey", "up"}, {"hubId", 11}, {"memberId", 2}},
       "FAILED Exception: skipped 1 \u2014 Busy: pad open", {"2:up"}},
      {"empty hub", Json{{"remoteKey", "up"}, {"hubId", 12}, {"scope", "all"}},
       "FAILED Exception: No remotes to send to", {}},
      {"failed member", Json{{"remoteKey", "up"}, {"hubId", 13}, {"scope", "all"}},
       "FAILED Exception: Sent to 1, failed 1 \u2014 Dead: timeout", {"1:up", "3:up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sent.clear();
    EXPECT_EQ(runRemote(c.parameters), c.expected);
    EXPECT_EQ(sent, c.expectedSends);
  }
}

TEST_F(RemoteCommandTest, TakesTheHubOfTheOpenControlPanel) {
  const auto page = CommandExecutor::registerPage({.activeLayoutDeviceId = 20});
  EXPECT_EQ(runRemote(Json{{"remoteKey", "powerOff"}}), QStringLiteral("Sent to 1 remote(s)"));
  EXPECT_EQ(sent, QStringList{"1:powerOff"});
  // An explicit hub id still wins.
  EXPECT_EQ(runRemote(Json{{"remoteKey", "up"}, {"hubId", 12}, {"scope", "all"}}),
            QStringLiteral("FAILED Exception: No remotes to send to"));
}

TEST(RemoteSendService, SendsToAllMembersWithBoundedConcurrency) {
  QList<DeviceItem> saved = DeviceData::allDevices();
  Json ids = Json::array();
  QList<DeviceItem> records;
  for (int i = 1; i <= 9; ++i) {
    records << remoteRecord(i, "-10", QStringLiteral("R%1").arg(i));
    ids.push_back(i);
  }
  records << remoteRecord(50, "-13", "Hub", Json{{"memberIds", ids}});
  DeviceData::allDevices() = records;
  int running = 0, peak = 0;
  RemoteSendService::setMemberSenderForTests([&](DeviceItem member, RemoteKey) -> QCoro::Task<RemoteSendMemberResult> {
    return [](DeviceItem member, int* running, int* peak) -> QCoro::Task<RemoteSendMemberResult> {
      *peak = std::max(*peak, ++*running);
      co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      --*running;
      co_return RemoteSendMemberResult{member.id, {}, true, false, {}};
    }(member, &running, &peak);
  });
  RemoteSendService service(4, RemoteControllerPool::instance());
  const auto result = brelo::test::run(service.sendToHub(records.last(), RemoteKey::select, std::nullopt, RemoteSendScope::all));
  EXPECT_TRUE(result.allOk());
  EXPECT_EQ(result.summaryLine(), QStringLiteral("Sent to 9 remote(s)"));
  ASSERT_EQ(result.results.size(), 9);
  EXPECT_EQ(result.results[8].label, QStringLiteral("R9"));
  EXPECT_EQ(peak, 4);
  RemoteSendService::setMemberSenderForTests({});
  DeviceData::allDevices() = saved;

  EXPECT_EQ(RemoteSendService::parseScope(QStringLiteral("all")), RemoteSendScope::all);
  EXPECT_EQ(RemoteSendService::parseScope(QStringLiteral("ALL")), RemoteSendScope::one);
  EXPECT_EQ(RemoteSendService::parseRemoteKey(QStringLiteral("instantReplay")), RemoteKey::instantReplay);
  EXPECT_EQ(RemoteSendService::parseRemoteKey(QString()), std::nullopt);
}

}  // namespace
}  // namespace remote_command_test
}  // namespace brelo::kx7::queue_test
