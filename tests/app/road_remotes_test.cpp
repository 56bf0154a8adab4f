// The remotes from the home list, through the real window offscreen: the
// second decoder model with Basic authentication (refresh, stage, apply,
// discard) and the remote hub's adding, grouping, tuning and scene fan-out.
#include <memory>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "fakes/vorrin_decoder_fake.h"
#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/ui/hub_vi794_scene_panel.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/remotes/discovery/remote_brand_discovery.h"
#include "feature/devices/remotes/hub/remote_controller_pool.h"
#include "feature/devices/remotes/hub/remote_hub_settings.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/hub/ui/hub_dialogs.h"
#include "feature/devices/remotes/hub/ui/hub_groups.h"
#include "feature/devices/remotes/hub/ui/main_page.h"
#include "feature/devices/remotes/vorrin857/ui/main_page.h"
#include "family_road.h"
#include "home_list_tap.h"
#include "widgets/remote_scene/remote_scene_bars.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "widgets/remote_scene/remote_source_chips.h"
#include "widgets/shell/message_bar.h"

namespace brelo::test {
namespace road_remotes_test {

namespace {

QStringList sentQueries(const VorrinDecoderFake& fake) {
  QStringList sent;
  for (const auto& q : fake.queries()) {
    QStringList items;
    for (const auto& [k, v] : q.items) items << k + QLatin1Char('=') + v;
    sent << q.path + QLatin1Char('?') + items.join(QLatin1Char('&'));
  }
  return sent;
}

template <typename T>
T* shown(QWidget* root, const QString& name = {}) {
  for (T* w : root->findChildren<T*>(name))
    if (w->isVisible()) return w;
  return nullptr;
}

QPushButton* buttonLabelled(QWidget* root, const QString& text) {
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->isVisible() && b->text() == text) return b;
  return nullptr;
}

// A "-20" record from its tile: Basic on the very first request, the title
// once in the top bar, refresh from the toolbar, a preset and a source
// staged and applied with the exact queries, then a staged change discarded
// without traffic.
TEST_F(FamilyRoad, AStoredSecondDecoderAuthenticatesAtOnceRefreshesAppliesAndDiscards) {
  VorrinDecoderFake fake(QStringLiteral("127.0.196.1"));
  fake.auth = VorrinDecoderFake::Auth::basic;
  fake.password = QStringLiteral("admin");
  fake.state().slotList[0].uri = QStringLiteral("rtsp://10.3.0.7/stage");
  ASSERT_TRUE(fake.listen());
  DeviceItem d = record("-20", QStringLiteral("Foyer decoder"), fake.host());
  d.data = QStringLiteral(R"({"vorrinPollMode":"load"})");
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  openWindow();
  auto* page = qobject_cast<remotes::vorrin857::MainPage*>(
      tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteVorrin857")));
  ASSERT_TRUE(page);
  remotes::VorrinDecoderMainPage* scene = page->scenePage();
  ASSERT_TRUE(scene);
  ASSERT_TRUE(waitUntil([&] { return scene->state()->status().has_value() && !scene->state()->busy(); }));
  const QByteArray basic = "Basic " + QByteArray("admin:admin").toBase64();
  QStringList opened;
  for (const auto& q : fake.queries()) {
    opened << q.path + QLatin1Char(' ') + QString::number(q.status);
    EXPECT_EQ(q.authorization, basic) << q.path.toStdString();
  }
  EXPECT_EQ(opened, (QStringList{"/get_status 200", "/get_playlist 200", "/get_vopos 200"}));

  // The title is shown once, in the window's top bar, with the toolbar beside it.
  EXPECT_EQ(scene->scaffold()->titleLabel(), nullptr);
  int titles = 0;
  for (QLabel* l : window().findChildren<QLabel*>())
    titles += l->isVisible() && l->text() == page->title() ? 1 : 0;
  EXPECT_EQ(titles, 1) << page->title().toStdString();

  fake.clearQueries();
  fake.state().slotList[1].uri = QStringLiteral("rtsp://10.3.0.8/desk");
  QToolButton* refresh = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (refresh = shown<QToolButton>(&window(), QStringLiteral("vorrinRefresh"))) != nullptr; }));
  click(refresh);
  ASSERT_TRUE(waitUntil([&] { return fake.queries().size() == 3 && !scene->state()->busy(); }));
  EXPECT_EQ(scene->state()->liveUris()[1], QStringLiteral("rtsp://10.3.0.8/desk"));

