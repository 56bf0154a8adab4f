// The TCL page offscreen against loopback peers on 127.0.126.x: the
// placeholder record without arguments, the login's LAN client reused, extra
// keys and the inputs sheet on LAN, the keyboard sheet through ADB, the
// pairing-code dialog pairing with the Android TV, and the embedded frame.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "data/store_fixture.h"
#include "fakes/adb_daemon_fake.h"
#include "fakes/android_tv_fake.h"
#include "fakes/tcl_lan_fake.h"
#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"
#include "feature/devices/remotes/tcl/device.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "feature/devices/remotes/tcl/ui/main_page.h"
#include "feature/devices/remotes/tcl/ui/widgets/tcl_keyboard_sheet.h"
#include "feature/devices/remotes/tcl/ui/widgets/tcl_pin_dialog.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "feature/devices/remotes/ui/remote_pairing_coach.h"
#include "support/test_support.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {
namespace tcl_pages_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using State = RemoteConnectionState;
using remotes::tcl::MainPage;

const QHostAddress kTv(QStringLiteral("127.0.126.2"));

class TclPages : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    RemotePadSettings::layout = RemotePadLayout::graphic;
    RemotePadSettings::zoom = RemotePadZoom::fit;
    tuning.adbHandshake = 1500ms;
    tuning.atvReply = 2s;
    tuning.atvReady = 2s;
    tuning.pinWait = 5s;
    MainPage::setTuningForTests(&tuning);
  }
  void TearDown() override {
    page.reset();
    MainPage::setTuningForTests(nullptr);
    StoreTest::TearDown();
  }
  RouteArgs loggedIn(const char* kxId, bool embedded = false) {
    device = std::make_shared<remotes::tcl::Device>();
    DeviceItem item;
    item.tag = QStringLiteral("Den TCL");
    item.kxId = QLatin1String(kxId);
    item.ipaddr = kTv.toString();
    run(device->login(item));
    RouteArgs args;
    args.deviceItem = device->item;
    args.device = device;
    if (embedded) args.extra.insert(QStringLiteral("embedded"), true);
    return args;
  }
  void openPage(const RouteArgs& args) {
    page = std::make_unique<MainPage>(args);
    page->context()->setMounted(true);
    page->resize(420, 860);
    page->show();
  }
  RemotePadAction extra(const QString& id) {
    for (const RemotePadAction& a : page->scaffold()->model()->config().extras)
      if (a.id == id) return a;
    return {};
  }
  void runExtra(const QString& id) {
    RemotePadAction action = extra(id);
    startDetached(page->scaffold()->model()->onExtra(action), id);
  }

  TclControllerTuning tuning;
  test::TclLanFake lan;
  test::AdbDaemonFake adb;
  test::AndroidTvFake atv;
  std::shared_ptr<remotes::tcl::Device> device;
  std::unique_ptr<MainPage> page;
};

TEST_F(TclPages, WithoutArgumentsUsesThePlaceholderRecord) {
  page = std::make_unique<MainPage>(RouteArgs{});
  const DeviceItem& item = page->controller()->item();
  EXPECT_EQ(item.tag, QStringLiteral("TCL Google TV Remote"));
  EXPECT_EQ(item.kxId, QStringLiteral("-14"));
  EXPECT_EQ(item.ipaddr, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(item.id, -1);
  QStringList ids;
  for (const RemotePadAction& a : page->scaffold()->model()->config().extras) ids << a.id;
  EXPECT_EQ(ids, (QStringList{"menu", "ch_up", "ch_down", "digit_0", "digit_1", "digit_2", "digit_3", "digit_4",
                              "digit_5", "digit_6", "digit_7", "digit_8", "digit_9", "keyboard", "apps", "inputs"}));
  EXPECT_EQ(extra(QStringLiteral("ch_down")).label, QStringLiteral("Channel \u2212"));
}

TEST_F(TclPages, LanPageReusesTheLoginClientAndSendsExtrasAndInputs) {
  ASSERT_TRUE(lan.listen(kTv));
  openPage(loggedIn("-14"));
  EXPECT_EQ(page->controller()->lan(), device->lanClient.get());
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }, 10s));
  EXPECT_EQ(page->controller()->transport(), TclTransport::lan);
  EXPECT_TRUE(lan.commands.first().contains(device->lanClient->phoneId()));
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), QStringLiteral("Den TCL"));

  runExtra(QStringLiteral("digit_5"));
  ASSERT_TRUE(test::waitUntil([&] { return lan.commands.last() == QStringLiteral("149>>5"); }));

  runExtra(QStringLiteral("inputs"));
  ASSERT_TRUE(test::waitUntil([&] { return page->sheet() != nullptr; }));
  auto* hdmi1 = page->sheet()->findChild<QPushButton*>(QStringLiteral("HDMI 1"));
  ASSERT_NE(hdmi1, nullptr);
  // The HDMI input glyph, in the page's accent.
  EXPECT_EQ(hdmi1->icon().pixmap(22, 22).toImage(),
            glyphIcon(kIconSettingsInputHdmi, QColor::fromRgba(0xFFE65300), 22).pixmap(22, 22).toImage());
  hdmi1->click();
  ASSERT_TRUE(test::waitUntil([&] { return lan.commands.last() == QStringLiteral("149>>31"); }));
  ASSERT_TRUE(test::waitUntil([&] { return !page->sheet() || !page->sheet()->isVisible(); }));  // closed first
}

