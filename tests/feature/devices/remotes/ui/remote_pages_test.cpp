// The remote page frame, the pairing coach and the pad, offscreen over the
// scripted controller: every connection state, the menu, re-pair, the
// shortcuts sheet, the bar of a failed send, pad geometry and the repeat.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "data/store_fixture.h"
#include "fakes/scripted_remote_controller.h"
#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "feature/devices/remotes/ui/remote_pairing_coach.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "support/test_support.h"
#include "common/async/start_detached.h"
#include "routes/ui/device_route_shell.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/shell/navigator.h"
#include "widgets/shell/message_bar.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {
namespace remote_pages_test {

namespace {

using namespace std::chrono_literals;
using test::ScriptedRemoteController;
using State = RemoteConnectionState;

const QColor kAccent{0x14, 0x28, 0xA0};

class RemotePages : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    RemotePadSettings::zoom = RemotePadZoom::fit;
    RemotePadSettings::layout = RemotePadLayout::graphic;
  }
  void TearDown() override {
    page.reset();
    RemotePadSettings::zoom = RemotePadZoom::fit;
    RemotePadSettings::layout = RemotePadLayout::graphic;
    StoreTest::TearDown();
  }
  void make(bool pairing, QList<RemotePadAction> extras = {}, bool embedded = false,
            QString tag = QStringLiteral("Lounge TV")) {
    auto c = std::make_unique<ScriptedRemoteController>(QStringLiteral("Samsung TV Remote"));
    controller = c.get();
    RemoteScaffoldConfig config;
    config.title = QStringLiteral("Samsung TV Remote");
    config.supportsPairing = pairing;
    config.tvLabel = QStringLiteral("Samsung TV");
    config.approvalTimeout = 30s;
    config.extras = std::move(extras);
    DeviceItem d;
    d.tag = tag;
    d.ipaddr = QStringLiteral("192.168.1.20");
    auto model = std::make_unique<RemoteMainScaffoldModel>(std::move(c), config, d);
    RemoteScaffoldLook look;
    look.accent = kAccent;
    look.powerOnHint = QStringLiteral("Wake the TV");
    look.embedded = embedded;
    page = std::make_unique<RemoteMainScaffold>(std::move(model), look);
    page->resize(420, 820);
  }
  ScriptedRemoteController* controller = nullptr;
  std::unique_ptr<RemoteMainScaffold> page;
};

TEST_F(RemotePages, ScaffoldFollowsAPairingTvThroughItsStates) {
  make(true);
  auto latch = std::make_shared<AsyncLatch>();
  controller->holdConnect = latch;
  controller->connectScript = {{.asksForApproval = true, .error = RemoteError::peer(QStringLiteral("denied"))}};
  EXPECT_EQ(page->chip()->text(), QStringLiteral("Idle"));
  EXPECT_FALSE(page->pad()->config().enabled);
  page->show();  // the connect starts after the first frame
  ASSERT_TRUE(test::waitUntil([&] { return controller->connectionState() == State::awaitingTvApproval; }));
  ASSERT_TRUE(test::waitUntil([&] { return page->coach() != nullptr; }));
  EXPECT_EQ(page->titleLabel()->fullText(), QStringLiteral("Lounge TV"));
  EXPECT_EQ(page->addressLabel()->fullText(), QStringLiteral("192.168.1.20"));
  EXPECT_EQ(page->chip()->text(), QStringLiteral("Pairing"));
  EXPECT_EQ(page->pad(), nullptr);
  EXPECT_EQ(page->coach()->headline(), QStringLiteral("Look at your TV"));
  EXPECT_EQ(page->coach()->countdownText(), QStringLiteral("Waiting for TV approval \u00b7 30s"));
  EXPECT_EQ(page->coach()->progressBar()->value(), 1000);
  EXPECT_FALSE(page->coach()->retryButton()->isVisibleTo(page->coach()));
  EXPECT_FALSE(page->menuTexts().contains(QStringLiteral("Re-pair this TV")));
  latch->open();
  ASSERT_TRUE(test::waitUntil([&] { return page->chip()->text() == QStringLiteral("Offline"); }));
  ASSERT_NE(page->coach(), nullptr);
  EXPECT_EQ(page->coach()->headline(), QStringLiteral("Pairing didn\u2019t finish"));
  EXPECT_TRUE(page->coach()->retryButton()->isVisibleTo(page->coach()));
  EXPECT_TRUE(page->coach()->rePairButton()->isVisibleTo(page->coach()));
  EXPECT_TRUE(page->menuTexts().contains(QStringLiteral("Re-pair this TV")));
  // Every entry of the menu is 48 high.
  QMenu* menu = page->menuButton()->menu();
  menu->ensurePolished();
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) {
      EXPECT_EQ(menu->actionGeometry(a).height(), 48) << a->text().toStdString();
    }
  }
  // Try again: this time it connects and the live pad comes back.
  controller->holdConnect.reset();
  page->coach()->retryButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return page->chip()->text() == QStringLiteral("Connected"); }));
  EXPECT_EQ(controller->connectAttempts, 2);
  ASSERT_NE(page->pad(), nullptr);
  EXPECT_TRUE(page->pad()->config().enabled);
  EXPECT_EQ(page->banner(), nullptr);
  // Re-pair from the menu.
  page->chooseMenu(QStringLiteral("repair"));
  EXPECT_TRUE(test::waitUntil([&] { return controller->rePairs == 1; }));
}

