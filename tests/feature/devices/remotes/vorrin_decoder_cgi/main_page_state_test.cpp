// The decoder scene page's state without a window, against the loopback
// decoder fake on 127.0.193.x (Basic authentication, so the query log holds
// only the page's own requests) and the demo decoder: start-up from the
// stored scene, refresh and merge, apply with read-back by poll mode,
// refreshes asked for during a write, failures, closing during a write, the
// idle poll and the source library.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/async/start_detached.h"
#include "fakes/vorrin_decoder_fake.h"
#include "feature/devices/remotes/vorrin857/vorrin857_client.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/fake_vorrin_decoder_cgi.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_preset_store.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/main_page_state.h"
#include "support/test_support.h"

namespace brelo::remotes {
namespace main_page_state_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using test::VorrinDecoderFake;
using State = VorrinDecoderMainPageState;

QStringList paths(const VorrinDecoderFake& fake) {
  QStringList out;
  for (const auto& q : fake.queries()) out.append(q.path);
  return out;
}

QString item(const VorrinDecoderFake::Query& q, const char* key) {
  for (const auto& [k, v] : q.items)
    if (k == QLatin1String(key)) return v;
  return QStringLiteral("<none>");
}

DeviceItem record(const QString& data = {}) {
  DeviceItem r;
  r.id = -1;
  r.displayName = QStringLiteral("Lobby");
  r.data = data;
  return r;
}

struct Toasts {
  explicit Toasts(State& s) {
    QObject::connect(&s, &State::toast, &s, [this](const QString& text, VorrinToastKind kind) {
      texts.append(text);
      kinds.append(kind);
    });
  }
  QStringList texts;
  QList<VorrinToastKind> kinds;
};

bool settled() { return VorrinLayoutPresetStore::pendingRecordCount() == 0; }

class VorrinPageState : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.auth = VorrinDecoderFake::Auth::basic;
    ASSERT_TRUE(fake.listen());
    auto& u = fake.state();
    u.slotList[0].uri = QStringLiteral("rtsp://10.0.0.5/a");
    u.slotList[1].uri = QStringLiteral("rtsp://10.0.0.5/a");
    u.slotList[3].uri = QStringLiteral("rtsp://10.0.0.6/b");
  }
  std::unique_ptr<State> open(const QString& data = {}) {
    auto client = std::make_shared<Vorrin857Client>(fake.host(), QStringLiteral("tewpo"), QStringLiteral("admin"));
    return std::make_unique<State>(client, record(data));
  }
  VorrinDecoderFake fake{QStringLiteral("127.0.193.1")};
};

TEST_F(VorrinPageState, ModeOffWithoutAStoredStateSendsNothingAndSavesNothing) {
  auto s = open();
  run(s->startUp());
  EXPECT_TRUE(fake.queries().isEmpty());
  EXPECT_FALSE(s->status().has_value());
  EXPECT_FALSE(s->captureCurrentState().has_value());
  s->selectWindow(2);
  s->schedulePersistCurrentState();
  EXPECT_TRUE(s->item().data.isEmpty());
  EXPECT_FALSE(s->pollTimerActive());
}

TEST_F(VorrinPageState, RefreshTakesTheDecoderMergesItsPlaylistOnceAndStoresTheScene) {
  auto s = open();
  run(s->startUp());
  run(s->refresh());
  EXPECT_EQ(paths(fake), (QStringList{"/get_status", "/get_playlist", "/get_vopos"}));
  ASSERT_TRUE(s->status().has_value());
  EXPECT_EQ(s->statusLine(), QStringLiteral("K7LITE · fw 2.1.0 · vo hdmi · 1×1 · wnd 1"));
  ASSERT_TRUE(s->appliedPreset().has_value());
  EXPECT_EQ(s->appliedPreset()->id(), "builtin_1x1");
  EXPECT_EQ(s->selectedPreset()->id(), "builtin_1x1");
  EXPECT_EQ(s->liveUris(), s->stagedUris());
  EXPECT_EQ(s->pendingChangeCount(), 0);
  // A, A, blank, B: two sources with consecutive ids.
  ASSERT_EQ(s->sources().size(), 2);
  EXPECT_EQ(s->sources()[0].id(), "s0");
  EXPECT_EQ(s->sources()[0].uri(), "rtsp://10.0.0.5/a");
  EXPECT_EQ(s->sources()[1].id(), "s1");
  EXPECT_EQ(s->sources()[1].uri(), "rtsp://10.0.0.6/b");
  ASSERT_TRUE(test::waitUntil(settled));
  const auto stored = VorrinLayoutPresetStore::loadCurrentState(s->item());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->sources.size(), 2);
  EXPECT_EQ(stored->appliedPresetId, "builtin_1x1");
  EXPECT_FALSE(stored->desiredPlaylist.has_value());
}

