// The Roku page offscreen over a logged-in device and the loopback ECP
// player: the frame's readiness check, keys pressed on both pads arriving
// by their ECP names and in order, the layout menu, the keyboard sheet, the
// channel picker and strip, and the friendly bar of a failed key.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "data/app_data.h"
#include "common/address_markers.h"
#include "data/store_fixture.h"
#include "fakes/roku_ecp_fake.h"
#include "feature/devices/remotes/roku/device.h"
#include "feature/devices/remotes/roku/roku_ecp_catalog.h"
#include "feature/devices/remotes/roku/roku_pad_settings.h"
#include "feature/devices/remotes/roku/ui/main_page.h"
#include "feature/devices/remotes/roku/ui/roku_channel_picker.h"
#include "feature/devices/remotes/roku/ui/roku_graphic_pad.h"
#include "feature/devices/remotes/roku/ui/roku_grid_pad.h"
#include "feature/devices/remotes/roku/ui/roku_keyboard_pad.h"
#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "feature/devices/remotes/roku/ui/roku_services_strip.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "support/test_support.h"
#include "widgets/shell/navigator_support.h"

namespace brelo {
namespace roku_pages_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using State = RemoteConnectionState;
using remotes::roku::MainPage;

class RokuPages : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    ASSERT_TRUE(fake.listen());
    RokuPadSettings::layout = RokuPadLayout::graphic;
    RokuPadSettings::favoriteApps.clear();
  }
  void TearDown() override {
    page.reset();
    RokuPadSettings::layout = RokuPadLayout::graphic;
    RokuPadSettings::favoriteApps.clear();
    StoreTest::TearDown();
  }
  // Opens the page as the route does: over the logged-in device.
  void openPage(bool embedded = false) {
    device = std::make_shared<remotes::roku::Device>();
    DeviceItem item;
    item.tag = QStringLiteral("Den Roku");
    item.kxId = QStringLiteral("-10");
    item.ipaddr = fake.host();
    ASSERT_EQ(run(device->login(item)), ConnResult::success);
    RouteArgs args;
    args.deviceItem = item;
    args.device = device;
    if (embedded) args.extra.insert(QStringLiteral("embedded"), true);
    page = std::make_unique<MainPage>();
    page->start(args);
    page->resize(420, 860);
    page->show();
    ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }));
  }
  template <typename T>
  T* padAs() {
    return qobject_cast<T*>(page->pad());
  }
  static void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }

  test::RokuEcpFake fake;
  std::shared_ptr<remotes::roku::Device> device;
  std::unique_ptr<MainPage> page;
};

TEST_F(RokuPages, OpensOverTheDeviceAndSendsGraphicPadKeysInOrder) {
  openPage();
  EXPECT_EQ(page->client(), device->client);
  EXPECT_EQ(fake.deviceInfoReads, 1);
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), QStringLiteral("Den Roku"));
  auto* pad = padAs<RokuGraphicPad>();
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(pad->isEnabled());
  for (const char* label : {"Up", "OK", "Home", "Vol +", "Play", "Find", "Search", "Replay", "On"}) click(pad->key(QString::fromLatin1(label)));
  ASSERT_TRUE(fake.http.waitForRequests(1 + 9));
  EXPECT_EQ(fake.keys, (QStringList{"Up", "Select", "Home", "VolumeUp", "Play", "FindRemote", "Search", "InstantReplay",
                                    "PowerOn"}));
  EXPECT_EQ(pad->key(QStringLiteral("On"))->toolTip(),
            QStringLiteral("Power on requires the Roku to be reachable on the network (standby networking)."));
  // The circles of the top and bottom rows are spaced evenly: the same room
  // before, between and after them.
  for (const QStringList& row : {QStringList{"On", "Off", "Home", "Back", "Mute"},
                                 QStringList{"Info", "Replay", "Search", "Find", "Type"}}) {
    QList<int> gaps;
    int edge = 0;
    QWidget* column = pad->key(row.first())->parentWidget();
    for (const QString& label : row) {
      RokuKey* k = pad->key(label);
      const int left = k->x() + (k->width() - k->diameter()) / 2;
      gaps << left - edge;
      edge = left + k->diameter();
    }
    gaps << column->width() - edge;
    const auto [low, high] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_LE(*high - *low, 2) << row.join(QLatin1Char(' ')).toStdString();
  }
}

