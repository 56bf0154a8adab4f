// The LG page offscreen over a logged-in device and the loopback TLS TV:
// the coach while the TV prompts, the pad live once accepted, an arrow on
// the pad arriving as its pointer button and mute asking the opposite of
// the TV's answer, the navigation-limited banner, and the embedded frame.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "data/store_fixture.h"
#include "fakes/lg_tv_fake.h"
#include "feature/devices/remotes/lg/device.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/lg/ui/main_page.h"
#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "support/test_support.h"

namespace brelo {
namespace lg_pages_test {

namespace {

using test::run;
using State = RemoteConnectionState;
using remotes::lg::MainPage;

class LgPages : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    ASSERT_TRUE(fake.listen(QHostAddress(QStringLiteral("127.0.46.2"))));
    RemotePadSettings::layout = RemotePadLayout::graphic;
    RemotePadSettings::zoom = RemotePadZoom::fit;
  }
  void TearDown() override {
    page.reset();
    StoreTest::TearDown();
  }
  RouteArgs loggedIn(bool embedded = false) {
    device = std::make_shared<remotes::lg::Device>();
    DeviceItem item;
    item.tag = QStringLiteral("Den TV");
    item.kxId = QStringLiteral("-12");
    item.ipaddr = fake.host();
    run(device->login(item));
    RouteArgs args;
    args.deviceItem = item;
    args.device = device;
    if (embedded) args.extra.insert(QStringLiteral("embedded"), true);
    return args;
  }
  void click(const char* label) {
    RemotePadKey* key = page->scaffold()->pad()->key(QString::fromLatin1(label));
    ASSERT_NE(key, nullptr) << label;
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
  }
  test::LgTvFake fake;
  std::shared_ptr<remotes::lg::Device> device;
  std::unique_ptr<MainPage> page;
};

TEST_F(LgPages, PairsOnThePromptAndSendsPadKeys) {
  fake.answer = test::LgTvFake::Answer::silent;
  page = std::make_unique<MainPage>();
  page->start(loggedIn());
  page->resize(420, 820);
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::awaitingTvApproval; }));
  EXPECT_EQ(page->controller()->client(), device->client.get());
  EXPECT_NE(page->scaffold()->coach(), nullptr);
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("Accept the pairing prompt on the TV"));
  EXPECT_EQ(page->scaffold()->model()->config().approvalTimeout, std::chrono::seconds(90));
  fake.pressAccept();
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }));
  EXPECT_EQ(RemotePairStore::readClientKey(page->controller()->item()), fake.issuedKey);
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->client()->pointerOpen(); }));
  ASSERT_NE(page->scaffold()->pad(), nullptr);
  click("Up");
  ASSERT_TRUE(test::waitUntil([&] { return fake.buttons() == QStringList{"UP"}; }));
  fake.mute = true;
  click("Mute");
  ASSERT_TRUE(test::waitUntil([&] { return fake.requestUris().contains(QStringLiteral("ssap://audio/setMute")); }));
  EXPECT_EQ(fake.mute, false);
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), QStringLiteral("Den TV"));
  EXPECT_EQ(page->title(), QStringLiteral("Den TV"));
}

TEST_F(LgPages, ALostPointerSocketShowsTheNavigationLimitedBanner) {
  page = std::make_unique<MainPage>(loggedIn());
  page->resize(420, 820);
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->client() && page->controller()->client()->pointerOpen(); }));
  fake.socketPath = QString();
  fake.pointer.closeAll();
  const QString limited = QStringLiteral("Connected (navigation limited \u2014 pointer socket unavailable)");
  ASSERT_TRUE(test::waitUntil([&] { return page->scaffold()->banner() && page->scaffold()->banner()->view().text == limited; }));
  EXPECT_EQ(page->controller()->connectionState(), State::ready);
  click("Vol +");
  ASSERT_TRUE(test::waitUntil([&] { return fake.requestUris().contains(QStringLiteral("ssap://audio/volumeUp")); }));
}

TEST_F(LgPages, EmbeddedHidesTheTitle) {
  page = std::make_unique<MainPage>(loggedIn(true));
  page->show();
  EXPECT_EQ(page->scaffold()->titleLabel(), nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }));
}

TEST_F(LgPages, WithoutARecordThePageUsesAPlaceholder) {
  page = std::make_unique<MainPage>(RouteArgs{});
  EXPECT_EQ(page->controller()->item().id, -1);
  EXPECT_EQ(page->controller()->item().kxId, QStringLiteral("-12"));
  EXPECT_EQ(page->title(), QStringLiteral("LG webOS Remote"));
}

}  // namespace
}  // namespace lg_pages_test
}  // namespace brelo