TEST_F(VorrinPageState, AStoredSceneIsShownBeforeAnyRequestAndItsDiscardQuestionComesFirst) {
  // A state captured with window 2 staged, sources "s3" and "s_12".
  auto first = open();
  run(first->startUp());
  run(first->refresh());
  first->addSource(QStringLiteral("Cam"), QStringLiteral("rtsp://10.0.0.7/c"));
  first->selectWindow(0);
  first->stageSourceById(first->sources().last().id());
  ASSERT_TRUE(test::waitUntil(settled));
  VorrinDecoderCurrentState captured = *first->captureCurrentState();
  captured.sources = {VorrinSourceDraft(QStringLiteral("s3"), QStringLiteral(" rtsp://10.0.0.7/c "), QStringLiteral("Cam"), false),
                      VorrinSourceDraft(QStringLiteral("s_12"), QStringLiteral("rtsp://10.0.0.8/d"), QString(), true),
                      VorrinSourceDraft(QStringLiteral("s9"), QStringLiteral("  "), QString(), true)};
  DeviceItem stored = record();
  run(VorrinLayoutPresetStore::saveCurrentState(stored, captured));
  run(VorrinLayoutPresetStore::savePollMode(stored, VorrinPollMode::load));
  fake.clearQueries();

  auto s = open(stored.data);
  int asked = -1;
  s->askDiscard = [&asked](int n) -> QCoro::Task<bool> {
    asked = n;
    co_return false;
  };
  run(s->startUp());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(fake.queries().isEmpty());  // "Cancel": no refresh
  EXPECT_EQ(s->stagedUris()[0], "rtsp://10.0.0.7/c");
  EXPECT_EQ(s->liveUris()[0], "rtsp://10.0.0.5/a");
  EXPECT_EQ(s->pendingByWindow(), (std::array<bool, 4>{true, false, false, false}));
  EXPECT_EQ(s->statusLine(), QStringLiteral("Last known · K7LITE · 1×1"));
  // Stored sources first (trimmed, blank dropped), then the playlist's new ones.
  QStringList ids;
  for (const auto& src : s->sources()) ids.append(src.id() + QLatin1Char('=') + src.uri());
  EXPECT_EQ(ids, (QStringList{"s3=rtsp://10.0.0.7/c", "s_12=rtsp://10.0.0.8/d", "s4=rtsp://10.0.0.5/a",
                              "s5=rtsp://10.0.0.6/b"}));
  EXPECT_FALSE(s->sources()[0].visible());

  // "Discard & refresh": the staged change goes and the decoder is read.
  s->askDiscard = [](int) -> QCoro::Task<bool> { co_return true; };
  run(s->refresh());
  EXPECT_EQ(paths(fake), (QStringList{"/get_status", "/get_playlist", "/get_vopos"}));
  EXPECT_EQ(s->pendingChangeCount(), 0);
}