// Changes during one approval (a new status text, a pad choice) reach the
// coach on screen: its countdown and bar go on, not back to the full time.
TEST_F(RemotePages, OneApprovalKeepsItsCountdownThroughOtherChanges) {
  make(true);
  auto latch = std::make_shared<AsyncLatch>();
  controller->holdConnect = latch;
  controller->connectScript = {{.asksForApproval = true, .error = std::nullopt}};
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return page->coach() != nullptr; }));
  RemotePairingCoach* coach = page->coach();
  ASSERT_TRUE(test::waitUntil([&] { return coach->model().secondsLeft() < 30; }, 5s));
  const int left = coach->model().secondsLeft();
  const int bar = coach->progressBar()->value();
  EXPECT_LT(bar, 1000);

  Q_EMIT controller->statusTextChanged(QStringLiteral("Still waiting for the TV"));
  RemotePadSettings::revision().bump();
  QApplication::processEvents();
  ASSERT_EQ(page->coach(), coach) << "the coach on screen takes the new inputs";
  EXPECT_EQ(controller->connectionState(), State::awaitingTvApproval);
  EXPECT_TRUE(coach->model().ticking());
  EXPECT_LE(coach->model().secondsLeft(), left);
  EXPECT_LE(coach->progressBar()->value(), bar);
  EXPECT_NE(coach->countdownText(), QStringLiteral("Waiting for TV approval \u00b7 30s"));
  latch->open();
  ASSERT_TRUE(test::waitUntil([&] { return page->pad() != nullptr; }));
  EXPECT_EQ(page->coach(), nullptr);
}

TEST_F(RemotePages, ConnectingDimsThePadUnderASpinnerBanner) {
  make(false);
  controller->holdConnect = std::make_shared<AsyncLatch>();
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return page->chip()->text() == QStringLiteral("Connecting"); }));
  ASSERT_NE(page->banner(), nullptr);
  EXPECT_TRUE(page->banner()->view().spinner);
  // The controller's progress text, else the state's own.
  EXPECT_EQ(page->banner()->findChild<QLabel*>("bannerText")->text(),
            controller->statusText().value_or(QStringLiteral("Connecting\u2026")));
  ASSERT_NE(page->pad(), nullptr);
  EXPECT_FALSE(page->pad()->config().enabled);
  EXPECT_EQ(page->pad()->opacity(), 0.42);
  EXPECT_FALSE(page->pad()->key(QStringLiteral("Home"))->isEnabled());
  // A dimmed pad ignores taps.
  QTest::mouseClick(page->pad()->key(QStringLiteral("Home")), Qt::LeftButton);
  EXPECT_TRUE(controller->sentKeys.isEmpty());
  controller->holdConnect->open();
  // Connected: the live pad comes up from the dimmed one's opacity.
  ASSERT_TRUE(test::waitUntil([&] { return page->chip()->text() == QStringLiteral("Connected"); }));
  ASSERT_TRUE(test::waitUntil([&] { return page->pad() && page->pad()->opacity() == 1.0; }, 2s));
}

