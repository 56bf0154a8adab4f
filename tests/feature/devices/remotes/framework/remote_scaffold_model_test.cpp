// The remote page frame's logic over the scripted controller: the chip,
// coach, banner and pad through the five states, the options menu and what
// its entries do, the friendly bar of a failed send, and the pairing coach's
// texts and countdown.
#include <QCoreApplication>
#include "common/address_markers.h"
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "data/app_data.h"
#include "data/store_fixture.h"
#include "fakes/scripted_remote_controller.h"
#include "feature/devices/remotes/remote_main_scaffold_model.h"
#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/remote_pairing_coach_model.h"
#include "feature/devices/remotes/remote_scaffold_texts.h"
#include "support/test_support.h"

namespace brelo {
namespace remote_scaffold_model_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using test::ScriptedRemoteController;
using State = RemoteConnectionState;

QStringList menuValues(const RemoteMainScaffoldModel& m) {
  QStringList out;
  for (const RemoteMenuEntry& e : m.menuEntries()) out << (e.isDivider() ? QStringLiteral("--") : e.value);
  return out;
}

class ScaffoldModel : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    RemotePadSettings::zoom = RemotePadZoom::fit;
    RemotePadSettings::layout = RemotePadLayout::graphic;
  }
  void TearDown() override {
    model.reset();
    RemotePadSettings::zoom = RemotePadZoom::fit;
    RemotePadSettings::layout = RemotePadLayout::graphic;
    StoreTest::TearDown();
  }
  void make(bool pairing, QList<RemotePadAction> extras = {}, std::optional<DeviceItem> item = std::nullopt) {
    auto c = std::make_unique<ScriptedRemoteController>(QStringLiteral("Samsung TV Remote"));
    controller = c.get();
    RemoteScaffoldConfig config;
    config.title = QStringLiteral("Samsung TV Remote");
    config.supportsPairing = pairing;
    config.tvLabel = QStringLiteral("Samsung TV");
    config.extras = std::move(extras);
    model = std::make_unique<RemoteMainScaffoldModel>(std::move(c), config, item);
  }
  ScriptedRemoteController* controller = nullptr;
  std::unique_ptr<RemoteMainScaffoldModel> model;
};

TEST(RemoteScaffoldViews, ChipAndBannerOfEachState) {
  struct Row {
    State state;
    const char* chip;
    RemoteTone tone;
    const char* banner;
    bool spinner;
  };
  for (const Row& r : {Row{State::idle, "Idle", RemoteTone::neutral, "Idle", false},
                       Row{State::connecting, "Connecting", RemoteTone::primary, "Connecting\u2026", true},
                       Row{State::awaitingTvApproval, "Pairing", RemoteTone::tertiary, "Allow this app on the TV", true},
                       Row{State::ready, "Connected", RemoteTone::secondary, "Connected", false},
                       Row{State::failed, "Offline", RemoteTone::error, "Connection failed", false}}) {
    EXPECT_EQ(remoteConnectionChip(r.state).text, QString::fromUtf8(r.chip));
    EXPECT_EQ(remoteConnectionChip(r.state).tone, r.tone);
    const RemoteBannerView b = remoteStatusBanner(r.state, std::nullopt, false);
    EXPECT_EQ(b.shown, r.state != State::ready) << r.chip;
    if (b.shown) {
      EXPECT_EQ(b.text, QString::fromUtf8(r.banner));
    }
    EXPECT_EQ(b.spinner, r.spinner && b.shown);
  }
  // A status text wins, even an empty one (except on ready, which then hides).
  EXPECT_EQ(remoteStatusBanner(State::failed, QString(), true).text, QString());
  EXPECT_TRUE(remoteStatusBanner(State::failed, QString(), true).retry);
  EXPECT_TRUE(remoteStatusBanner(State::ready, QStringLiteral("TV already on"), false).shown);
}

TEST_F(ScaffoldModel, TitleLinesComeFromTheRecord) {
  DeviceItem d;
  d.tag = QStringLiteral("Lounge TV");
  d.ipaddr = QStringLiteral("192.168.1.20");
  make(true, {}, d);
  EXPECT_EQ(model->titleLine(), QStringLiteral("Lounge TV"));
  EXPECT_EQ(model->addressLine(), QStringLiteral("192.168.1.20"));
  d.tag.clear();
  d.ipaddr.clear();
  make(true, {}, d);
  EXPECT_EQ(model->titleLine(), QStringLiteral("Samsung TV Remote"));
  EXPECT_FALSE(model->addressLine());
  make(true);
  EXPECT_EQ(model->titleLine(), QStringLiteral("Samsung TV Remote"));
}