TEST_F(RokuPages, EmbeddedHidesTheTitleAndAnIdlePadIgnoresInput) {
  fake.delay = 300ms;
  device = std::make_shared<remotes::roku::Device>();
  DeviceItem item;
  item.ipaddr = fake.host();
  run(device->login(item));
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  args.extra.insert(QStringLiteral("embedded"), true);
  page = std::make_unique<MainPage>(args);
  page->show();
  EXPECT_EQ(page->scaffold()->titleLabel(), nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::connecting; }));
  auto* pad = padAs<RokuGraphicPad>();
  ASSERT_NE(pad, nullptr);
  EXPECT_FALSE(pad->isEnabled());
  click(pad->key(QStringLiteral("Home")));
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }));
  EXPECT_TRUE(fake.keys.isEmpty());
}

TEST(RokuPadFade, APadFadesFromTheOpacityOfThePadItReplacesOver180ms) {
  QWidget pad;
  auto* key = new RokuKey(RokuKey::Look::round, QStringLiteral("home"), QStringLiteral("Home"), &pad);
  auto* off = new RokuKey(RokuKey::Look::round, QStringLiteral("back"), QStringLiteral("Back"), &pad);
  off->setEnabled(false);
  applyRokuPadEnabled(&pad, true, kRokuDisabledOpacity);
  EXPECT_TRUE(pad.isEnabled());  // input counts at once
  EXPECT_DOUBLE_EQ(rokuPadOpacity(key), kRokuDisabledOpacity);
  auto* fade = pad.findChild<QVariantAnimation*>(QStringLiteral("rokuPadFade"));
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->duration(), 180);
  ASSERT_TRUE(test::waitUntil([&] { return rokuPadOpacity(key) == 1.0; }));
  EXPECT_DOUBLE_EQ(rokuPadOpacity(off), kRokuDisabledOpacity);  // disabled on its own
  // Without a pad before it, a pad shows its own opacity at once.
  QWidget idle;
  auto* idleKey = new RokuKey(RokuKey::Look::round, QStringLiteral("home"), QStringLiteral("Home"), &idle);
  applyRokuPadEnabled(&idle, false);
  EXPECT_DOUBLE_EQ(rokuPadOpacity(idleKey), kRokuDisabledOpacity);
  EXPECT_EQ(idle.findChild<QVariantAnimation*>(), nullptr);
}

TEST_F(RokuPages, TheGridSendsEveryCatalogueKeyByItsEcpName) {
  openPage();
  const QStringList menu = page->scaffold()->menuTexts();
  EXPECT_TRUE(menu.contains(QStringLiteral("Graphic remote")));
  EXPECT_TRUE(menu.contains(QStringLiteral("Grid (all ECP keys)")));
  page->scaffold()->chooseMenu(QStringLiteral("layout-grid"));
  ASSERT_TRUE(test::waitUntil([&] { return padAs<RokuGridPad>() != nullptr; }));
  EXPECT_EQ(AppData::getNow("remote_roku_pad_layout"), QStringLiteral("grid"));
  auto* grid = padAs<RokuGridPad>();
  EXPECT_EQ(grid->headings().first(), QStringLiteral("POWER"));
  // Each chip shows a glyph of the icon font; the arrows are arrows here,
  // where the framework pad draws chevrons.
  for (const RokuEcpKeySpec& s : rokuEcpCatalog()) EXPECT_NE(remoteIconGlyph(grid->chip(s.label)->iconName()), 0) << s.ecpKey.toStdString();
  EXPECT_EQ(remoteIconGlyph(grid->chip(QStringLiteral("Up"))->iconName()), kIconArrowUpward);
  EXPECT_EQ(remoteIconGlyph(grid->chip(QStringLiteral("OK"))->iconName()), kIconRadioButtonChecked);
  EXPECT_EQ(remoteIconGlyph(grid->chip(QStringLiteral("Keyboard"))->iconName()), kIconKeyboard);
  // A plain chip sits on the highest surface-container colour.
  ASSERT_TRUE(test::waitUntil([&] { return rokuPadOpacity(grid) == 1.0; }));
  RokuKey* toggle = grid->chip(QStringLiteral("Toggle"));
  EXPECT_EQ(toggle->grab().toImage().pixelColor(toggle->width() - 4, toggle->height() / 2), theme::kSurfaceContainerHighest);
  QStringList expected;
  for (const RokuEcpKeySpec& s : rokuEcpCatalog()) {
    click(grid->chip(s.label));
    expected << s.ecpKey;
  }
  ASSERT_TRUE(fake.http.waitForRequests(1 + 32));
  EXPECT_EQ(fake.keys, expected);
  // The keyboard chip opens the sheet and sends nothing.
  click(grid->chip(QStringLiteral("Keyboard")));
  EXPECT_NE(page->sheet(), nullptr);
  EXPECT_EQ(fake.keys.size(), 32);
  QAction* gridEntry = nullptr;
  for (QAction* a : page->scaffold()->menuButton()->menu()->actions())
    if (a->text() == QLatin1String("Grid (all ECP keys)")) gridEntry = a;
  ASSERT_NE(gridEntry, nullptr);
  EXPECT_TRUE(gridEntry->isChecked());
}