TEST_F(RemotePages, AFailedSendShowsTheFriendlyBar) {
  make(false);
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return page->chip()->text() == QStringLiteral("Connected"); }));
  controller->sendError = RemoteError::timeout(QStringLiteral("no reply"));
  QTest::mouseClick(page->pad()->key(QStringLiteral("Home")), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return page->messageBar() && page->messageBar()->showing(); }));
  EXPECT_EQ(page->messageBar()->text(), friendlyRemoteError(*controller->sendError, QStringLiteral("Samsung TV Remote")));
}

TEST_F(RemotePages, ASecondFailureWaitsBehindTheBarShowing) {
  make(false);
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return page->chip()->text() == QStringLiteral("Connected"); }));
  controller->sendError = RemoteError::timeout(QStringLiteral("no reply"));
  QTest::mouseClick(page->pad()->key(QStringLiteral("Home")), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return page->messageBar() && page->messageBar()->showing(); }));
  const QString first = page->messageBar()->text();
  controller->sendError = RemoteError::socket(QStringLiteral("connection refused"));
  QTest::mouseClick(page->pad()->key(QStringLiteral("Home")), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return page->messageBar()->queuedCount() == 1; }));
  EXPECT_EQ(page->messageBar()->text(), first);
}

TEST_F(RemotePages, OnANavigatorTheScaffoldsOwnBarHoldsBack) {
  Navigator nav;
  nav.resize(420, 820);
  nav.show();
  startDetached(nav.pushPage(new Page), QStringLiteral("root"));
  make(false);
  // Pushed as the device routes push it, inside the route shell.
  RemoteMainScaffold* remote = page.release();
  startDetached(nav.pushPage(new DeviceRouteShell(remote)), QStringLiteral("remote"));
  ASSERT_TRUE(test::waitUntil([&] { return nav.currentPage() && nav.currentPage()->isAncestorOf(remote) && remote->isVisible(); }));
  // One bar: the navigator draws none above the page's own.
  for (QWidget* bar : nav.findChildren<QWidget*>(QStringLiteral("navigatorTopBar")))
    EXPECT_FALSE(bar->isVisible());
  ASSERT_NE(remote->backButton(), nullptr);
  EXPECT_TRUE(remote->backButton()->isVisible());
  EXPECT_EQ(remote->backButton()->parentWidget(), remote->appBar());
  QTest::mouseClick(remote->backButton(), Qt::LeftButton);
  EXPECT_TRUE(test::waitUntil([&] { return nav.depth() == 1; }));
}

TEST_F(RemotePages, ShortcutsSheetRunsTheChosenAction) {
  int ran = 0;
  RemotePadAction menu{QStringLiteral("menu"), QStringLiteral("Menu"), QStringLiteral("menu"), [&ran]() -> QCoro::Task<void> {
                         ++ran;
                         co_return;
                       }};
  make(false, {menu});
  page->show();
  EXPECT_EQ(page->menuTexts(), (QStringList{"Fit to screen", "100%", "Compact", "--", "Graphic remote", "Grid", "--",
                                            "Shortcuts\u2026"}));
  page->chooseMenu(QStringLiteral("shortcuts"));
  ASSERT_TRUE(test::waitUntil([&] { return page->shortcutsSheet() != nullptr; }));
  auto* row = page->shortcutsSheet()->findChild<QPushButton*>("shortcutRow");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(), QStringLiteral("Menu"));
  row->click();
  EXPECT_TRUE(test::waitUntil([&] { return ran == 1; }));
  // The grid layout shows the extra as an eighteenth tile.
  page->chooseMenu(QStringLiteral("layout-grid"));
  ASSERT_TRUE(test::waitUntil([&] { return page->pad() && page->pad()->config().layout == RemotePadLayout::grid; }));
  EXPECT_EQ(page->pad()->keys().size(), 18);

  // Esc closes the sheet (and only the sheet) when it opens again.
  page->chooseMenu(QStringLiteral("shortcuts"));
  ASSERT_TRUE(test::waitUntil([&] { return page->shortcutsSheet() && page->shortcutsSheet()->isVisible(); }));
  QPointer<QWidget> sheet = page->shortcutsSheet();
  EXPECT_TRUE(EscapeLayer::closeTop(page->window()));
  EXPECT_TRUE(!sheet || !sheet->isVisible());
  EXPECT_FALSE(EscapeLayer::closeTop(page->window())) << "nothing else lies over the page";
  EXPECT_EQ(ran, 1);
}