TEST_F(ScaffoldModel, PairingTvWalksThroughTheFiveStates) {
  make(true);
  EXPECT_EQ(model->state(), State::idle);
  EXPECT_FALSE(model->padEnabled());
  EXPECT_FALSE(model->showsCoach());
  auto latch = std::make_shared<AsyncLatch>();
  controller->holdConnect = latch;
  controller->connectScript = {{.asksForApproval = true, .error = RemoteError::peer(QStringLiteral("denied"))}};
  QSignalSpy changed(model.get(), &RemoteMainScaffoldModel::changed);
  model->open();
  model->open();  // once only
  ASSERT_TRUE(test::waitUntil([&] { return model->state() == State::awaitingTvApproval; }));
  EXPECT_EQ(controller->connectAttempts, 1);
  EXPECT_TRUE(model->showsCoach());
  EXPECT_FALSE(model->padEnabled());
  EXPECT_EQ(model->chip().text, QStringLiteral("Pairing"));
  EXPECT_FALSE(menuValues(*model).contains(QStringLiteral("repair")));
  latch->open();
  ASSERT_TRUE(test::waitUntil([&] { return model->state() == State::failed; }));
  EXPECT_TRUE(model->showsCoach());
  EXPECT_FALSE(model->padEnabled());
  EXPECT_TRUE(menuValues(*model).contains(QStringLiteral("repair")));
  EXPECT_GT(changed.count(), 0);
  // Try again connects a second time and ends ready: no banner, live pad.
  controller->holdConnect.reset();
  model->retry();
  ASSERT_TRUE(test::waitUntil([&] { return model->state() == State::ready; }));
  EXPECT_EQ(controller->connectAttempts, 2);
  EXPECT_FALSE(model->showsCoach());
  EXPECT_TRUE(model->padEnabled());
  EXPECT_FALSE(model->banner().shown);
  EXPECT_EQ(model->chip().text, QStringLiteral("Connected"));
  run(model->onMenu(QStringLiteral("repair")));
  EXPECT_EQ(controller->rePairs, 1);
}

TEST_F(ScaffoldModel, WithoutPairingAFailureKeepsThePadLive) {
  make(false);
  controller->connectScript = {{.error = RemoteError::socket(QStringLiteral("Connection refused"))}};
  model->open();
  ASSERT_TRUE(test::waitUntil([&] { return model->state() == State::failed; }));
  EXPECT_FALSE(model->showsCoach());
  EXPECT_TRUE(model->padEnabled());
  EXPECT_EQ(model->banner().shown, model->statusText() && !model->statusText()->isEmpty());
  EXPECT_TRUE(model->banner().retry);
  EXPECT_FALSE(menuValues(*model).contains(QStringLiteral("repair")));
}

TEST_F(ScaffoldModel, ConnectingShowsTheSpinnerBannerAndADimmedPad) {
  make(false);
  controller->holdConnect = std::make_shared<AsyncLatch>();
  model->open();
  ASSERT_TRUE(test::waitUntil([&] { return model->state() == State::connecting; }));
  EXPECT_FALSE(model->padEnabled());
  EXPECT_TRUE(model->banner().shown);
  EXPECT_TRUE(model->banner().spinner);
  EXPECT_EQ(model->chip().text, QStringLiteral("Connecting"));
  controller->holdConnect->open();
}

TEST_F(ScaffoldModel, AFailedSendShowsOneFriendlyBarPerFailure) {
  make(false);
  model->open();
  ASSERT_TRUE(test::waitUntil([&] { return model->state() == State::ready; }));
  QSignalSpy bars(model.get(), &RemoteMainScaffoldModel::message);
  run(model->onSend(RemoteKey::home));
  EXPECT_EQ(controller->sentKeys, QList<RemoteKey>{RemoteKey::home});
  EXPECT_EQ(bars.count(), 0);
  controller->sendError = RemoteError::timeout(QStringLiteral("no reply"));
  run(model->onSend(RemoteKey::volUp));
  run(model->onSend(RemoteKey::volUp));
  ASSERT_EQ(bars.count(), 2);
  EXPECT_EQ(bars[0][0].toString(), friendlyRemoteError(*controller->sendError, QStringLiteral("Samsung TV Remote")));
  // Extra actions fail the same way.
  RemotePadAction failing{QStringLiteral("menu"), QStringLiteral("Menu"), QStringLiteral("menu"),
                          []() -> QCoro::Task<void> {
                            throw RemoteError::unsupported(QStringLiteral("no menu"));
                            co_return;
                          }};
  run(model->onExtra(failing));
  EXPECT_EQ(bars.count(), 3);
}