TEST_F(VorrinPageState, ApplyingAPresetWithSourcesSendsTheExactQueriesAndReadsBackInConfirm) {
  auto s = open();
  run(s->startUp());
  run(s->refresh());
  run(s->savePollMode(VorrinPollMode::confirm));
  Toasts toasts(*s);
  fake.clearQueries();
  s->stagePresetById(QStringLiteral("builtin_2x2"));
  s->selectWindow(2);
  s->stageSourceById(QStringLiteral("s1"));
  EXPECT_EQ(s->pendingChangeCount(), 2);
  EXPECT_EQ(s->pendingByWindow(), (std::array<bool, 4>{true, true, true, true}));

  run(s->applyDesired());
  EXPECT_EQ(paths(fake), (QStringList{"/get_playlist", "/set_playlist", "/get_vopos", "/set_vopos", "/get_status",
                                      "/get_playlist", "/get_vopos"}));
  const auto& setPlaylist = fake.queries()[1];
  EXPECT_EQ(item(setPlaylist, "wnd"), "4");
  EXPECT_EQ(item(setPlaylist, "uri2"), "rtsp://10.0.0.6/b");
  EXPECT_EQ(item(fake.queries()[3], "wndnum"), "4");
  EXPECT_EQ(item(fake.queries()[3], "show2"), "1");
  EXPECT_EQ(toasts.texts, (QStringList{"Applied “2×2”"}));
  EXPECT_EQ(toasts.kinds, (QList<VorrinToastKind>{VorrinToastKind::ok}));
  EXPECT_EQ(s->appliedPreset()->id(), "builtin_2x2");
  EXPECT_EQ(s->liveUris()[2], "rtsp://10.0.0.6/b");
  EXPECT_EQ(s->pendingChangeCount(), 0);
  EXPECT_EQ(s->gate().inFlight(), 0);

  // Nothing pending: Apply sends nothing; the long press re-sends the scene.
  fake.clearQueries();
  run(s->applyDesired());
  EXPECT_TRUE(fake.queries().isEmpty());
  run(s->applyDesired(true));
  EXPECT_EQ(paths(fake).mid(0, 4), (QStringList{"/get_playlist", "/set_playlist", "/get_vopos", "/set_vopos"}));
}

TEST_F(VorrinPageState, RefreshesAskedForDuringAWriteAreDroppedOrRunAfterIt) {
  auto s = open();
  run(s->startUp());
  run(s->refresh());
  s->selectWindow(0);
  s->stageSourceById(QStringLiteral("s1"));
  fake.clearQueries();
  fake.faults().delay = 150ms;
  QSignalSpy ended(s.get(), &State::writeEnded);
  startDetached(s->applyDesired(), QStringLiteral("test apply"));
  EXPECT_EQ(s->gate().inFlight(), 1);
  EXPECT_TRUE(s->busy());
  // Optimistic: the live URI is the staged one at once.
  EXPECT_EQ(s->liveUris()[0], "rtsp://10.0.0.6/b");
  // A plain refresh (a poll tick) is dropped; a forced one waits.
  run(s->refreshFromDevice(false));
  EXPECT_FALSE(s->refreshQueued());
  // Staging while busy is refused.
  s->stageSourceById(QStringLiteral("s0"));
  EXPECT_EQ(s->stagedUris()[0], "rtsp://10.0.0.6/b");
  run(s->refreshFromDevice(true));
  EXPECT_TRUE(s->refreshQueued());
  ASSERT_TRUE(ended.wait(5000));
  // Mode off: no read-back of its own, but the queued forced refresh runs.
  EXPECT_EQ(paths(fake), (QStringList{"/get_playlist", "/set_playlist", "/get_status", "/get_playlist", "/get_vopos"}));
  EXPECT_EQ(item(fake.queries()[1], "uri0"), "rtsp://10.0.0.6/b");
  EXPECT_FALSE(s->refreshQueued());
  EXPECT_EQ(fake.state().slotList[0].uri, "rtsp://10.0.0.6/b");
}