  // 2×2 from the strip, the desk stream into window 2 from its chip, Apply.
  QPushButton* grid = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    grid = nullptr;
    if (auto* strip = scene->findChild<RemoteLayoutFavoriteBar*>())
      for (QPushButton* chip : strip->chips())
        if (chip->text().contains(QStringLiteral("2×2")) && chip->isEnabled()) grid = chip;
    return grid != nullptr;
  }));
  click(grid);
  ASSERT_TRUE(waitUntil([&] { return scene->state()->selectedPreset()->id() == QLatin1String("builtin_2x2"); }));
  scene->state()->selectWindow(2);
  QPushButton* desk = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    desk = nullptr;
    if (auto* chips = scene->findChild<RemoteSourceChipBar*>())
      for (QPushButton* chip : chips->chips())
        if (chip->toolTip().contains(QStringLiteral("desk"))) desk = chip;
    return desk != nullptr && scene->state()->selectedWindow() == 2;
  }));
  click(desk);
  ASSERT_EQ(scene->state()->pendingChangeCount(), 2);
  fake.clearQueries();
  ASSERT_TRUE(waitUntil([&] {
    auto* bar = scene->findChild<RemoteStagedApplyBar*>();
    return bar && bar->staged() && bar->applyButton()->isEnabled();
  }));
  click(scene->findChild<RemoteStagedApplyBar*>()->applyButton());
  ASSERT_TRUE(waitUntil([&] { return page->messageBar()->text() == QStringLiteral("Applied “2×2”"); }));
  EXPECT_EQ(sentQueries(fake), (QStringList{
      "/get_playlist?",
      "/set_playlist?wnd=4&uri0=rtsp://10.3.0.7/stage&uri0_cache=500&uri0_audio=0&uri0_pindex=0"
      "&uri1=rtsp://10.3.0.8/desk&uri1_cache=500&uri1_audio=0&uri1_pindex=0"
      "&uri2=rtsp://10.3.0.8/desk&uri2_cache=500&uri2_audio=0&uri2_pindex=0&uri3=&uri3_cache=500&uri3_audio=0&uri3_pindex=0",
      "/get_vopos?",
      "/set_vopos?enable=0&screewidth=1920&screeheight=1080&wndnum=4"
      "&voposx0=0&voposy0=0&voposw0=960&voposh0=540&priority0=0&show0=1"
      "&voposx1=960&voposy1=0&voposw1=960&voposh1=540&priority1=1&show1=1"
      "&voposx2=0&voposy2=540&voposw2=960&voposh2=540&priority2=2&show2=1"
      "&voposx3=960&voposy3=540&voposw3=960&voposh3=540&priority3=3&show3=1"}));
  for (const auto& q : fake.queries()) EXPECT_EQ(q.authorization, basic) << q.path.toStdString();
  EXPECT_EQ(fake.state().wndnum, 4);

  // A change staged and discarded: back to what the decoder shows, nothing sent.
  ASSERT_TRUE(waitUntil([&] { return !scene->state()->busy(); }));
  fake.clearQueries();
  scene->state()->selectWindow(0);
  for (const auto& source : scene->state()->sources())
    if (source.uri().contains(QStringLiteral("desk"))) scene->state()->stageSourceById(source.id());
  ASSERT_EQ(scene->state()->pendingChangeCount(), 1);
  ASSERT_TRUE(waitUntil([&] {
    auto* bar = scene->findChild<RemoteStagedApplyBar*>();
    return bar && bar->staged() && bar->discardButton()->isEnabled();
  }));
  click(scene->findChild<RemoteStagedApplyBar*>()->discardButton());
  ASSERT_TRUE(waitUntil([&] { return scene->state()->pendingChangeCount() == 0; }));
  EXPECT_EQ(scene->state()->stagedUris()[0], QStringLiteral("rtsp://10.3.0.7/stage"));
  EXPECT_TRUE(fake.queries().isEmpty());
  leave();
}