// A demo record has no TV behind it: the page connects to nothing, sends
// nothing, and says so in plain words.
TEST_F(ScaffoldModel, DemoRecordConnectsToNothingAndSaysKeysAreNotSent) {
  DeviceItem demo;
  demo.tag = QStringLiteral("Demo TV");
  demo.ipaddr = QString::fromLatin1(net::kDemoAddress);
  make(false, {}, demo);
  EXPECT_TRUE(model->isDemo());
  // It reads as a demo, not as a remote left idle, and its pad takes taps.
  EXPECT_EQ(model->chip().text, QStringLiteral("Demo"));
  EXPECT_TRUE(model->padEnabled());
  QSignalSpy bars(model.get(), &RemoteMainScaffoldModel::message);
  model->open();
  model->retry();
  run(model->onSend(RemoteKey::home));
  EXPECT_EQ(controller->connectAttempts, 0);
  EXPECT_TRUE(controller->sentKeys.isEmpty());
  ASSERT_EQ(bars.count(), 1);
  EXPECT_EQ(bars[0][0].toString(), QString::fromUtf8(remote_text::kDemoNotSent));
}

TEST_F(ScaffoldModel, MenuEntriesAndWhatTheyChange) {
  int ran = 0;
  RemotePadAction extra{QStringLiteral("menu"), QStringLiteral("Menu"), QStringLiteral("menu"), [&ran]() -> QCoro::Task<void> {
                          ++ran;
                          co_return;
                        }};
  make(false, {extra});
  EXPECT_EQ(menuValues(*model), (QStringList{"zoom-fit", "zoom-full", "zoom-compact", "--", "layout-graphic", "layout-grid",
                                             "--", "shortcuts"}));
  EXPECT_TRUE(model->menuEntries()[0].checked);
  EXPECT_EQ(model->menuEntries()[7].label, QStringLiteral("Shortcuts\u2026"));
  QSignalSpy changed(model.get(), &RemoteMainScaffoldModel::changed);
  run(model->onMenu(QStringLiteral("zoom-compact")));
  EXPECT_EQ(RemotePadSettings::zoom, RemotePadZoom::compact);
  EXPECT_TRUE(model->menuEntries()[2].checked);
  EXPECT_EQ(changed.count(), 1);
  run(model->onMenu(QStringLiteral("layout-grid")));
  EXPECT_EQ(RemotePadSettings::layout, RemotePadLayout::grid);
  EXPECT_EQ(AppData::getNow("remote_pad_layout"), QStringLiteral("grid"));
  QSignalSpy sheet(model.get(), &RemoteMainScaffoldModel::shortcutsRequested);
  run(model->onMenu(QStringLiteral("shortcuts")));
  EXPECT_EQ(sheet.count(), 1);
  run(model->onMenu(QStringLiteral("bogus")));
  run(model->onExtra(extra));
  EXPECT_EQ(ran, 1);
}

TEST_F(ScaffoldModel, BrandLayoutEntriesAndHandler) {
  QStringList handled;
  auto c = std::make_unique<ScriptedRemoteController>();
  RemoteScaffoldConfig config;
  config.title = QStringLiteral("Roku Remote");
  config.layoutMenuItems = [] { return QList<RemoteMenuEntry>{{QStringLiteral("Roku grid"), QStringLiteral("layout-roku")}}; };
  RemoteMainScaffoldModel withItemsOnly(std::move(c), config, std::nullopt);
  EXPECT_EQ(menuValues(withItemsOnly), (QStringList{"zoom-fit", "zoom-full", "zoom-compact", "--", "layout-roku"}));
  // No handler: a shared layout value still changes the shared setting.
  run(withItemsOnly.onMenu(QStringLiteral("layout-grid")));
  EXPECT_EQ(RemotePadSettings::layout, RemotePadLayout::grid);
  config.onLayoutMenu = [&handled](QString v) -> QCoro::Task<void> {
    handled << v;
    co_return;
  };
  RemoteMainScaffoldModel withHandler(std::make_unique<ScriptedRemoteController>(), config, std::nullopt);
  run(withHandler.onMenu(QStringLiteral("layout-graphic")));
  EXPECT_EQ(handled, QStringList{"layout-graphic"});
  EXPECT_EQ(RemotePadSettings::layout, RemotePadLayout::grid);
}

