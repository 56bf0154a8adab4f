// The hub page's logic without widgets: selection and its all-members mode,
// probing with the failure threshold, key fan-out and its messages, verify
// and retry, a member's pad, the membership actions and their failures.
#include "feature/devices/remotes/hub/hub_dialog_logic.h"
#include "feature/devices/remotes/hub/main_page_controller.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "hub_fixture.h"

namespace brelo::hub_test {
namespace page_logic_test {

namespace {

using remotes::hub::MainPageController;
using remotes::hub::OnlineState;

class PageLogicTest : public HubFixture {
 protected:
  QStringList messages;
  QHash<int, QList<bool>> probeScript;  // answers per member id, in turn (default: up)
  std::unique_ptr<MainPageController> page;

  void TearDown() override {
    page.reset();
    RemoteHubSettings::probeFailureThreshold = 2;
    HubFixture::TearDown();
  }
  MainPageController& open(const DeviceItem& hub) {
    page = std::make_unique<MainPageController>();
    page->hooks.message = [this](const QString& t) { messages << t; };
    page->hooks.probe = [this](DeviceItem m) -> QCoro::Task<bool> {
      QList<bool>& answers = probeScript[m.id];
      const bool up = answers.isEmpty() ? true : answers.takeFirst();
      co_return up;
    };
    RouteArgs args;
    args.deviceItem = hub;
    page->start(args);
    return *page;
  }
  DeviceItem hubWith(const QList<int>& ids, const Json& extra = Json::object()) {
    Json data = extra;
    Json list = Json::array();
    for (int id : ids) list.push_back(id);
    data["memberIds"] = list;
    if (!ids.isEmpty()) data["defaultMemberId"] = ids.first();
    return stored(record("-13", "Lobby", {}, data));
  }
};

TEST_F(PageLogicTest, TheFirstMembersSeenAreSelectedAndAllModeFollowsLaterMembers) {
  DeviceItem hub = hubWith({});
  MainPageController& c = open(hub);
  EXPECT_EQ(c.subtitle(), QStringLiteral("0 remotes \u00b7 none selected"));
  const DeviceItem a = stored(record("-10", "A", "127.0.103.1"));
  run(RemoteHubStore::claimRemote(hub, a.id));
  c.refreshHubFromStore();
  c.syncSelectionToMembers();
  EXPECT_EQ(c.subtitle(), QStringLiteral("1 remote \u00b7 all"));
  const DeviceItem b = stored(record("-11", "B", "127.0.103.2"));
  const DeviceItem d = stored(record("-12", "D", "127.0.103.3"));
  run(RemoteHubStore::claimRemotes(hub, {b.id, d.id}));
  c.refreshHubFromStore();
  c.syncSelectionToMembers();
  EXPECT_EQ(c.subtitle(), QStringLiteral("3 remotes \u00b7 all"));
  c.toggleSelected(b.id);
  EXPECT_EQ(c.subtitle(), QStringLiteral("2 of 3 selected"));
  EXPECT_FALSE(c.followAll());
  const DeviceItem e = stored(record("-10", "E", "127.0.103.4"));
  run(RemoteHubStore::claimRemote(hub, e.id));
  c.refreshHubFromStore();
  c.syncSelectionToMembers();
  EXPECT_FALSE(c.selected().contains(e.id));
  c.selectAllMembers();
  EXPECT_EQ(c.subtitle(), QStringLiteral("4 remotes \u00b7 all"));
}

TEST_F(PageLogicTest, AMemberGoesOfflineOnlyAtTheThresholdAndOldPassesAreDropped) {
  const DeviceItem a = stored(record("-10", "A", "127.0.103.1"));
  MainPageController& c = open(hubWith({a.id}));
  probeScript[a.id] = {false, false, true};
  run(c.probeMembers());
  EXPECT_EQ(c.onlineOf(a.id), OnlineState::checking);
  run(c.probeMembers());
  EXPECT_EQ(c.onlineOf(a.id), OnlineState::offline);
  run(c.probeMembers());
  EXPECT_EQ(c.onlineOf(a.id), OnlineState::online);
  EXPECT_EQ(c.probeFailuresOf(a.id), 0);

  // A pass overtaken by a newer one changes nothing.
  auto gate = std::make_shared<AsyncLatch>();
  c.hooks.probe = [gate](DeviceItem) -> QCoro::Task<bool> {
    co_await gate->wait();
    co_return false;
  };
  bool firstDone = false;
  auto first = [](QCoro::Task<void> t, bool* done) -> QCoro::Task<void> {
    co_await std::move(t);
    *done = true;
  }(c.probeMembers(), &firstDone);
  probeScript[a.id] = {true};
  c.hooks.probe = [](DeviceItem) -> QCoro::Task<bool> { co_return true; };
  run(c.probeMembers());
  RemoteHubSettings::probeFailureThreshold = 1;
  gate->open();
  ASSERT_TRUE(waitUntil([&] { return firstDone; }));
  EXPECT_EQ(c.onlineOf(a.id), OnlineState::online);
}

TEST_F(PageLogicTest, KeysGoToTheSelectedRemotesThatMapThemAndTheMessageNamesTheRest) {
  const DeviceItem ok = stored(record("-10", "Den Roku", "127.0.103.1"));
  const DeviceItem off = stored(record("-11", "Bar TV", "127.0.103.2"));
  const DeviceItem bad = stored(record("-12", "Patio LG", "127.0.103.3"));
  const DeviceItem dec = stored(record("-18", "Wall", "127.0.103.4"));
  fleet.offline.insert(off.id);
  fleet.script(bad.id).sendError = RemoteError::peer(QStringLiteral("refused"));
  MainPageController& c = open(hubWith({ok.id, off.id, bad.id, dec.id}));
  QList<int> progress;
  QObject::connect(&c, &MainPageController::changed, [&] {
    if (c.busy() && c.progressTotal() > 0) progress << c.progressDone();
  });
  run(c.fanOutKey(RemoteKey::home));
  EXPECT_EQ(messages.value(0), QStringLiteral("Sent to 1, skipped 1 (Bar TV: not answering), failed 1 (Patio LG)"));
  EXPECT_EQ(fleet.madeFor(dec.id), 0) << "decoders map no key";
  EXPECT_EQ(progress.last(), 3);
  EXPECT_FALSE(c.busy());
  EXPECT_EQ(c.onlineOf(ok.id), OnlineState::online);
  EXPECT_EQ(c.onlineOf(off.id), OnlineState::offline);
  EXPECT_EQ(c.onlineOf(bad.id), OnlineState::checking);
  EXPECT_EQ(c.probeFailuresOf(bad.id), 1);

  c.clearSelection();
  run(c.fanOutKey(RemoteKey::home));
  EXPECT_EQ(messages.value(1), QStringLiteral("Nothing selected \u2014 pick remotes or tap All"));
  c.toggleSelected(dec.id);
  run(c.fanOutKey(RemoteKey::home));
  EXPECT_EQ(messages.value(2), QStringLiteral("No selected remotes support that command"));
}

TEST_F(PageLogicTest, VerifyCountsAndRetryProbesOnlyWhatIsNotOnline) {
  DeviceItem paired = record("-11", "Paired", "127.0.103.1");
  RemotePairStore::writePairToken(paired, QStringLiteral("t"));
  paired = stored(paired);
  const DeviceItem unpaired = stored(record("-12", "New LG", "127.0.103.2"));
  const DeviceItem down = stored(record("-10", "Down", "127.0.103.3"));
  RemoteHubSettings::probeFailureThreshold = 1;
  MainPageController& c = open(hubWith({paired.id, unpaired.id, down.id}));
  probeScript[down.id] = {false, false, true};
  run(c.verifyAll());
  EXPECT_EQ(messages.value(0), QStringLiteral("Verified: 1 ready, 1 need pairing, 1 offline"));
  run(c.retryFailed());
  EXPECT_EQ(messages.value(1), QStringLiteral("Retried 1 \u2014 0 now online"));
  run(c.retryFailed());
  EXPECT_EQ(messages.value(2), QStringLiteral("Retried 1 \u2014 1 now online"));
  run(c.retryFailed());
  EXPECT_EQ(messages.value(3), QStringLiteral("All members are online"));
  MainPageController& empty = open(hubWith({}));
  run(empty.verifyAll());
  EXPECT_EQ(messages.value(4), QStringLiteral("No members to verify"));
}

TEST_F(PageLogicTest, AnOpenPadBlocksPoolSendsAndItsLeaseAlwaysGoesBack) {
  const DeviceItem tv = stored(record("-10", "Den Roku", "127.0.103.1"));
  MainPageController& c = open(hubWith({tv.id}));
  c.hooks.login = [](DeviceItem) -> QCoro::Task<LoginOutcome> { co_return LoginOutcome{ConnResult::failed, nullptr}; };
  run(c.openPad(tv));
  EXPECT_EQ(messages.value(0), QStringLiteral("Could not open Den Roku"));
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(tv.id), 0);
  EXPECT_FALSE(c.busy());