TEST_F(VorrinPageState, FailuresShowTheirTextsChangeNothingAndAFailedWriteIsReadBack) {
  auto s = open();
  run(s->startUp());
  run(s->refresh());
  Toasts toasts(*s);
  const QStringList liveBefore = s->liveUris();

  fake.forcedBody = QByteArray("not xml");
  run(s->refresh());
  ASSERT_EQ(toasts.texts.size(), 1);
  EXPECT_TRUE(toasts.texts[0].startsWith("Refresh failed: ")) << toasts.texts[0].toStdString();
  EXPECT_EQ(toasts.kinds[0], VorrinToastKind::error);
  EXPECT_EQ(s->liveUris(), liveBefore);
  EXPECT_FALSE(s->busy());
  fake.forcedBody.reset();

  // A write the decoder refuses: its message, then a forced read-back puts
  // the decoder's playlist back as live (mode off too).
  s->selectWindow(0);
  s->stageSourceById(QStringLiteral("s1"));
  fake.clearQueries();
  fake.forcedStatus = 500;
  run(s->applyDesired());
  ASSERT_EQ(toasts.texts.size(), 3);
  EXPECT_TRUE(toasts.texts[1].startsWith("applyPlaylistUris failed: ")) << toasts.texts[1].toStdString();
  EXPECT_TRUE(toasts.texts[2].startsWith("Refresh failed: ")) << toasts.texts[2].toStdString();
  EXPECT_EQ(paths(fake), (QStringList{"/get_playlist", "/get_status"}));
  fake.forcedStatus.reset();
  // The optimistic live value stood until this read; the staged one is
  // pending again and can be applied again.
  EXPECT_EQ(s->pendingChangeCount(), 0);
  run(s->refresh());
  EXPECT_EQ(s->liveUris()[0], "rtsp://10.0.0.5/a");
  EXPECT_EQ(s->stagedUris()[0], "rtsp://10.0.0.6/b");
  EXPECT_EQ(s->pendingChangeCount(), 1);
}

TEST_F(VorrinPageState, ClosingDuringAWriteLetsTheWriteFinishAndShowsNothing) {
  auto s = open();
  run(s->startUp());
  run(s->refresh());
  s->selectWindow(0);
  s->stageSourceById(QStringLiteral("s1"));
  fake.clearQueries();
  fake.faults().delay = 100ms;
  int toasts = 0;
  QObject::connect(s.get(), &State::toast, [&toasts] { ++toasts; });
  startDetached(s->applyDesired(), QStringLiteral("test apply"));
  const std::weak_ptr<VorrinDecoderCgi> client = s->client();
  s->dispose();
  s.reset();
  // The write's step holds the client until the decoder has answered.
  ASSERT_TRUE(test::waitUntil([&] { return client.expired(); }));
  EXPECT_EQ(paths(fake), (QStringList{"/get_playlist", "/set_playlist"}));
  EXPECT_EQ(fake.state().slotList[0].uri, "rtsp://10.0.0.6/b");
  EXPECT_EQ(toasts, 0);
}

TEST_F(VorrinPageState, SteadyModePollsWhileIdleAndStaysStillDuringAWrite) {
  auto s = open(QStringLiteral(R"({"vorrinPollMode":"steady"})"));
  s->steadyPeriod = 40ms;
  run(s->startUp());
  EXPECT_TRUE(s->pollTimerActive());
  ASSERT_TRUE(test::waitUntil([&] { return fake.queries().size() >= 9; }));  // the open read and two ticks

  // Staged changes survive a tick: live layout and status move, URIs do not.
  // (Staging is refused while a tick reads, so it goes in between.)
  ASSERT_TRUE(test::waitUntil([&] { return !s->refreshing(); }));
  s->selectWindow(0);
  s->stageSourceById(QStringLiteral("s1"));
  fake.state().slotList[0].uri = QStringLiteral("rtsp://10.0.0.9/z");
  const qsizetype before = fake.queries().size();
  ASSERT_TRUE(test::waitUntil([&] { return fake.queries().size() >= before + 3 && !s->refreshing(); }));
  EXPECT_EQ(s->liveUris()[0], "rtsp://10.0.0.5/a");
  EXPECT_EQ(s->pendingChangeCount(), 1);

  ASSERT_TRUE(test::waitUntil([&] { return !s->refreshing(); }));
  fake.faults().delay = 150ms;
  startDetached(s->applyDesired(), QStringLiteral("test apply"));
  EXPECT_EQ(s->gate().inFlight(), 1);
  EXPECT_FALSE(s->pollTimerActive());
  QSignalSpy ended(s.get(), &State::writeEnded);
  ASSERT_TRUE(ended.wait(5000));
  EXPECT_TRUE(s->pollTimerActive());
  s->dispose();
  EXPECT_FALSE(s->pollTimerActive());
}