TEST_F(RokuPages, HoldingVolumeRepeatsUntilRelease) {
  RokuPadSettings::layout = RokuPadLayout::grid;
  openPage();
  RokuKey* vol = padAs<RokuGridPad>()->chip(QStringLiteral("Vol +"));
  ASSERT_NE(vol, nullptr);
  QTest::mousePress(vol, Qt::LeftButton, {}, vol->rect().center());
  ASSERT_TRUE(test::waitUntil([&] { return fake.keys.size() >= 3; }, 5s));
  EXPECT_TRUE(vol->repeating());
  QTest::mouseRelease(vol, Qt::LeftButton, {}, vol->rect().center());
  // Released: the repeat stops at once.
  EXPECT_FALSE(vol->repeating());
  for (const QString& k : fake.keys) EXPECT_EQ(k, QStringLiteral("VolumeUp"));
}

TEST_F(RokuPages, TheKeyboardTypesLiteralTextAndReportsControlCharacters) {
  openPage();
  page->openKeyboard();
  auto* kb = page->sheet()->findChild<RokuKeyboardPad*>();
  ASSERT_NE(kb, nullptr);
  click(kb->cap(QStringLiteral("Shift")));
  click(kb->cap(QStringLiteral("Q")));
  click(kb->cap(QStringLiteral("1")));
  click(kb->cap(QStringLiteral("\u21e7")));
  click(kb->cap(QStringLiteral("w")));
  click(kb->cap(QStringLiteral("Space")));
  click(kb->cap(QStringLiteral("Enter")));
  ASSERT_TRUE(test::waitUntil([&] { return fake.keys.size() == 5; }));
  EXPECT_EQ(fake.keys, (QStringList{"Lit_Q", "Lit_1", "Lit_w", "Lit_ ", "Enter"}));
  QSignalSpy messages(page->scaffold()->context(), &PageContext::messageRequested);
  kb->field()->setText(QStringLiteral("  hi\nyo  "));
  click(kb->sendButton());
  ASSERT_TRUE(test::waitUntil([&] { return kb->field()->text().isEmpty(); }));
  EXPECT_EQ(fake.keys.mid(5), (QStringList{"Lit_h", "Lit_i", "Lit_y", "Lit_o"}));
  kb->field()->setText(QStringLiteral("\x1b"));
  ASSERT_EQ(kb->field()->text(), QStringLiteral("\x1b"));
  click(kb->sendButton());
  ASSERT_TRUE(test::waitUntil([&] { return messages.count() == 1; }));
  EXPECT_EQ(messages.last().at(0).toString(), QStringLiteral("Nothing to send after removing control characters."));
  EXPECT_EQ(kb->field()->text(), QStringLiteral("\x1b"));
}