// Puts the hub tunables back whatever the test leaves in them.
struct HubSettingsReset {
  ~HubSettingsReset() {
    RemoteHubSettings::connectTimeoutSec = RemoteHubSettings::kDefaultConnectTimeoutSec;
    RemoteHubSettings::sendTimeoutSec = RemoteHubSettings::kDefaultSendTimeoutSec;
    RemoteHubSettings::probeTimeoutMs = RemoteHubSettings::kDefaultProbeTimeoutMs;
    RemoteHubSettings::probeFailureThreshold = RemoteHubSettings::kDefaultProbeFailureThreshold;
    RemoteHubSettings::apply();
    RemoteBrandDiscovery::setFactory({});
  }
};

// A hub with one stored decoder and a library of one encoder, from its tile:
// three Rokus added by batch from text with a repeat and mixed separators, a
// second decoder found by its scan answer and claimed, a group of the two
// decoders made and renamed, tuning saved clamped, and the scene fanned out
// through the panel to both decoders on loopback.
TEST_F(FamilyRoad, ARemoteHubBatchAddsFindsADecoderGroupsTunesAndFansASceneOutThroughItsPanel) {
  using namespace kx204_test;
  HubSettingsReset restore;
  LoopbackUnits units(kRoadDecoderIp, kRoadEncoderIp);  // decoder A and the encoder
  ASSERT_TRUE(units.ready());
  const QString foundIp = QStringLiteral("127.0.133.4");
  UdpPeerFake found;
  ASSERT_EQ(found.bind(QHostAddress(foundIp), 13003), 13003);
  ASSERT_EQ(found.bind(QHostAddress(foundIp), 13000), 13000);
  found.answerMvtp(Json{{"cmd", "scan"}, {"mac", "AABBCCDDEE02"}, {"name", "Foyer wall"}, {"ip", foundIp.toStdString()}});

  DeviceItem decoderA = record("-18", QStringLiteral("Lobby wall"), QString::fromLatin1(kRoadDecoderIp));
  Vi794ScenePersistence::setDecoderChannel(decoderA, QString::fromLatin1(kDecoderChannel));
  ASSERT_TRUE(run(DeviceData::insertDevice(decoderA)));
  DeviceItem hub = record("-13", QStringLiteral("Wall hub"), QString());
  hub.data = jsonEncode(Json{{"memberIds", {decoderA.id}}});
  RemoteHubStore::writeVi794Sources(hub, {tx(QStringLiteral("enc1"), QString::fromLatin1(kRoadEncoderIp))});
  ASSERT_TRUE(run(DeviceData::insertDevice(hub)));
  // The decoder scan of Find goes to the unit's loopback address only.
  RemoteBrandDiscovery::setFactory([foundIp] {
    RemoteDiscoveryOptions o;
    o.vi794Network.commandGroup = o.vi794Network.presenceGroup = o.vi794Network.broadcastAddress =
        o.vi794Network.factoryAddress = foundIp;
    o.vi794ScanPorts = {13003};
    o.vi794ScanWait = std::chrono::milliseconds(150);
    o.searchWindow = std::chrono::milliseconds(300);
    return std::make_unique<RemoteBrandDiscovery>(o);
  });

  openWindow();
  auto* page = qobject_cast<remotes::hub::MainPage*>(tapHomeTile(window(), hub.tag, QStringLiteral("/MainPageRemoteHub")));
  ASSERT_TRUE(page);
  remotes::hub::MainPageController* c = page->controller();
  QStringList messages;
  QObject::connect(page->context(), &PageContext::messageQueued, page, [&](const QString& t, int) { messages << t; });
  const auto idle = [&] { return !c->busy(); };
  ASSERT_TRUE(waitUntil(idle));

  // Batch add: a malformed address is named; repeats count once.
  page->launch(c->addBatch(), QStringLiteral("road batch"));
  remotes::hub::BatchAddDialog* batch = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (batch = shown<remotes::hub::BatchAddDialog>(page)) != nullptr; }));
  batch->chooseBrand(QStringLiteral("-10"));
  batch->setText(QStringLiteral("127.0.102.1, 127.0.102.2;127.0.102.1\n300.1.1.1"));
  click(buttonLabelled(batch, QStringLiteral("Add 3 remote(s)")));
  EXPECT_EQ(batch->errorText(), QStringLiteral("Invalid IP: 300.1.1.1"));
  batch->setText(QStringLiteral("127.0.102.1, 127.0.102.2;127.0.102.1\n 127.0.102.3"));
  EXPECT_EQ(batch->helpText(), QStringLiteral("3 unique address(es) \u2014 duplicates ignored"));
  click(buttonLabelled(batch, QStringLiteral("Add 3 remote(s)")));
  ASSERT_TRUE(waitUntil([&] {
    return messages.contains(QStringLiteral("Added 3 remote(s) \u2014 open each to complete pairing")) && idle();
  })) << messages.join(" | ").toStdString();
  QStringList rokuIps;
  for (const DeviceItem& m : RemoteHubStore::membersOf(reloaded(hub.id)))
    if (m.kxId == QLatin1String("-10")) rokuIps << m.ipaddr;
  EXPECT_EQ(rokuIps, (QStringList{"127.0.102.1", "127.0.102.2", "127.0.102.3"}));

  // Find and add: the scan answer is listed, selected and claimed.
  page->launch(c->findAndAddVi794(), QStringLiteral("road find"));
  remotes::hub::Vi794FindAddSheet* sheet = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (sheet = shown<remotes::hub::Vi794FindAddSheet>(page)) != nullptr && !sheet->scanning(); },
                        std::chrono::seconds(10)));
  ASSERT_EQ(sheet->found().size(), 1);
  EXPECT_EQ(sheet->found()[0].ip, foundIp);
  click(buttonLabelled(sheet, QStringLiteral("Claim 1 selected")));
  ASSERT_TRUE(waitUntil([&] {
    return messages.contains(QStringLiteral("Claimed 1 KX-VI794TR unit(s) \u2014 set sources below")) && idle();
  })) << messages.join(" | ").toStdString();
  std::optional<DeviceItem> decoderB;
  for (const DeviceItem& m : RemoteHubStore::membersOf(reloaded(hub.id)))
    if (m.kxId == QLatin1String("-18") && m.ipaddr == foundIp) decoderB = m;
  ASSERT_TRUE(decoderB);
  EXPECT_EQ(Vi794ScenePersistence::decoderChannelOf(*decoderB), QStringLiteral("aa-bb-cc-dd-ee-02-00-00"));

  // Groups: the two decoders as "Walls", then renamed.
  page->launch(c->openManageGroups(), QStringLiteral("road groups"));
  remotes::hub::ManageGroupsSheet* groups = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (groups = shown<remotes::hub::ManageGroupsSheet>(page)) != nullptr; }));
  click(shown<QPushButton>(groups, QStringLiteral("hubAddGroup")));
  remotes::hub::EditGroupDialog* editor = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (editor = shown<remotes::hub::EditGroupDialog>(groups)) != nullptr; }));
  editor->setName(QStringLiteral(" Walls "));
  for (int id : {decoderA.id, decoderB->id}) click(shown<QCheckBox>(editor, QStringLiteral("hubGroupMember%1").arg(id)));
  click(buttonLabelled(editor, QStringLiteral("Save")));
  ASSERT_TRUE(waitUntil([&] { return groups->groups().size() == 1; }));
  QPushButton* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = buttonLabelled(groups, QStringLiteral("Walls\n2 remote(s)"))) != nullptr; }));
  click(row);
  ASSERT_TRUE(waitUntil([&] { return (editor = shown<remotes::hub::EditGroupDialog>(groups)) != nullptr; }));
  editor->setName(QStringLiteral("Decoders"));
  click(buttonLabelled(editor, QStringLiteral("Save")));
  ASSERT_TRUE(waitUntil([&] { return groups->groups().value(0).name == QLatin1String("Decoders"); }));
  groups->reject();
  ASSERT_TRUE(waitUntil(idle));
  const RemoteHubGroup walls{1, QStringLiteral("Decoders"), {std::min(decoderA.id, decoderB->id),
                                                                     std::max(decoderA.id, decoderB->id)}};
  EXPECT_EQ(RemoteHubStore::groupsOf(reloaded(hub.id)), QList<RemoteHubGroup>{walls});

  // Tuning: a fraction is refused; out-of-range numbers are saved clamped.
  page->launch(c->openTuning(), QStringLiteral("road tuning"));
  remotes::hub::HubTuningDialog* tuning = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (tuning = shown<remotes::hub::HubTuningDialog>(page)) != nullptr; }));
  tuning->setFields(QStringLiteral("1.5"), QStringLiteral("20"), QStringLiteral("2500"), 2);
  click(buttonLabelled(tuning, QStringLiteral("Save")));
  ASSERT_TRUE(waitUntil([&] { return tuning->errorText() == QStringLiteral("Timeouts must be whole numbers"); }));
  tuning->setFields(QStringLiteral("2"), QStringLiteral("0x400"), QStringLiteral("99999"), 3);
  click(buttonLabelled(tuning, QStringLiteral("Save")));
  ASSERT_TRUE(waitUntil([&] { return !shown<remotes::hub::HubTuningDialog>(page) && idle(); }));
  EXPECT_EQ(RemoteControllerPool::instance().connectTimeout, std::chrono::seconds(5));
  EXPECT_EQ(RemoteControllerPool::instance().sendTimeout, std::chrono::seconds(60));
  RemoteHubSettings::connectTimeoutSec = RemoteHubSettings::sendTimeoutSec = RemoteHubSettings::probeTimeoutMs = 0;
  run(RemoteHubSettings::load());
  EXPECT_EQ(RemoteHubSettings::connectTimeoutSec, 5);
  EXPECT_EQ(RemoteHubSettings::sendTimeoutSec, 60);
  EXPECT_EQ(RemoteHubSettings::probeTimeoutMs, 10000);
  EXPECT_EQ(RemoteHubSettings::probeFailureThreshold, 3);

  // The group aims the panel; "Apply layout" reaches both decoders.
  c->applyGroup(walls);
  kx204::HubVi794ScenePanel* panel = nullptr;
  QPushButton* apply = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    panel = page->scenePanel();
    apply = panel ? shown<QPushButton>(panel, QStringLiteral("hubVi794ApplyLayout")) : nullptr;
    return panel && panel->vi794Count() == 2 && apply && apply->isEnabled();
  }, std::chrono::seconds(20))) << "panel " << (panel != nullptr) << " decoders " << (panel ? panel->vi794Count() : -1)
                                 << " apply " << (apply ? int(apply->isEnabled()) : -1) << " busy " << c->busy()
                                 << " targets " << c->targetPool().size() << " sources "
                                 << [&] { DeviceItem h = reloaded(hub.id); return RemoteHubStore::vi794SourcesOf(h).size(); }();
  click(apply);
  ASSERT_TRUE(waitUntil([&] { return messages.contains(QStringLiteral("Apply scene: ok on 2")) && idle(); },
                        std::chrono::seconds(20)))
      << messages.join(" | ").toStdString();
  // Canvas, then window 0's spec on each decoder; the encoder is bound for both.
  for (UdpPeerFake* decoder : {&units.decoder, &found}) {
    const QList<int> ids = decoder->cmdIdsOn(13003);
    EXPECT_TRUE(ids.contains(55100) && ids.contains(56000)) << ids.size();
  }
  EXPECT_EQ(units.encoder.cmdIdsOn(13000).count(56001), 2);
  leave();
}

}  // namespace
}  // namespace road_remotes_test
}  // namespace brelo::test