  QString route;
  std::optional<QString> duringPad;
  c.hooks.login = [](DeviceItem) -> QCoro::Task<LoginOutcome> { co_return LoginOutcome{ConnResult::success, nullptr}; };
  c.hooks.openRoute = [&](QString name, RouteArgs args) -> QCoro::Task<RouteResult> {
    route = name;
    EXPECT_EQ(args.deviceItem->id, tv.id);
    RemoteSendService service;
    const QList<DeviceItem> members{tv};
    const RemoteSendAggregateResult r = co_await service.sendToMembers(members, RemoteKey::up);
    duringPad = r.summaryLine();
    co_return std::nullopt;
  };
  run(c.openPad(tv));
  EXPECT_EQ(route, QStringLiteral("MainPageRemoteRoku"));
  EXPECT_EQ(duringPad, QStringLiteral("skipped 1"));
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(tv.id), 0);

  c.hooks.openRoute = [](QString, RouteArgs) -> QCoro::Task<RouteResult> {
    throw std::runtime_error("the page failed to open");
    co_return std::nullopt;
  };
  run(c.openPad(tv));
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(tv.id), 0);
  EXPECT_EQ(messages.last().contains(QStringLiteral("the page failed to open")), true) << messages.last().toStdString();
}

TEST_F(PageLogicTest, AddingExistingRemotesClaimsThemFromOtherHubs) {
  const DeviceItem a = stored(record("-10", "A", "127.0.103.1"));
  const DeviceItem b = stored(record("-11", "B", "127.0.103.2"));
  const DeviceItem mine = hubWith({});
  MainPageController& c = open(mine);
  QList<int> offered;
  c.hooks.pickExisting = [&](QList<DeviceItem> candidates) -> QCoro::Task<std::optional<QList<int>>> {
    for (const DeviceItem& d : candidates) offered << d.id;
    co_return QList<int>{b.id, a.id};
  };
  run(c.addExisting());
  EXPECT_TRUE(offered.contains(a.id) && offered.contains(b.id));
  EXPECT_EQ(messages.value(0), QStringLiteral("Added 2 remote(s)"));
  EXPECT_EQ(RemoteHubStore::memberIdsOf(fresh(mine.id)), (QList<int>{b.id, a.id}));
  EXPECT_EQ(c.selected(), (QSet<int>{a.id, b.id}));
}