TEST_F(RokuPages, TheKeyboardOfADemoRecordSendsNothingAndSaysSo) {
  DeviceItem item;
  item.tag = QStringLiteral("Demo Roku");
  item.kxId = QStringLiteral("-10");
  item.ipaddr = QString::fromLatin1(net::kDemoAddress);
  RouteArgs args;
  args.deviceItem = item;
  page = std::make_unique<MainPage>();
  page->start(args);
  page->resize(420, 860);
  page->show();
  ASSERT_TRUE(page->scaffold()->model()->isDemo());
  QSignalSpy messages(page->scaffold()->context(), &PageContext::messageRequested);
  page->openKeyboard();
  auto* kb = page->sheet()->findChild<RokuKeyboardPad*>();
  ASSERT_NE(kb, nullptr);
  click(kb->cap(QStringLiteral("q")));
  click(kb->cap(QStringLiteral("Enter")));
  kb->field()->setText(QStringLiteral("hi"));
  click(kb->sendButton());
  ASSERT_TRUE(test::waitUntil([&] { return messages.count() == 3; }));
  for (const QList<QVariant>& m : messages) EXPECT_EQ(m.at(0).toString(), QStringLiteral("Demo device: nothing is sent to a TV."));
  EXPECT_EQ(kb->field()->text(), QStringLiteral("hi"));
  EXPECT_TRUE(fake.keys.isEmpty());
  EXPECT_EQ(page->controller()->connectionState(), State::idle);
}