TEST_F(RemotePages, EmbeddedFrameHasNoTitleNoLineAndALowBar) {
  make(false, {}, true);
  EXPECT_EQ(page->titleLabel(), nullptr);
  EXPECT_EQ(page->accentLine(), nullptr);
  EXPECT_EQ(page->backButton(), nullptr);
  EXPECT_EQ(page->appBar()->height() == 40 || page->appBar()->maximumHeight() == 40, true);
}

RemotePad* padIn(QWidget& host, RemotePadZoom zoom, RemotePadLayout layout, QSize box, std::function<void(RemoteKey)> onSend = {},
                 bool enabled = true) {
  RemotePad::Config c;
  c.onSend = std::move(onSend);
  c.enabled = enabled;
  c.accent = kAccent;
  c.zoom = zoom;
  c.layout = layout;
  auto* pad = new RemotePad(c, &host);
  pad->resize(box);
  host.resize(box);
  pad->show();
  host.show();
  QApplication::processEvents();
  return pad;
}

TEST_F(RemotePages, ALongNameIsCutToTheBarAndDoesNotWidenThePage) {
  const QString name = QStringLiteral("Upstairs Living Room Television Beside The Window");
  make(false, {}, false, name);
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return page->titleLabel()->width() > 0; }));
  EXPECT_LE(page->minimumSizeHint().width(), 420);
  EXPECT_EQ(page->width(), 420);
  EXPECT_TRUE(page->titleLabel()->text().endsWith(QString::fromUtf8("\u2026")));
  EXPECT_EQ(page->titleLabel()->toolTip(), name);
  EXPECT_LE(page->chip()->geometry().right(), page->menuButton()->geometry().left());
}

TEST(RemotePad, ThePowerOnSymbolIsNotThePowerSymbol) {
  auto draw = [](const char* icon) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintRemoteIcon(p, QRectF(0, 0, 48, 48), QString::fromLatin1(icon), Qt::white);
    p.end();
    return image;
  };
  const QImage on = draw("powerOn");
  EXPECT_NE(on, draw("power"));
  EXPECT_NE(on, draw("powerOff"));
  QImage blank(48, 48, QImage::Format_ARGB32);
  blank.fill(Qt::transparent);
  EXPECT_NE(on, blank);
}

// Each key shows the icon font's glyph of its meaning, on a circle as wide
// as its size.
TEST(RemotePad, EveryKeyShowsTheIconFontGlyphOfItsMeaning) {
  const QHash<QString, ushort> glyphs{
      {QStringLiteral("On"), kIconPowerSettingsNew}, {QStringLiteral("Off"), kIconPowerOff},
      {QStringLiteral("Home"), kIconHome},           {QStringLiteral("Back"), kIconArrowBack},
      {QStringLiteral("Up"), kIconExpandLess},       {QStringLiteral("Down"), kIconExpandMore},
      {QStringLiteral("Left"), kIconChevronLeft},    {QStringLiteral("Right"), kIconChevronRight},
      {QStringLiteral("OK"), kIconCircle},           {QStringLiteral("Play/Pause"), kIconPlayArrow},
      {QStringLiteral("Play"), kIconPlayArrow},      {QStringLiteral("Rev"), kIconFastRewind},
      {QStringLiteral("Fwd"), kIconFastForward},     {QStringLiteral("Vol \u2212"), kIconVolumeDown},
      {QStringLiteral("Mute"), kIconVolumeOff},      {QStringLiteral("Vol +"), kIconVolumeUp},
      {QStringLiteral("Info"), kIconInfoOutline},    {QStringLiteral("Replay"), kIconReplay10},
  };
  for (RemotePadLayout layout : {RemotePadLayout::graphic, RemotePadLayout::grid}) {
    QWidget host;
    RemotePad* pad = padIn(host, RemotePadZoom::full, layout, {400, 700});
    for (RemotePadKey* k : pad->keys()) {
      ASSERT_TRUE(glyphs.contains(k->label())) << k->label().toStdString();
      EXPECT_EQ(remoteIconGlyph(k->icon()), glyphs.value(k->label())) << k->label().toStdString();
    }
  }
  // The picture is that glyph, not a drawing of its own.
  QImage drawn(48, 48, QImage::Format_ARGB32), glyph(48, 48, QImage::Format_ARGB32);
  drawn.fill(Qt::transparent);
  glyph.fill(Qt::transparent);
  {
    QPainter p(&drawn);
    paintRemoteIcon(p, QRectF(0, 0, 48, 48), QStringLiteral("rev"), Qt::white);
    QPainter q(&glyph);
    paintGlyph(q, kIconFastRewind, QRectF(0, 0, 48, 48), 48, Qt::white);
  }
  EXPECT_EQ(drawn, glyph);
  // At 100% the Home key's circle is the full 56 across.
  QWidget host;
  RemotePad* pad = padIn(host, RemotePadZoom::full, RemotePadLayout::graphic, {400, 900});
  RemotePadKey* home = pad->key(QStringLiteral("Home"));
  ASSERT_EQ(home->diameter(), 56);
  const QImage key = home->grab().toImage();
  int first = -1, last = -1;
  for (int x = 0; x < key.width(); ++x) {
    const QColor c = key.pixelColor(x, 28);
    if (c.alpha() < 250 || std::abs(c.red() - 0x21) > 2 || c.green() != c.red() || c.blue() != c.red()) continue;
    if (first < 0) first = x;
    last = x;
  }
  EXPECT_GE(last - first + 1, 54) << "the circle is its size across, not inset";
}