// Each mode as the scale reads it: a read when the page opens from "load"
// on, a read-back after a write from "confirm" on, the idle poll in "steady"
// and "full" only.
TEST_F(VorrinPageState, EachPollModeReadsOnOpenReadsBackAndPollsAsItsPlaceOnTheScale) {
  const QStringList read{"/get_status", "/get_playlist", "/get_vopos"};
  const QStringList write{"/get_playlist", "/set_playlist"};
  struct Case {
    const char* mode;
    bool readsOnOpen, readsBack, polls;
  };
  const Case cases[] = {{"off", false, false, false},
                        {"load", true, false, false},
                        {"confirm", true, true, false},
                        {"steady", true, true, true},
                        {"full", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    fake.state().slotList[0].uri = QStringLiteral("rtsp://10.0.0.5/a");
    fake.clearQueries();
    auto s = open(QStringLiteral(R"({"vorrinPollMode":"%1"})").arg(QLatin1String(c.mode)));
    // No tick within the test: the timer's being on is what is checked.
    s->steadyPeriod = s->fullPeriod = std::chrono::hours(1);
    run(s->startUp());
    EXPECT_EQ(paths(fake), c.readsOnOpen ? read : QStringList{});
    EXPECT_EQ(s->pollTimerActive(), c.polls);
    if (!c.readsOnOpen) run(s->refresh());
    fake.clearQueries();
    s->selectWindow(0);
    s->stageSourceById(QStringLiteral("s1"));
    ASSERT_EQ(s->pendingChangeCount(), 1);
    run(s->applyDesired());
    EXPECT_EQ(paths(fake), c.readsBack ? write + read : write);
    EXPECT_EQ(fake.state().slotList[0].uri, QStringLiteral("rtsp://10.0.0.6/b"));
    EXPECT_EQ(s->pollTimerActive(), c.polls);
    s->dispose();
    ASSERT_TRUE(test::waitUntil(settled));
  }
}

TEST(VorrinPageDemo, TheDemoDecoderRefreshesAndAppliesWithoutTraffic) {
  auto client = std::make_shared<FakeVorrinDecoderCgi>(VorrinDecoderCapabilities::vorrin4716());
  State s(client, record(QStringLiteral(R"({"vorrinPollMode":"load"})")));
  run(s.startUp());
  ASSERT_TRUE(s.status().has_value());
  EXPECT_EQ(s.appliedPreset()->id(), "builtin_1x1");
  s.addSampleUris();
  s.stagePresetById(QStringLiteral("builtin_2x2"));
  s.selectWindow(1);
  s.stageSourceById(QStringLiteral("s1"));
  run(s.applyDesired());
  EXPECT_EQ(run(client->getPlaylist()).uris[1].uri, "rtsp://192.168.1.168/1");
  EXPECT_EQ(run(client->getVopos()).wndnum, 4);
  EXPECT_EQ(s.pendingChangeCount(), 0);
}

TEST(VorrinPageLibrary, SamplesStagingEditsRemovalsAndVisibility) {
  auto client = std::make_shared<FakeVorrinDecoderCgi>(VorrinDecoderCapabilities::vorrin857());
  State s(client, record());
  Toasts toasts(s);
  run(s.startUp());
  s.addSource(QString(), QStringLiteral("rtsp://192.168.1.168/1"));
  s.addSampleUris();
  QStringList uris;
  for (const auto& src : s.sources()) uris.append(src.id() + QLatin1Char('=') + src.uri());
  EXPECT_EQ(uris, (QStringList{"s0=rtsp://192.168.1.168/1", "s1=rtsp://192.168.1.168/0", "s2=rtsp://192.168.1.168/2",
                               "s3=rtsp://192.168.1.168/3"}));
  s.addSampleUris();
  EXPECT_EQ(s.sources().size(), 4);
  EXPECT_EQ(toasts.texts, (QStringList{"Sample URIs added to sources", "Sample URIs added to sources"}));

  // Blank URIs are refused; an edit keeps id and visibility.
  s.addSource(QStringLiteral("x"), QStringLiteral("   "));
  EXPECT_EQ(s.sources().size(), 4);
  s.setSourceVisibility({{QStringLiteral("s2"), false}});
  s.editSource(QStringLiteral("s2"), QStringLiteral(" Lobby "), QStringLiteral(" rtsp://u:secret@10.0.0.3/x "));
  EXPECT_EQ(s.sources()[2], VorrinSourceDraft(QStringLiteral("s2"), QStringLiteral("rtsp://u:secret@10.0.0.3/x"),
                                              QStringLiteral("Lobby"), false));
  EXPECT_EQ(s.listedSources().size(), 3);
  EXPECT_EQ(s.uriAliases().value(QStringLiteral("rtsp://u:secret@10.0.0.3/x")), "Lobby");

  // A chip stages into the selected window only; the decoder hears nothing.
  s.selectWindow(3);
  s.stageSourceById(QStringLiteral("s3"));
  EXPECT_EQ(s.stagedUris(), (QStringList{"", "", "", "rtsp://192.168.1.168/3"}));
  EXPECT_EQ(s.pendingChangeCount(), 1);
  EXPECT_EQ(s.pendingByWindow(), (std::array<bool, 4>{false, false, false, true}));
  s.discardStaged();
  EXPECT_EQ(s.pendingChangeCount(), 0);
  EXPECT_EQ(toasts.texts.last(), "Changes discarded");

  s.addSource(QString(), QStringLiteral("rtsp://192.168.1.168/3"));  // a duplicate is taken
  s.removeSource(QStringLiteral("s3"));
  EXPECT_EQ(s.sources().size(), 4);
  EXPECT_EQ(s.sources().last().id(), "s4");
  ASSERT_TRUE(test::waitUntil(settled));
  const auto stored = VorrinLayoutPresetStore::loadCurrentState(s.item());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->sources.size(), 4);
}