TEST_F(ScaffoldModel, ClosingDisposesTheControllerOnceAndSendsNothingAfter) {
  make(false);
  model->open();
  ASSERT_TRUE(test::waitUntil([&] { return model->state() == State::ready; }));
  QPointer<RemoteController> c(controller);
  model->close();
  model->close();
  run(model->onSend(RemoteKey::home));
  EXPECT_TRUE(test::waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return c.isNull();
  }));
  EXPECT_EQ(model->state(), State::idle);
}

TEST(RemotePairingCoach, TextsOfEachState) {
  using M = RemotePairingCoachModel;
  EXPECT_EQ(M::headline(State::awaitingTvApproval, "Samsung TV"), QStringLiteral("Look at your TV"));
  EXPECT_EQ(M::body(State::awaitingTvApproval, "Samsung TV", std::nullopt),
            QStringLiteral("A prompt should appear on the Samsung TV screen. Tap Allow or Accept to pair with Brelo Control. "
                           "This only needs to happen once."));
  EXPECT_EQ(M::headline(State::connecting, "LG TV"), QStringLiteral("Connecting to LG TV\u2026"));
  EXPECT_EQ(M::body(State::connecting, "LG TV", std::nullopt), QStringLiteral("Reaching LG TV at this IP\u2026"));
  EXPECT_EQ(M::headline(State::failed, "LG TV"), QStringLiteral("Pairing didn\u2019t finish"));
  EXPECT_EQ(M::body(State::failed, "LG TV", QStringLiteral("   ")), QString::fromUtf8(remote_text::kCoachFailedBody));
  EXPECT_EQ(M::body(State::failed, "LG TV", QStringLiteral(" The TV said no. ")), QStringLiteral("The TV said no."));
  EXPECT_TRUE(M::headline(State::ready, "x").isEmpty());
  RemotePairingCoachModel m;
  m.update(State::ready, 60s);
  EXPECT_FALSE(m.shows());
  m.update(State::idle, 60s);
  EXPECT_FALSE(m.shows());
}

TEST(RemotePairingCoach, CountdownCutsFractionsStartsOverAndStopsOutsideApproval) {
  RemotePairingCoachModel m;
  m.update(State::awaitingTvApproval, 60s);
  EXPECT_EQ(m.secondsLeft(), 60);  // never more than the approval time
  EXPECT_TRUE(m.ticking());
  EXPECT_EQ(m.progress(), 1.0);
  EXPECT_EQ(m.countdownLine(), QStringLiteral("Waiting for TV approval \u00b7 60s"));
  m.update(State::awaitingTvApproval, 60s);  // same inputs: the countdown goes on
  EXPECT_TRUE(m.ticking());
  m.update(State::failed, 60s);
  EXPECT_FALSE(m.ticking());
  EXPECT_EQ(m.secondsLeft(), 60);  // keeps its last value
  // Under a second of approval time: almost out at once, the bar empty.
  m.update(State::awaitingTvApproval, 1500ms);
  EXPECT_EQ(m.secondsLeft(), 1);  // 1.5 s shows as 1
  QSignalSpy ticks(&m, &RemotePairingCoachModel::ticked);
  ASSERT_TRUE(ticks.wait(1500));
  EXPECT_EQ(m.secondsLeft(), 0);
  EXPECT_EQ(m.countdownLine(), QStringLiteral("Almost out of time\u2026"));
  EXPECT_EQ(m.progress(), 0.0);
  EXPECT_TRUE(m.ticking());  // it keeps ticking at zero
  m.update(State::awaitingTvApproval, 500ms);
  EXPECT_EQ(m.progress(), 0.0);  // an approval time under a second
}

}  // namespace
}  // namespace remote_scaffold_model_test
}  // namespace brelo
