// The Apple TV page offscreen over a logged-in device and the loopback
// accessory: the PIN dialog takes four ASCII digits only and pairs, the pad
// is inert until ready and then sends down and up presses, Cancel stops the
// pairing, a PIN wait that ends elsewhere closes the dialog, the volume
// rocker repeats while held, and the menu offers the page's one layout.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleHints>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "data/store_fixture.h"
#include "fakes/apple_tv_accessory_fake.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/appletv/device.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_graphic_pad.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_pin_dialog.h"
#include "feature/devices/remotes/appletv/ui/main_page.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "support/test_support.h"

namespace brelo {
namespace apple_tv_pages_test {

namespace apple_tv_pages_test {

using namespace std::chrono_literals;
using test::run;
using test::waitUntil;
using State = RemoteConnectionState;
using Press = test::AppleTvAccessoryFake::HidPress;
using remotes::appletv::MainPage;

class AppleTvPages : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.116.1"))));
  }
  void TearDown() override {
    page.reset();
    StoreTest::TearDown();
  }
  void openPage(std::chrono::milliseconds pinTimeout = 120s) {
    device = std::make_shared<remotes::appletv::Device>();
    DeviceItem item;
    item.tag = QStringLiteral("Den Apple TV");
    item.kxId = QStringLiteral("-17");
    item.ipaddr = tv.host();
    run(device->login(item));
    RouteArgs args;
    args.deviceItem = item;
    args.device = device;
    page = std::make_unique<MainPage>(args);
    page->controller()->pinTimeout = pinTimeout;
    page->resize(420, 860);
    page->show();
  }
  void type(const QString& text) {
    QLineEdit* field = page->pinDialog()->field();
    field->clear();
    QTest::keyClicks(field, text);
  }
  void click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  }
  test::AppleTvAccessoryFake tv;
  std::shared_ptr<remotes::appletv::Device> device;
  std::unique_ptr<MainPage> page;
};

TEST_F(AppleTvPages, TheDialogTakesFourDigitsPairsAndThePadSendsDownAndUp) {
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->pinDialog() != nullptr; }));
  EXPECT_EQ(page->controller()->connectionState(), State::awaitingTvApproval);
  EXPECT_NE(page->scaffold()->coach(), nullptr);
  AppleTvPinDialog* dialog = page->pinDialog();
  EXPECT_EQ(dialog->field()->placeholderText(), QStringLiteral("4-digit PIN from the TV"));
  for (const char* wrong : {"123", "123 ", "+123", "-123", "12a4"}) {
    type(QString::fromLatin1(wrong));
    click(dialog->pairButton());
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << wrong;
  }
  type(QStringLiteral("123456"));
  EXPECT_EQ(dialog->field()->text(), QStringLiteral("1234"));
  click(dialog->pairButton());
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == State::ready; }));
  EXPECT_EQ(page->pinDialog(), nullptr);
  EXPECT_TRUE(RemotePairStore::readAppleTvCredentials(page->controller()->item()));
  ASSERT_TRUE(waitUntil([&] { return page->pad() && page->pad()->padEnabled(); }));
  ASSERT_TRUE(waitUntil([&] { return page->pad()->opacity() == 1.0; }));
  // The body shows no key for mute, rev, fwd, info or replay.
  EXPECT_EQ(page->pad()->labels().size(), 12);
  click(page->pad()->key(QStringLiteral("Select")));
  ASSERT_TRUE(waitUntil([&] { return tv.hidLog.size() == 2; }));
  click(page->pad()->key(QStringLiteral("Home")));
  ASSERT_TRUE(waitUntil([&] { return tv.hidLog.size() == 4; }));
  EXPECT_EQ(tv.hidLog, (QList<Press>{{6, 1}, {6, 2}, {7, 1}, {7, 2}}));
}

TEST_F(AppleTvPages, ThePadIsInertUntilReady) {
  tv.silentFor.insert(QStringLiteral("_systemInfo"));
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->pinDialog() != nullptr; }));
  type(QStringLiteral("1234"));
  click(page->pinDialog()->pairButton());
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == State::connecting && page->pad(); }));
  EXPECT_FALSE(page->pad()->padEnabled());
  EXPECT_DOUBLE_EQ(page->pad()->opacity(), AppleTvGraphicPad::kDisabledOpacity);
  QAbstractButton* up = page->pad()->key(QStringLiteral("Up"));
  ASSERT_NE(up, nullptr);
  EXPECT_FALSE(up->isEnabled());
  click(up);
  QTest::qWait(50);
  EXPECT_TRUE(tv.hidLog.isEmpty());
}