TEST_F(PageLogicTest, BatchAddAndFindAndAddReportWhatWasCreated) {
  MainPageController& c = open(hubWith({}));
  c.hooks.batchAdd = []() -> QCoro::Task<std::optional<remotes::hub::BatchAddResult>> {
    co_return remotes::hub::BatchAddResult{QStringLiteral("-14"), {QStringLiteral("127.0.103.5"), QStringLiteral("127.0.103.6")}};
  };
  run(c.addBatch());
  EXPECT_EQ(messages.value(0), QStringLiteral("Added 2 remote(s) \u2014 open each to complete pairing"));
  c.hooks.batchAdd = []() -> QCoro::Task<std::optional<remotes::hub::BatchAddResult>> {
    co_return remotes::hub::BatchAddResult{QStringLiteral("-77"), {QStringLiteral("127.0.103.7")}};
  };
  run(c.addBatch());
  EXPECT_EQ(messages.value(1), QStringLiteral("Could not add remotes \u2014 check product catalog and IPs"));
  c.hooks.findVi794 = []() -> QCoro::Task<std::optional<QList<Vi794MemberEntry>>> {
    co_return QList<Vi794MemberEntry>{{QStringLiteral("aa-bb-cc-dd-ee-01-00-00"), QStringLiteral("127.0.103.8"), {}}};
  };
  run(c.findAndAddVi794());
  EXPECT_EQ(messages.value(2), QStringLiteral("Claimed 1 KX-VI794TR unit(s) \u2014 set sources below"));
  EXPECT_EQ(c.members().size(), 3);
}

