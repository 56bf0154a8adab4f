// Samples of the home page: a few devices of several kinds, the empty home,
// the edit mode, the single-device placeholder and the fallback banner.
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "common/link_notes.h"
#include "common/page_lifecycle.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/home_list/home_constants.h"
#include "feature/home_list/ui/device_list_widget.h"
#include "feature/home_list/ui/my_home_page.h"
#include <QMenu>
#include <QToolButton>

#include "gallery/gallery.h"
#include "support/test_support.h"
#include "widgets/shell/message_bar.h"

namespace brelo::test::gallery {
namespace gallery_home {

namespace {

struct HomeSeed {
  const char* kxId;
  const char* tag;
  const char* address;
};

void seedHome(std::initializer_list<HomeSeed> seeds) {
  DeviceData::resetForTests();
  DeviceData::storageFallbackMode().setValue(false);
  run(DeviceData::initDatabase());
  ProductData::loadNow();
  // The samples share one documents folder: start each from an empty store.
  run(DeviceData::getAllDevice());
  const QList<DeviceItem> left = DeviceData::allDevices();
  for (const DeviceItem& d : left) run(DeviceData::deleteDevice(d.id));
  for (const HomeSeed& s : seeds) {
    DeviceItem d;
    for (const ProductItem& p : ProductData::allProducts()) {
      if (p.kxId != QLatin1String(s.kxId)) continue;
      d.modelid = p.id;
      d.kxId = p.kxId;
      d.kxIdAlt = p.kxIdAlt;
      d.displayName = p.displayName;
    }
    d.tag = QString::fromUtf8(s.tag);
    d.ipaddr = QString::fromUtf8(s.address);
    run(DeviceData::insertDevice(d));
  }
}

const std::initializer_list<HomeSeed> kSomeDevices = {
    {"519", "Conference room switch", "192.168.1.40"}, {"-10", "Lounge TV", "192.168.1.20"},
    {"-2", "Main hall panel", "192.168.1.5"},          {"-3", "Vendor portal", ""},
    {"709", "Encoder rack, stage left, second shelf from the top", "192.168.1.61"},
    {"371", "Ceiling speakers", "192.168.1.70"}};

MyHomePage* startedHome() {
  auto* page = new MyHomePage;
  page->start(RouteArgs{});
  return page;
}

bool homeLoaded(QWidget* w) { return static_cast<MyHomePage*>(w)->controller()->initialLoadDone; }

// What each tile showed when last opened: the switch answered, the TV did
// not, the others were never opened here.
void seedLinkSeen() {
  QStringList entries;
  for (const DeviceItem& d : DeviceData::allDevices()) {
    const char* look = d.kxId == QLatin1String("519")   ? home_text::kLinkSeenReachable
                       : d.kxId == QLatin1String("-10") ? home_text::kLinkSeenFailed
                                                        : nullptr;
    if (look) entries << QStringLiteral("\"%1\":\"%2\"").arg(onlineStatusKey(d), QString::fromLatin1(look));
  }
  AppData::setNow(QString::fromUtf8(home_text::kPrefLinkSeen), QLatin1Char('{') + entries.join(QLatin1Char(',')) + QLatin1Char('}'));
}

Registrar homeDevices({"home_devices", QSize(480, 720), [] {
  seedHome(kSomeDevices);
  seedLinkSeen();
  return startedHome();
}, homeLoaded});

Registrar homeEmpty({"home_empty", QSize(480, 720), [] {
  seedHome({});
  return startedHome();
}, homeLoaded});

Registrar homeEditMode({"home_edit_mode", QSize(480, 720), [] {
  seedHome(kSomeDevices);
  MyHomePage* page = startedHome();
  page->deviceList()->toggleEditMode();
  return page;
}, homeLoaded});

// The menu as it drops from its button (a popup window is not part of the
// page's picture, so the same entries are drawn inside the page).
Registrar homeMenu({"home_menu_open", QSize(480, 720), [] {
  seedHome(kSomeDevices);
  MyHomePage* page = startedHome();
  QMenu* source = page->menuButton()->menu();
  auto* shown = new QMenu(page);
  shown->setWindowFlags(Qt::Widget);
  shown->addActions(source->actions());
  shown->adjustSize();
  shown->move(480 - shown->width() - 8, 48);
  shown->raise();
  return page;
}, homeLoaded});

// The first load still running: no devices and no products yet.
Registrar homeFirstLoad({"home_first_load", QSize(480, 720), [] {
  seedHome({{"519", "Conference room switch", "192.168.1.40"}});
  auto* page = new MyHomePage;
  Q_EMIT page->controller()->mainChanged();
  return page;
}, {}});

Registrar homePlaceholder({"home_single_device_placeholder", QSize(480, 720), [] {
  seedHome({{"519", "Conference room switch", "192.168.1.40"}});
  auto* page = new MyHomePage;
  // As during the first load in single-device mode.
  page->controller()->obscureHomeForSingleDeviceEntry = true;
  Q_EMIT page->controller()->mainChanged();
  return page;
}, {}});

Registrar homeFallback({"home_fallback_banner", QSize(480, 720), [] {
  seedHome({{"519", "Conference room switch", "192.168.1.40"}, {"-11", "Boardroom TV", "192.168.1.21"}});
  DeviceData::storageFallbackMode().setValue(true);
  return startedHome();
}, homeLoaded});

// Opening a device: the wait with its Cancel, on its second attempt, over the
// loaded list (the overlay blurs what is on screen, so it comes after the load).
MyHomePage* homeWithBar() {
  seedHome(kSomeDevices);
  MyHomePage* page = startedHome();
  new GlobalMessageBar(page);
  return page;
}

Registrar homeConnecting({"home_connecting_retry", QSize(480, 720), homeWithBar, [](QWidget* w) {
  if (!homeLoaded(w)) return false;
  auto* bar = w->findChild<GlobalMessageBar*>();
  if (!bar->showing()) {
    AppShell::GlobalBar b;
    b.loadingOverlay = true;
    b.text = QString::fromUtf8(home_text::kConnectingAgain);
    b.detail = net::linkTryingText(QStringLiteral("192.168.1.61"),
                                   net::LinkProbe{net::LinkProtocol::telnet, 23, std::chrono::milliseconds(10000)},
                                   std::chrono::milliseconds(10000));
    b.actionText = QString::fromUtf8(home_text::kConnectingCancel);
    b.durationMs = 10000;
    bar->showBar(b);
  }
  return bar->overlayShown();
}});

// The same wait once the device has accepted the connection: the line under
// the message says what the login may still take.
Registrar homeConnectingAccepted({"home_connecting_accepted", QSize(480, 720), homeWithBar, [](QWidget* w) {
  if (!homeLoaded(w)) return false;
  auto* bar = w->findChild<GlobalMessageBar*>();
  if (!bar->showing()) {
    const net::LinkProbe probe{net::LinkProtocol::http, 80, std::chrono::seconds(50), std::chrono::seconds(10)};
    AppShell::GlobalBar b;
    b.loadingOverlay = true;
    b.text = QString::fromUtf8(home_text::kConnecting);
    b.detail = net::linkTryingText(QStringLiteral("192.168.1.61"), probe, net::silentWaitOf(probe));
    b.actionText = QString::fromUtf8(home_text::kConnectingCancel);
    b.durationMs = 10000;
    bar->showBar(b);
    bar->setDetail(net::linkAcceptedText(QStringLiteral("192.168.1.61"), probe, std::chrono::milliseconds(48200)));
  }
  return bar->overlayShown();
}});

// The end of an open that reached nothing, kept until dismissed.
Registrar homeUnreachable({"home_unreachable_device", QSize(480, 720), homeWithBar, [](QWidget* w) {
  if (!homeLoaded(w)) return false;
  auto* bar = w->findChild<GlobalMessageBar*>();
  if (!bar->showing()) {
    DeviceItem d;
    d.ipaddr = QStringLiteral("192.168.1.40");
    AppShell::GlobalBar b;
    b.title = QString::fromUtf8(kMsgNetworkError);
    b.text = HomePageController::unreachableMessage(d);
    b.actionText = QString::fromUtf8(home_text::kUnreachableDismiss);
    b.untilDismissed = true;
    bar->showBar(b);
  }
  return bar->geometry().bottom() == w->rect().bottom();
}});

// A device that took the connection and then said nothing.
Registrar homeSilent({"home_silent_device", QSize(480, 720), homeWithBar, [](QWidget* w) {
  if (!homeLoaded(w)) return false;
  auto* bar = w->findChild<GlobalMessageBar*>();
  if (!bar->showing()) {
    AppShell::GlobalBar b;
    b.title = QString::fromUtf8(kMsgNetworkError);
    b.text = net::linkAdviceText(net::LinkFailure::silent, QStringLiteral("192.168.1.70"),
                                 net::LinkProbe{net::LinkProtocol::tcp, 3433, std::chrono::milliseconds(8000)});
    b.actionText = QString::fromUtf8(home_text::kUnreachableDismiss);
    b.untilDismissed = true;
    bar->showBar(b);
  }
  return bar->geometry().bottom() == w->rect().bottom();
}});

}  // namespace
}  // namespace gallery_home
}  // namespace brelo::test::gallery
