#pragma once
// A KX-305 main page on a navigator, opened as the route opens it (logged-in
// driver and record), over a loopback controller.
#include <memory>

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include "../kx305_fixture.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/refresh_system.h"
#include "feature/devices/kx305/ui/main_page.h"
#include "feature/devices/kx305/ui/previews.h"
#include "feature/devices/kx305/ui/routing_page.h"
#include "services/stream/fake_media_backend.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"

namespace kx305_pages_test {

using brelo::test::KxyControllerFake;
using brelo::test::run;
using brelo::test::waitUntil;

// Two encoders, four decoders: 001 and 002 plain, 003 and 004 the two
// screens of the wall "Lobby" (handle 01, preset 03).
inline constexpr const char* kPagesStatus =
    "In   Type   IP              Status  EDID\r\n"
    "1    HDMI   192.168.1.11    On\r\n"
    "2    HDMI   192.168.1.12    On\r\n"
    "===================================\r\n"
    "Out  FromIn IP              State   Res    Mode\r\n"
    "1    2      192.168.1.31    On      1080p  Video\r\n"
    "2    000    192.168.1.32    On      1080p  Video\r\n"
    "3    1      192.168.1.33    On      1080p  Video\r\n"
    "4    1      192.168.1.34    On      1080p  Video\r\n"
    "LAN  settings\r\n"
    "WALL 01 TYPE 2x1 NAME Lobby SOURCE 001\r\n";

inline constexpr const char* kPagesWallStatus =
    "VW   Col  Row  Preset  Name\r\n"
    "====================\r\n"
    "01   2    1    03      Lobby\r\n"
    "OutID\r\n"
    "003\r\n004\r\n"
    "CFG  Name\r\n"
    "01   Default\r\n"
    "Group  FromIn  Screen\r\n"
    "G1     001     H1V1\r\n";

struct PageBench {
  // `period` of the page's poll: long by default, so only the page's own
  // actions reach the controller.
  explicit PageBench(const QString& address, QSize size = QSize(1200, 800),
                     std::chrono::milliseconds period = std::chrono::hours(1)) {
    brelo::kx305::KX305RefreshSystem::instance().reset();
    brelo::kx305::KX305RefreshSystem::instance().setSettleDuration(std::chrono::milliseconds(50));
    // Previews play from a scripted backend: the units' addresses are never dialled.
    brelo::kx305::previewPlayerDeps().backendFactory = brelo::stream_test::fakeFactory(media);
    fake = std::make_unique<KxyControllerFake>(QStringList{address});
    fake->setReply("KXY GET STATUS", kPagesStatus);
    fake->setReply("KXY GET WALL STATUS", kPagesWallStatus);
    fake->setReply("KXY SEARCH", "Scan Device Result\r\n");
    EXPECT_TRUE(fake->listenAll());
    brelo::DeviceItem item;
    item.ipaddr = address;
    item.tag = QStringLiteral("Rack");
    item.kxId = QStringLiteral("305");
    device = std::make_shared<brelo::kx305::Device>();
    EXPECT_EQ(run(device->login(item)), brelo::ConnResult::success);
    device->recordSaver = [this](brelo::DeviceItem r) -> QCoro::Task<bool> {
      ++saves;
      saved = r;
      co_return true;
    };
    nav = std::make_unique<brelo::Navigator>();
    nav->resize(size);
    nav->show();
    brelo::startDetached(nav->pushPage(new brelo::Page), QStringLiteral("root"));
    page = new brelo::kx305::MainPage();
    page->controller()->refreshPeriod = period;
    QObject::connect(page->controller(), &brelo::kx305::MainPageController::firstReadDone,
                     [this](bool ok) { firstRead = ok; });
    brelo::RouteArgs args;
    args.device = device;
    args.deviceItem = device->item;
    brelo::startDetached(nav->pushPage(page, args), QStringLiteral("kx305 page"));
    EXPECT_TRUE(waitUntil([&] { return firstRead.has_value() && routing() && routing()->cards().size() > 0; }));
  }
  ~PageBench() {
    // Flows the page started may still end after the bench is gone.
    device->recordSaver = nullptr;
    nav.reset();
    brelo::kx305::previewPlayerDeps() = brelo::StreamPlayerDeps{};
    brelo::kx305::KX305RefreshSystem::instance().reset();
  }

  brelo::kx305::RoutingPage* routing() const { return page ? page->routingPage() : nullptr; }
  // Commands after the first read, once the session is idle with `count` of them.
  QStringList sent(int count) {
    waitUntil([&] { return fake->commands().size() >= first() + count && device->session() && device->session()->isIdle(); });
    return fake->commands().mid(first());
  }
  int first() const { return 2; }
  template <typename T>
  T* findShown() {
    T* found = nullptr;
    waitUntil([&] {
      found = nullptr;
      for (T* t : nav->findChildren<T*>())
        if (t->isVisible()) found = t;
      return found != nullptr;
    });
    return found;
  }
  // The card whose title is `title`.
  int cardIndex(const QString& title);

  brelo::test::FakeAppShell shell;
  std::shared_ptr<brelo::stream_test::FakeMediaLog> media = std::make_shared<brelo::stream_test::FakeMediaLog>();
  std::unique_ptr<KxyControllerFake> fake;
  std::shared_ptr<brelo::kx305::Device> device;
  std::unique_ptr<brelo::Navigator> nav;
  QPointer<brelo::kx305::MainPage> page;
  std::optional<bool> firstRead;
  int saves = 0;
  brelo::DeviceItem saved;
};

}  // namespace kx305_pages_test