TEST(VorrinPageLibrary, FavouritesAndPollModeGoToTheRecord) {
  auto client = std::make_shared<FakeVorrinDecoderCgi>(VorrinDecoderCapabilities::vorrin4716());
  State s(client, record());
  Toasts toasts(s);
  run(s.startUp());
  EXPECT_EQ(s.deviceStatusText(), "Not loaded — tap Refresh");
  s.askDiscard = [](int) -> QCoro::Task<bool> { co_return true; };
  s.stagePresetById(QStringLiteral("builtin_2x2"));
  run(s.toggleFavoriteSelected());
  EXPECT_EQ(toasts.texts.last(), "“2×2” removed from favorites");
  EXPECT_FALSE(s.selectedIsFavorite());
  EXPECT_EQ(VorrinLayoutPresetStore::loadFavoriteIds(s.item()), (QStringList{"builtin_1x1"}));
  // Leaving "off" runs the user's refresh (its discard question answered yes).
  run(s.savePollMode(VorrinPollMode::full));
  EXPECT_EQ(toasts.texts.last(), "Polling: Full — Confirm + idle poll every 5s");
  EXPECT_EQ(VorrinLayoutPresetStore::loadPollMode(s.item()), VorrinPollMode::full);
  EXPECT_TRUE(s.pollTimerActive());
  ASSERT_TRUE(s.status().has_value());
  EXPECT_EQ(s.selectedPreset()->id(), "builtin_1x1");
  run(s.savePollMode(VorrinPollMode::off));
  EXPECT_FALSE(s.pollTimerActive());
}

}  // namespace
}  // namespace main_page_state_test
}  // namespace brelo::remotes