// Esc on the "My channels" sheet closes the sheet and leaves the page open;
// the next Esc goes back.
TEST_F(RokuPages, EscapeClosesTheChannelSheetAndNotThePageUnderIt) {
  Navigator nav;
  nav.setRoutes({{"/", [] { return new Page; }}});
  nav.resize(420, 860);
  nav.show();
  nav.activateWindow();
  ASSERT_TRUE(test::waitUntil([&] { return nav.isActiveWindow(); }));
  auto home = nav.pushNamed(QStringLiteral("/"), {});
  device = std::make_shared<remotes::roku::Device>();
  DeviceItem item;
  item.tag = QStringLiteral("Den Roku");
  item.kxId = QStringLiteral("-10");
  item.ipaddr = fake.host();
  ASSERT_EQ(run(device->login(item)), ConnResult::success);
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  QPointer<MainPage> roku = new MainPage();
  auto outcome = std::make_shared<test::PushOutcome>();
  auto pushed = test::followPush(nav.pushPage(roku, args), outcome);
  const bool& left = outcome->done;
  ASSERT_EQ(nav.currentPage(), roku.data());
  ASSERT_TRUE(test::waitUntil([&] { return roku->controller()->connectionState() == State::ready; }));

  roku->openChannelPicker();
  QPointer<QWidget> sheet = roku->sheet();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->isVisible());
  // A press as the window system hands it over.
  QTest::keyClick(nav.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(test::waitUntil([&] { return !sheet || !sheet->isVisible(); }));
  ASSERT_TRUE(roku);
  EXPECT_EQ(nav.currentPage(), roku.data());
  EXPECT_FALSE(left);

  QTest::keyClick(nav.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(test::waitUntil([&] { return left; }));
}

TEST_F(RokuPages, ThePickerOfADemoRecordAsksForNoChannelsAndSaysSo) {
  RokuPadSettings::favoriteApps = {RokuApp{"12", "Netflix", {}, {}, {}}};
  DeviceItem item;
  item.tag = QStringLiteral("Demo Roku");
  item.kxId = QStringLiteral("-10");
  item.ipaddr = QString::fromLatin1(net::kDemoAddress);
  // The page's client points at the loopback player, so a channel read
  // would be seen there.
  device = std::make_shared<remotes::roku::Device>();
  device->item = item;
  device->client = std::make_shared<RokuEcpClient>(fake.host());
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  page = std::make_unique<MainPage>();
  page->start(args);
  page->resize(420, 860);
  page->show();
  ASSERT_TRUE(page->scaffold()->model()->isDemo());
  page->openChannelPicker();
  auto* picker = page->sheet()->findChild<RokuChannelPickerSheet*>();
  ASSERT_NE(picker, nullptr);
  ASSERT_NE(picker->bodyText(), nullptr);
  EXPECT_EQ(picker->bodyText()->text(), QStringLiteral("Demo device: nothing is sent to a TV."));
  EXPECT_FALSE(picker->saveButton()->isEnabled());
  QTest::qWait(300);  // time for a stray read to reach the player
  EXPECT_EQ(fake.appsReads, 0);
  EXPECT_TRUE(picker->rows().isEmpty());
  EXPECT_EQ(RokuPadSettings::favoriteApps.size(), 1);
}

// A demo record reads as a demo: its badge says so, its pad and pinned
// channels take taps (each answered by the demo note), and no channel art is
// asked of a player that is not there.
TEST_F(RokuPages, ADemoRecordReadsAsADemoAndItsChannelsAnswerWithTheNote) {
  RokuPadSettings::layout = RokuPadLayout::graphic;
  RokuPadSettings::favoriteApps = {RokuApp{"12", "Netflix", {}, {}, {}}, RokuApp{"837", "YouTube", {}, {}, {}}};
  DeviceItem item;
  item.tag = QStringLiteral("Demo Roku");
  item.kxId = QStringLiteral("-10");
  item.ipaddr = QString::fromLatin1(net::kDemoAddress);
  // The page's client points at the loopback player, so an icon read would
  // be seen there.
  device = std::make_shared<remotes::roku::Device>();
  device->item = item;
  device->client = std::make_shared<RokuEcpClient>(fake.host());
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  page = std::make_unique<MainPage>();
  page->start(args);
  page->resize(420, 860);
  page->show();
  ASSERT_TRUE(page->scaffold()->model()->isDemo());
  auto* chip = page->scaffold()->findChild<QLabel*>(QStringLiteral("connectionChip"));
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->text(), QStringLiteral("Demo"));
  ASSERT_TRUE(test::waitUntil([&] { return page->pad() != nullptr; }));
  RokuServicesStrip* strip = padAs<RokuGraphicPad>()->strip();
  ASSERT_EQ(strip->tiles().size(), 2);
  EXPECT_TRUE(page->pad()->isEnabled());
  QSignalSpy messages(page->scaffold()->context(), &PageContext::messageRequested);
  click(strip->tiles()[0]);
  ASSERT_TRUE(test::waitUntil([&] { return messages.count() == 1; }));
  EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Demo device: nothing is sent to a TV."));
  QTest::qWait(300);  // time for a stray read to reach the player
  EXPECT_EQ(fake.iconReads, 0);
  EXPECT_TRUE(fake.launches.isEmpty());
}

TEST_F(RokuPages, ThePickerSavesTheOrderAndTheStripLaunches) {
  RokuPadSettings::favoriteApps = {RokuApp{"tvinput.hdmi1", "HDMI 1", {}, {}, {}}, RokuApp{"12", "Netflix", {}, {}, {}}};
  openPage();
  RokuServicesStrip* strip = padAs<RokuGraphicPad>()->strip();
  ASSERT_EQ(strip->tiles().size(), 2);
  click(strip->tiles()[1]);
  ASSERT_TRUE(test::waitUntil([&] { return fake.launches == QStringList{"12"}; }));
  click(strip->editButton());
  auto* picker = page->sheet()->findChild<RokuChannelPickerSheet*>();
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->saveButton()->isEnabled());
  ASSERT_TRUE(test::waitUntil([&] { return picker->rows().size() == 3; }));
  EXPECT_TRUE(picker->saveButton()->isEnabled());
  // Player order: Netflix, YouTube, HDMI 1. Tick YouTube.
  picker->rows()[1]->setChecked(true);
  click(picker->saveButton());
  ASSERT_TRUE(test::waitUntil([&] { return RokuPadSettings::favoriteApps.size() == 3; }));
  QStringList ids;
  for (const RokuApp& a : RokuPadSettings::favoriteApps) ids << a.id;
  EXPECT_EQ(ids, (QStringList{"tvinput.hdmi1", "12", "837"}));
  EXPECT_TRUE(AppData::getNow("remote_roku_favorite_apps")->startsWith(QStringLiteral(R"([{"id":"tvinput.hdmi1")")));
  ASSERT_TRUE(test::waitUntil([&] { return !page->sheet() || !page->sheet()->isVisible(); }));
  ASSERT_TRUE(test::waitUntil([&] { return padAs<RokuGraphicPad>() && padAs<RokuGraphicPad>()->strip()->tiles().size() == 3; }));
}