TEST(RemotePad, GraphicFitScalesOnlyWhenItKeepsMostOfItsSize) {
  struct Row {
    QSize box;
    RemotePadZoom zoom;
    double scale;
    bool scrolls;
  };
  for (const Row& r : {Row{{680, 1220}, RemotePadZoom::fit, 2.0, false}, Row{{340, 500}, RemotePadZoom::fit, 1.0, true},
                       Row{{200, 800}, RemotePadZoom::fit, 1.0, false}, Row{{680, 1220}, RemotePadZoom::full, 1.0, true},
                       Row{{680, 1220}, RemotePadZoom::compact, 1.0, true}}) {
    QWidget host;
    RemotePad* pad = padIn(host, r.zoom, RemotePadLayout::graphic, r.box);
    EXPECT_DOUBLE_EQ(pad->scale(), r.scale) << r.box.width() << "x" << r.box.height();
    EXPECT_EQ(pad->scrolls(), r.scrolls) << r.box.width() << "x" << r.box.height();
  }
  QWidget host;
  RemotePad* doubled = padIn(host, RemotePadZoom::fit, RemotePadLayout::graphic, {680, 1220});
  EXPECT_EQ(doubled->key(QStringLiteral("OK"))->diameter(), int(200 * 0.32 * 2));
  QWidget narrowHost;
  RemotePad* narrow = padIn(narrowHost, RemotePadZoom::fit, RemotePadLayout::graphic, {200, 800});
  // The top row's circles shrink to stay inside a pad narrower than the row.
  const RemotePadKey* back = narrow->key(QStringLiteral("Back"));
  EXPECT_LE(back->geometry().center().x() + back->diameter() / 2, 200);
  QWidget compactHost;
  RemotePad* compact = padIn(compactHost, RemotePadZoom::compact, RemotePadLayout::graphic, {400, 700});
  EXPECT_EQ(compact->key(QStringLiteral("Home"))->diameter(), 48);
  EXPECT_EQ(RemotePad::naturalHeight(RemotePadMetrics::forZoom(RemotePadZoom::fit)), 592);
}

// A pad that replaces a dimmed one fades up over 180 ms instead of jumping.
TEST(RemotePad, AReplacingPadFadesFromTheOldOpacityToItsOwn) {
  RemotePad::Config c;
  c.enabled = true;
  RemotePad pad(c);
  pad.resize(420, 700);
  pad.show();
  EXPECT_EQ(pad.opacity(), 1.0);
  QElapsedTimer fading;
  fading.start();
  pad.fadeFrom(RemotePad::kDisabledOpacity);
  EXPECT_EQ(pad.opacity(), RemotePad::kDisabledOpacity);
  EXPECT_EQ(pad.targetOpacity(), 1.0);
  ASSERT_TRUE(test::waitUntil([&] { return pad.opacity() == 1.0; }, 2s));
  EXPECT_GE(fading.elapsed(), RemotePad::kFadeMs - 5) << "the fade takes its 180 ms";
  EXPECT_EQ(RemotePad::kFadeMs, 180);
  pad.fadeFrom(1.0);  // already there: nothing to fade
  EXPECT_EQ(pad.opacity(), 1.0);
}