TEST_F(PageLogicTest, RemovingForgettingAndDefaultsWriteTheStoreAndFailuresAreShown) {
  const DeviceItem a = stored(record("-10", "A", "127.0.103.1"));
  DeviceItem b = record("-11", "B", "127.0.103.2");
  RemotePairStore::writePairToken(b, QStringLiteral("t"));
  b = stored(b);
  const DeviceItem d = stored(record("-12", "D", "127.0.103.3"));
  const DeviceItem hub = hubWith({a.id, b.id, d.id});
  MainPageController& c = open(hub);

  c.hooks.confirm = [](QString, QString text, QString) -> QCoro::Task<bool> {
    EXPECT_EQ(text, QStringLiteral("This deletes the saved pairing credentials for \"B\". You will need to pair this TV "
                                   "again before controlling it."));
    co_return false;
  };
  run(c.forgetPairing(b));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(RemoteHubStore::hasPairingCredentials(fresh(b.id)));
  c.hooks.confirm = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
  run(c.forgetPairing(b));
  EXPECT_EQ(messages.value(0), QStringLiteral("Pairing cleared for B"));
  EXPECT_FALSE(RemoteHubStore::hasPairingCredentials(fresh(b.id)));

  run(c.setDefault(d));
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(fresh(hub.id)), d.id);
  // What the store raises is shown, and the page stays usable.
  DeviceItem stranger = record("-10", "Stranger", "127.0.103.9");
  stranger.id = 9999;
  run(c.setDefault(stranger));
  EXPECT_TRUE(messages.last().contains(QStringLiteral("defaultMemberId must be a hub member"))) << messages.last().toStdString();
  EXPECT_FALSE(c.busy());

  c.toggleSelected(d.id);  // a and b stay selected
  run(c.removeSelected());
  EXPECT_EQ(messages.last(), QStringLiteral("Removed 2 remote(s) from hub"));
  EXPECT_EQ(RemoteHubStore::memberIdsOf(fresh(hub.id)), QList<int>{d.id});
  EXPECT_FALSE(c.followAll());
  EXPECT_TRUE(c.selected().isEmpty());

  DeviceData::close();
  run(c.remove(d));
  EXPECT_EQ(messages.last(), QStringLiteral("Failed to save device."));
  EXPECT_FALSE(c.busy());
}

