// The Samsung page offscreen over a logged-in device and the loopback TLS
// TV: the coach while the TV prompts, the pad live once allowed, a key
// pressed on the pad arriving as its click, and the embedded frame.
#include <QTest>

#include <gtest/gtest.h>

#include "data/store_fixture.h"
#include "fakes/samsung_tv_fake.h"
#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/samsung/device.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/samsung/ui/main_page.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "support/test_support.h"

namespace brelo {
namespace samsung_pages_test {

namespace {

using test::run;
using State = RemoteConnectionState;
using remotes::samsung::MainPage;

class SamsungPages : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    ASSERT_TRUE(fake.listen());
    RemotePadSettings::layout = RemotePadLayout::graphic;
    RemotePadSettings::zoom = RemotePadZoom::fit;
  }
  void TearDown() override {
    page.reset();
    StoreTest::TearDown();
  }
  RouteArgs loggedIn(bool embedded = false) {
    device = std::make_shared<remotes::samsung::Device>();
    DeviceItem item;
    item.tag = QStringLiteral("Lounge TV");
    item.kxId = QStringLiteral("-11");
    item.ipaddr = fake.host();
    run(device->login(item));
    RouteArgs args;
    args.deviceItem = item;
    args.device = device;
    if (embedded) args.extra.insert(QStringLiteral("embedded"), true);
    return args;
  }
  test::SamsungTvFake fake;
  std::shared_ptr<remotes::samsung::Device> device;
  std::unique_ptr<MainPage> page;
};

TEST_F(SamsungPages, PairsOnThePromptAndSendsPadKeys) {
  fake.answer = test::SamsungTvFake::Answer::silent;
  page = std::make_unique<MainPage>();
  page->start(loggedIn());
  page->resize(420, 820);
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::awaitingTvApproval; }));
  EXPECT_EQ(page->controller()->client(), device->client.get());
  EXPECT_NE(page->scaffold()->coach(), nullptr);
  EXPECT_EQ(page->controller()->statusText(), QStringLiteral("Allow this app on the TV"));
  fake.pressAllow();
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }));
  EXPECT_EQ(RemotePairStore::readPairToken(page->controller()->item()), QStringLiteral("8675309"));
  ASSERT_NE(page->scaffold()->pad(), nullptr);
  RemotePadKey* home = page->scaffold()->pad()->key(QStringLiteral("Home"));
  ASSERT_NE(home, nullptr);
  QTest::mouseClick(home, Qt::LeftButton, {}, home->rect().center());
  ASSERT_TRUE(test::waitUntil([&] { return fake.keyCodes() == QStringList{"KEY_HOME"}; }));
  EXPECT_EQ(page->scaffold()->titleLabel()->fullText(), QStringLiteral("Lounge TV"));
}

TEST_F(SamsungPages, EmbeddedHidesTheTitle) {
  page = std::make_unique<MainPage>(loggedIn(true));
  page->show();
  EXPECT_EQ(page->scaffold()->titleLabel(), nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return page->controller()->connectionState() == State::ready; }));
}

}  // namespace
}  // namespace samsung_pages_test
}  // namespace brelo