TEST(RemotePad, GridShowsSeventeenTilesInFiveRows) {
  QWidget host;
  RemotePad* pad = padIn(host, RemotePadZoom::fit, RemotePadLayout::grid, {400, 700});
  const QList<RemotePadKey*> tiles = pad->keys();
  ASSERT_EQ(tiles.size(), 17);
  EXPECT_EQ(tiles[16]->label(), QStringLiteral("Replay"));
  EXPECT_GT(tiles[16]->y(), tiles[12]->y());
  EXPECT_EQ(tiles[16]->x(), tiles[0]->x());  // the fifth row holds Replay alone
  EXPECT_EQ(tiles[12]->y(), tiles[15]->y());
  EXPECT_EQ(tiles[0]->toolTip(), QStringLiteral("On"));
  EXPECT_EQ(tiles[12]->accessibleName(), QStringLiteral("Vol \u2212"));
}

TEST(RemotePad, HoldingVolumeUpRepeatsEvery140ms) {
  QList<qint64> at;
  QElapsedTimer clock;
  QWidget host;
  RemotePad* pad = padIn(host, RemotePadZoom::fit, RemotePadLayout::graphic, {400, 700}, [&](RemoteKey k) {
    if (k == RemoteKey::volUp) at << clock.elapsed();
  });
  RemotePadKey* volUp = pad->key(QStringLiteral("Vol +"));
  ASSERT_TRUE(volUp->repeats());
  clock.start();
  QTest::mousePress(volUp, Qt::LeftButton, {}, volUp->rect().center());
  // The hold, then about seven repeats in the next second.
  ASSERT_TRUE(test::waitUntil([&] { return at.size() >= 8; }, 5s));
  QTest::mouseRelease(volUp, Qt::LeftButton, {}, volUp->rect().center());
  const qsizetype sent = at.size();
  // The repeats keep a 140 ms schedule: a late first repeat (a loaded machine
  // delays it, not its timer) shortens only the gap after it, so the period
  // is taken over the run, and no two repeats come together.
  const double period = double(at.back() - at[1]) / double(at.size() - 2);
  EXPECT_GE(period, 139.0);
  EXPECT_LE(period, 200.0);
  for (qsizetype i = 2; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 70) << i;
  EXPECT_FALSE(volUp->repeating());
  // Nothing more after the release, and a release sends no extra key.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QApplication::processEvents();
  EXPECT_EQ(at.size(), sent);
  // A tap on a key that does not repeat sends once on release.
  QList<RemoteKey> taps;
  QWidget other;
  RemotePad* p2 = padIn(other, RemotePadZoom::fit, RemotePadLayout::graphic, {400, 700}, [&](RemoteKey k) { taps << k; });
  QTest::mouseClick(p2->key(QStringLiteral("Mute")), Qt::LeftButton);
  EXPECT_EQ(taps, QList<RemoteKey>{RemoteKey::mute});
}

TEST(RemotePairingCoachWidget, FailedWithoutActionsShowsNoButtons) {
  RemotePairingCoach coach;
  RemotePairingCoach::Inputs in;
  in.state = State::failed;
  in.tvLabel = QStringLiteral("LG TV");
  in.accent = kAccent;
  in.statusText = QStringLiteral("  ");
  coach.setInputs(in);
  coach.show();
  EXPECT_FALSE(coach.retryButton()->isVisibleTo(&coach));
  EXPECT_FALSE(coach.rePairButton()->isVisibleTo(&coach));
  EXPECT_TRUE(coach.body().startsWith(QStringLiteral("The TV didn\u2019t approve in time")));
  in.state = State::ready;
  coach.setInputs(in);
  EXPECT_FALSE(coach.isVisible());
}

}  // namespace
}  // namespace remote_pages_test
}  // namespace brelo