TEST_F(PageLogicTest, GroupsAimTheSelection) {
  const DeviceItem a = stored(record("-10", "A", "127.0.103.1"));
  const DeviceItem b = stored(record("-11", "B", "127.0.103.2"));
  const Json groups = Json::array({Json{{"id", 1}, {"name", "Front"}, {"memberIds", {a.id}}},
                                   Json{{"id", 2}, {"name", "Everyone"}, {"memberIds", {b.id, a.id}}},
                                   Json{{"id", 3}, {"name", "Gone"}, {"memberIds", {4242}}}});
  MainPageController& c = open(hubWith({a.id, b.id}, Json{{"groups", groups}}));
  EXPECT_EQ(c.visibleGroups().size(), 2);
  c.applyGroup(c.visibleGroups()[0]);
  EXPECT_EQ(c.selected(), QSet<int>{a.id});
  EXPECT_EQ(c.activeGroupId(), 1);
  EXPECT_FALSE(c.canSaveAsGroup());
  c.applyGroup(RemoteHubGroup{3, QStringLiteral("Gone"), {4242}});
  EXPECT_EQ(messages.value(0), QStringLiteral("\u201cGone\u201d has no remotes on this hub"));
  EXPECT_EQ(c.selected(), QSet<int>{a.id});
  c.applyGroup(c.visibleGroups()[1]);
  EXPECT_TRUE(c.followAll());
  EXPECT_FALSE(c.activeGroupId());
  c.toggleSelected(a.id);
  EXPECT_TRUE(c.canSaveAsGroup());
}

TEST_F(PageLogicTest, DecoderFanOutNeedsDecodersInTheSelection) {
  const DeviceItem tv = stored(record("-10", "TV", "127.0.103.1"));
  MainPageController& c = open(hubWith({tv.id}));
  run(c.fanOutVi794Clear());
  EXPECT_EQ(messages.value(0), QStringLiteral("No VI794 remotes in selection"));
}

TEST(HubDialogLogic, BatchAddressesTuningNumbersAndGroupIds) {
  using namespace remotes::hub;
  const QString typed = QStringLiteral("10.0.0.5, 10.0.0.5;10.0.0.6");
  EXPECT_EQ(parsedIps(typed), (QStringList{"10.0.0.5", "10.0.0.6"}));
  EXPECT_TRUE(hasDuplicateInput(typed));
  EXPECT_EQ(batchAddButtonText(2), QStringLiteral("Add 2 remote(s)"));
  EXPECT_EQ(batchAddButtonText(0), QStringLiteral("Add remotes"));
  EXPECT_TRUE(parsedIps(QStringLiteral(" ,; \n ")).isEmpty());
  DeviceItem used;
  used.ipaddr = QStringLiteral("10.0.0.6");
  EXPECT_EQ(batchAddError({}, {}), QStringLiteral("Enter at least one IP address"));
  EXPECT_EQ(batchAddError({"192.168.1.050"}, {}), QStringLiteral("Invalid IP: 192.168.1.050"));
  EXPECT_EQ(batchAddError({"10.0.0.6", "1.2.3"}, {used}), QStringLiteral("Invalid IP: 1.2.3"));
  EXPECT_EQ(batchAddError({"10.0.0.5", "10.0.0.6"}, {used}), QStringLiteral("IP already in use: 10.0.0.6"));
  EXPECT_EQ(batchAddError({"10.0.0.5"}, {used}), std::nullopt);

  EXPECT_EQ(parseTuningInt(QStringLiteral(" 200 ")), 200);
  EXPECT_EQ(parseTuningInt(QStringLiteral("-3")), -3);
  EXPECT_EQ(parseTuningInt(QStringLiteral("0x10")), 16);
  for (const char* bad : {"12.5", "", "abc", "1e3", "0x", "--1"}) EXPECT_EQ(parseTuningInt(QString::fromLatin1(bad)), std::nullopt) << bad;

  EXPECT_EQ(nextGroupId({}), 1);
  EXPECT_EQ(nextGroupId({{1, "a", {}}, {3, "b", {}}}), 4);
  DeviceItem m2, m5, m9;
  m2.id = 2;
  m5.id = 5;
  m9.id = 9;
  EXPECT_EQ(memberIdsInOrder({9, 2, 5, 77}, {m9, m2, m5}), (QList<int>{2, 5, 9}));
}

}  // namespace
}  // namespace page_logic_test
}  // namespace brelo::hub_test