TEST_F(TclPages, KeyboardSheetTypesThroughAdbOnLan) {
  ASSERT_TRUE(lan.listen(kTv));
  ASSERT_TRUE(adb.listen(kTv));
  RouteArgs args = loggedIn("-14");
  RemotePairStore::writeTransport(device->item, QStringLiteral("lan"));
  args.deviceItem = device->item;
  openPage(args);
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }, 10s));
  runExtra(QStringLiteral("keyboard"));
  ASSERT_TRUE(test::waitUntil([&] { return page->sheet() != nullptr; }));
  auto* keyboard = page->sheet()->findChild<TclKeyboardSheet*>();
  ASSERT_NE(keyboard, nullptr);
  run(keyboard->send());  // empty: nothing happens
  EXPECT_TRUE(adb.commands.isEmpty());
  keyboard->field()->setText(QStringLiteral(" a b "));
  keyboard->sendButton()->click();
  EXPECT_TRUE(keyboard->busy());
  EXPECT_FALSE(keyboard->enterButton()->isEnabled());
  ASSERT_TRUE(test::waitUntil([&] { return !keyboard->busy(); }, 10s));
  EXPECT_TRUE(adb.commands.contains(QStringLiteral("input text \"%sa%sb%s\"")));
  EXPECT_TRUE(keyboard->field()->text().isEmpty());
  keyboard->enterButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return lan.commands.last() == QStringLiteral("149>>15"); }));
}

TEST_F(TclPages, PairingCodeDialogPairsWithTheGoogleTv) {
  ASSERT_TRUE(atv.listen(kTv));
  openPage(loggedIn("-16"));
  ASSERT_TRUE(test::waitUntil([&] { return page->pinDialog() != nullptr; }, 10s));
  // The card that asks for approval names the Google TV, not a TCL.
  ASSERT_TRUE(test::waitUntil([&] { return page->scaffold()->coach() != nullptr; }));
  EXPECT_TRUE(page->scaffold()->coach()->body().startsWith(QStringLiteral("A prompt should appear on the Google TV screen.")))
      << page->scaffold()->coach()->body().toStdString();
  EXPECT_EQ(page->pinDialog()->windowTitle(), QStringLiteral("Google TV pairing code"));
  EXPECT_EQ(page->pinDialog()->field()->placeholderText(), QStringLiteral("6 characters from the TV"));
  EXPECT_EQ(page->pinDialog()->field()->maxLength(), 6);
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("Enter the pairing code shown on the TV"));
  QTest::keyClicks(page->pinDialog()->field(), atv.shownCode.toLower());
  page->pinDialog()->pairButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }, 10s));
  EXPECT_EQ(page->controller()->transport(), TclTransport::atv);
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("Connected via Google TV Remote"));
  ASSERT_TRUE(test::waitUntil([&] { return page->pinDialog() == nullptr; }));
}

TEST_F(TclPages, EachModelIsNamedByItsOwnBrand) {
  const struct {
    const char* kxId;
    const char* brand;
  } cases[] = {{"-14", "TCL TV"}, {"-16", "Google TV"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kxId);
    openPage(loggedIn(c.kxId));
    EXPECT_EQ(page->controller()->brand(), QLatin1String(c.brand));
    EXPECT_EQ(page->scaffold()->model()->tvLabel(), QLatin1String(c.brand));
    page.reset();
  }
}

TEST_F(TclPages, EmbeddedHidesTheTitle) {
  openPage(loggedIn("-14", true));
  EXPECT_EQ(page->scaffold()->titleLabel(), nullptr);
}

// The pairing code dialog's one button is "Pair"; Escape and the window's
// close leave it without handing a code on.
TEST(TclPinDialogLook, PairIsTheOneButtonAndEscapeOrCloseLeave) {
  QStringList buttons;
  {
    TclPinDialog dialog([](const QString&) {});
    dialog.show();
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->isVisibleTo(&dialog)) buttons << b->text();
  }
  EXPECT_EQ(buttons, QStringList{QStringLiteral("Pair")});
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "close");
    QStringList codes;
    TclPinDialog dialog([&codes](const QString& code) { codes << code; });
    dialog.show();
    QTest::keyClicks(dialog.field(), QStringLiteral("AB12"));
    if (byEscape) QTest::keyClick(dialog.field(), Qt::Key_Escape);
    else dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(codes.isEmpty());
  }
}

}  // namespace
}  // namespace tcl_pages_test
}  // namespace brelo