TEST_F(RokuPages, APickerThatCannotLoadKeepsSaveDisabled) {
  RokuPadSettings::favoriteApps = {RokuApp{"12", "Netflix", {}, {}, {}}};
  fake.appsStatus = 503;
  openPage();
  page->openChannelPicker();
  auto* picker = page->sheet()->findChild<RokuChannelPickerSheet*>();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return picker->bodyText() != nullptr; }));
  EXPECT_EQ(picker->bodyText()->text(),
            QStringLiteral("Could not load channels from this Roku. Make sure it is reachable and try again."));
  EXPECT_FALSE(picker->saveButton()->isEnabled());
  click(picker->saveButton());
  EXPECT_EQ(RokuPadSettings::favoriteApps.size(), 1);
}

TEST_F(RokuPages, AFailedSearchShowsTheFriendlyTextAndTheNextKeyStillGoes) {
  openPage();
  QSignalSpy messages(page->scaffold()->context(), &PageContext::messageRequested);
  fake.http.close();  // the player goes away: refused
  click(padAs<RokuGraphicPad>()->key(QStringLiteral("Search")));
  ASSERT_TRUE(test::waitUntil([&] { return messages.count() == 1; }, 6s));
  EXPECT_EQ(messages.last().at(0).toString(),
            QStringLiteral("Cannot reach Roku at this IP. Check Wi\u2011Fi / subnet and that the TV is on."));
  EXPECT_EQ(page->controller()->connectionState(), State::failed);
  ASSERT_TRUE(fake.listen());
  ASSERT_TRUE(test::waitUntil([&] { return padAs<RokuGraphicPad>() && padAs<RokuGraphicPad>()->isEnabled(); }));
  click(padAs<RokuGraphicPad>()->key(QStringLiteral("Find")));
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }));
  EXPECT_EQ(fake.keys.last(), QStringLiteral("FindRemote"));
}

// A channel tile from the top: the 44 px icon, 4 px, then the name on one
// line, cut with an ellipsis when too long, the whole name in the tool tip.
TEST(RokuServicesStripLook, TheNameStandsFourUnderTheIcon) {
  RokuServicesStrip::Config config;
  config.favourites = {RokuApp{"12", "Netflix", {}, {}, {}},
                       RokuApp{"837", "A channel with a name far too long for a tile", {}, {}, {}}};
  RokuServicesStrip strip(config);
  strip.resize(420, 120);
  strip.show();
  ASSERT_EQ(strip.tiles().size(), 2);
  for (QToolButton* tile : strip.tiles()) {
    SCOPED_TRACE(tile->toolTip().toStdString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(tile->size(), QSize(76, 88));
    auto* icon = tile->findChild<QLabel*>(QStringLiteral("rokuChannelTileIcon"));
    auto* name = tile->findChild<QLabel*>(QStringLiteral("rokuChannelTileName"));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(icon->size(), QSize(44, 44));
    EXPECT_EQ(icon->geometry().center().x(), tile->rect().center().x());
    EXPECT_EQ(name->y() - (icon->y() + icon->height()), 4);
    EXPECT_LE(name->y() + name->height(), tile->height());
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
    EXPECT_EQ(tile->accessibleName(), tile->toolTip());
  }
  auto* longName = strip.tiles()[1]->findChild<QLabel*>(QStringLiteral("rokuChannelTileName"));
  EXPECT_TRUE(longName->text().endsWith(QChar(0x2026))) << longName->text().toStdString();
}

}  // namespace
}  // namespace roku_pages_test
}  // namespace brelo