TEST_F(AppleTvPages, CancelStopsThePairingAndAnEndedWaitClosesTheDialog) {
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->pinDialog() != nullptr; }));
  click(page->pinDialog()->cancelButton());
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == State::failed; }));
  EXPECT_EQ(page->pinDialog(), nullptr);
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("Pairing cancelled."));
  page.reset();
  openPage(150ms);
  ASSERT_TRUE(waitUntil([&] { return page->pinDialog() != nullptr; }));
  ASSERT_TRUE(waitUntil([&] { return page->pinDialog() == nullptr; }));
  EXPECT_EQ(page->controller()->connectionState(), State::failed);
  EXPECT_FALSE(page->controller()->pinRequested());
}

TEST_F(AppleTvPages, HoldingVolumeUpRepeatsEveryPeriodAndReleaseStops) {
  openPage();
  ASSERT_TRUE(waitUntil([&] { return page->pinDialog() != nullptr; }));
  type(QStringLiteral("1234"));
  click(page->pinDialog()->pairButton());
  ASSERT_TRUE(waitUntil([&] { return page->pad() && page->pad()->padEnabled(); }));
  auto* plus = qobject_cast<AppleTvRockerHalf*>(page->pad()->key(QStringLiteral("Vol +")));
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(AppleTvRockerHalf::kRepeatPeriod, std::chrono::milliseconds(140));
  // Each repeat's time from before the press: the hold, then one period per repeat, never sooner.
  QElapsedTimer clock;
  QList<qint64> repeatsAt;
  QObject::connect(plus, &AppleTvRockerHalf::repeated, plus, [&] { repeatsAt << clock.elapsed(); });
  const qint64 hold = QGuiApplication::styleHints()->mousePressAndHoldInterval();
  clock.start();
  QTest::mousePress(plus, Qt::LeftButton, {}, plus->rect().center());
  ASSERT_TRUE(waitUntil([&] { return plus->repeating(); }));
  // Nothing at the moment the hold is recognised.
  EXPECT_TRUE(tv.hidLog.isEmpty());
  ASSERT_TRUE(waitUntil([&] { return repeatsAt.size() >= 3 && tv.hidLog.count({8, 1}) >= 3; }));
  for (int k = 0; k < 3; ++k) EXPECT_GE(repeatsAt[k], hold + (k + 1) * 140) << k;
  QTest::mouseRelease(plus, Qt::LeftButton, {}, plus->rect().center());
  EXPECT_FALSE(plus->repeating());
  // No repeat after the release, and every repeat sent one press.
  QSignalSpy after(plus, &AppleTvRockerHalf::repeated);
  EXPECT_FALSE(after.wait(3 * 140));
  ASSERT_TRUE(waitUntil([&] { return tv.hidLog.count({8, 1}) == repeatsAt.size(); }));
  // A tap sends once.
  click(page->pad()->key(QStringLiteral("Vol \u2212")));
  ASSERT_TRUE(waitUntil([&] { return tv.hidLog.count({9, 2}) == 1; }));
}

TEST_F(AppleTvPages, TheMenuOffersTheOneLayoutAndReturnsNothingElse) {
  openPage();
  const QStringList menu = page->scaffold()->menuTexts();
  EXPECT_TRUE(menu.contains(QStringLiteral("Apple TV remote"))) << menu.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(menu.contains(QStringLiteral("Graphic remote")));
  EXPECT_FALSE(menu.contains(QStringLiteral("Grid")));
  // Choosing the one layout changes nothing.
  page->scaffold()->chooseMenu(QStringLiteral("layout-appletv"));
  EXPECT_EQ(page->scaffold()->menuTexts(), menu);
  EXPECT_EQ(page->scaffold()->model()->config().approvalTimeout, std::chrono::seconds(120));
  EXPECT_EQ(page->title(), QStringLiteral("Den Apple TV"));
}

}  // namespace apple_tv_pages_test
using namespace apple_tv_pages_test;
}  // namespace apple_tv_pages_test
}  // namespace brelo
