// Samples of the brand TV remote pages: the Roku page with its graphic and
// grid pads, the keyboard sheet and the channel picker, each over a
// loopback ECP player, the Samsung page prompting, paired and denied, and
// the LG page prompting, paired, refused and with navigation limited, over
// loopback TLS TVs; each fake lives as long as its sample.
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "common/address_markers.h"
#include "fakes/lg_tv_fake.h"
#include "fakes/roku_ecp_fake.h"
#include "fakes/samsung_tv_fake.h"
#include "feature/devices/remotes/lg/constants.h"
#include "feature/devices/remotes/lg/device.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/lg/ui/main_page.h"
#include "feature/devices/remotes/roku/device.h"
#include "feature/devices/remotes/roku/roku_pad_settings.h"
#include "feature/devices/remotes/roku/ui/main_page.h"
#include "feature/devices/remotes/roku/ui/roku_channel_picker.h"
#include "feature/devices/remotes/roku/ui/roku_keyboard_pad.h"
#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "feature/devices/remotes/samsung/device.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/samsung/ui/main_page.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "gallery/gallery.h"
#include "support/test_support.h"

namespace brelo::test::gallery::remotes_tv_samples {
namespace gallery_remotes_tv {

namespace {

using State = RemoteConnectionState;
using remotes::roku::MainPage;

QList<RokuApp> sampleFavourites() {
  return {RokuApp{"12", "Netflix", {}, {}, {}}, RokuApp{"837", "YouTube", {}, {}, {}},
          RokuApp{"tvinput.hdmi1", "HDMI 1", {}, {}, {}}, RokuApp{"2213", "Roku Media Player", {}, {}, {}}};
}

MainPage* rokuPage(RokuPadLayout layout, QList<RokuApp> favourites, const char* address,
                   std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
  RokuPadSettings::layout = layout;
  RokuPadSettings::favoriteApps = std::move(favourites);
  auto* fake = new RokuEcpFake(QString::fromLatin1(address));
  fake->delay = delay;
  fake->listen();
  auto device = std::make_shared<remotes::roku::Device>();
  DeviceItem item;
  item.tag = QStringLiteral("Living Room Roku");
  item.kxId = QStringLiteral("-10");
  item.ipaddr = fake->host();
  test::run(device->login(item));
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  auto* page = new MainPage(args);
  QObject::connect(page, &QObject::destroyed, [fake] { delete fake; });
  return page;
}

// Connected, and the pad has faded in from the dimmed one it replaced.
bool ready(QWidget* w) {
  auto* page = static_cast<MainPage*>(w);
  return page->controller()->connectionState() == State::ready && page->pad() && rokuPadOpacity(page->pad()) == 1.0;
}

Registrar graphic({"remotes_roku_graphic", QSize(420, 860),
                   [] { return rokuPage(RokuPadLayout::graphic, sampleFavourites(), "127.0.43.11"); }, ready});
Registrar graphicEmpty({"remotes_roku_graphic_no_channels", QSize(420, 860),
                        [] { return rokuPage(RokuPadLayout::graphic, {}, "127.0.43.12"); }, ready});
Registrar grid({"remotes_roku_grid", QSize(420, 860),
                [] { return rokuPage(RokuPadLayout::grid, sampleFavourites(), "127.0.43.13"); }, ready});
// The pad options menu with the Roku layout entries, drawn inside the page
// (a popup window is not part of the page's picture).
Registrar menu({"remotes_roku_menu", QSize(420, 860),
                [] {
                  MainPage* page = rokuPage(RokuPadLayout::grid, sampleFavourites(), "127.0.43.17");
                  QMenu* source = page->scaffold()->menuButton()->menu();
                  auto* shown = new QMenu(page);
                  shown->setStyleSheet(source->styleSheet());
                  shown->setWindowFlags(Qt::Widget);
                  shown->addActions(source->actions());
                  shown->adjustSize();
                  shown->move(420 - shown->width() - 8, 48);
                  shown->raise();
                  return page;
                },
                ready});
Registrar keyboard({"remotes_roku_keyboard", QSize(420, 860),
                    [] {
                      MainPage* page = rokuPage(RokuPadLayout::graphic, sampleFavourites(), "127.0.43.14");
                      page->resize(420, 860);
                      page->openKeyboard();
                      return page;
                    },
                    [](QWidget* w) { return ready(w) && static_cast<MainPage*>(w)->sheet(); }});
// Shift on: the letters in upper case and the shift key, "⇧", in the accent.
Registrar keyboardShift({"remotes_roku_keyboard_shift", QSize(420, 860),
                         [] {
                           MainPage* page = rokuPage(RokuPadLayout::graphic, sampleFavourites(), "127.0.43.19");
                           page->resize(420, 860);
                           page->openKeyboard();
                           return page;
                         },
                         [](QWidget* w) {
                           if (!ready(w) || !static_cast<MainPage*>(w)->sheet()) return false;
                           auto* pad = w->window()->findChild<RokuKeyboardPad*>();
                           if (!pad) return false;
                           // Pressed once: a later look finds the upper-case keys and stops.
                           if (pad->cap(QStringLiteral("Q"))) return true;
                           if (RokuKeyCap* shift = pad->cap(QStringLiteral("Shift"))) shift->click();
                           return pad->cap(QStringLiteral("Q")) != nullptr;
                         }});
Registrar picker({"remotes_roku_channel_picker", QSize(420, 860),
                  [] {
                    MainPage* page = rokuPage(RokuPadLayout::graphic, sampleFavourites().mid(0, 1), "127.0.43.15");
                    page->resize(420, 860);
                    page->openChannelPicker();
                    return page;
                  },
                  [](QWidget* w) {
                    auto* page = static_cast<MainPage*>(w);
                    if (!ready(w) || !page->sheet()) return false;
                    auto* sheet = page->sheet()->findChild<RokuChannelPickerSheet*>();
                    return sheet && sheet->rows().size() == 3;
                  }});
// A demo record's picker: no player to ask, so the note stands in for the list.
Registrar demoPicker({"remotes_roku_channel_picker_demo", QSize(420, 860),
                      [] {
                        RokuPadSettings::layout = RokuPadLayout::graphic;
                        RokuPadSettings::favoriteApps = {};
                        DeviceItem item;
                        item.tag = QStringLiteral("Demo Roku");
                        item.kxId = QStringLiteral("-10");
                        item.ipaddr = QString::fromLatin1(net::kDemoAddress);
                        RouteArgs args;
                        args.deviceItem = item;
                        auto* page = new MainPage(args);
                        page->resize(420, 860);
                        page->openChannelPicker();
                        return page;
                      },
                      [](QWidget* w) {
                        auto* page = static_cast<MainPage*>(w);
                        if (!page->pad() || !page->sheet()) return false;
                        auto* sheet = page->sheet()->findChild<RokuChannelPickerSheet*>();
                        return sheet && sheet->bodyText();
                      }});
// A demo record with channels pinned earlier: no player to ask for art.
Registrar demoPage({"remotes_roku_demo", QSize(420, 860),
                    [] {
                      RokuPadSettings::layout = RokuPadLayout::graphic;
                      RokuPadSettings::favoriteApps = sampleFavourites();
                      DeviceItem item;
                      item.tag = QStringLiteral("Demo Roku");
                      item.kxId = QStringLiteral("-10");
                      item.ipaddr = QString::fromLatin1(net::kDemoAddress);
                      RouteArgs args;
                      args.deviceItem = item;
                      return static_cast<QWidget*>(new MainPage(args));
                    },
                    [](QWidget* w) { return static_cast<MainPage*>(w)->pad() != nullptr; }});
// Still checking: the pad is dimmed and takes no input.
Registrar checking({"remotes_roku_checking", QSize(420, 860),
                    [] { return rokuPage(RokuPadLayout::graphic, sampleFavourites(), "127.0.43.16", std::chrono::seconds(20)); },
                    [](QWidget* w) {
                      auto* page = static_cast<MainPage*>(w);
                      return page->controller()->connectionState() == State::connecting && page->pad();
                    }});
Registrar unreachable({"remotes_roku_unreachable", QSize(420, 860),
                       [] {
                         RokuPadSettings::layout = RokuPadLayout::graphic;
                         RokuPadSettings::favoriteApps = {};
                         RouteArgs args;
                         DeviceItem item;
                         item.tag = QStringLiteral("Bedroom Roku");
                         item.ipaddr = QStringLiteral("127.0.43.250");  // nothing answers there
                         args.deviceItem = item;
                         return static_cast<QWidget*>(new MainPage(args));
                       },
                       [](QWidget* w) {
                         return static_cast<MainPage*>(w)->controller()->connectionState() == State::failed;
                       }});

QWidget* samsungPage(test::SamsungTvFake::Answer answer, const char* address) {
  auto* fake = new test::SamsungTvFake;
  fake->answer = answer;
  fake->listen(QHostAddress(QString::fromLatin1(address)));
  auto device = std::make_shared<remotes::samsung::Device>();
  DeviceItem item;
  item.tag = QStringLiteral("Lounge TV");
  item.kxId = QStringLiteral("-11");
  item.ipaddr = fake->host();
  test::run(device->login(item));
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  auto* page = new remotes::samsung::MainPage(args);
  QObject::connect(page, &QObject::destroyed, [fake] { delete fake; });
  return page;
}

State samsungState(QWidget* w) { return static_cast<remotes::samsung::MainPage*>(w)->controller()->connectionState(); }

Registrar samsungPrompt({"remotes_samsung_awaiting_approval", QSize(420, 820),
                         [] { return samsungPage(test::SamsungTvFake::Answer::silent, "127.0.44.21"); },
                         [](QWidget* w) { return samsungState(w) == State::awaitingTvApproval; }});
Registrar samsungReady({"remotes_samsung_ready", QSize(420, 820),
                        [] { return samsungPage(test::SamsungTvFake::Answer::allow, "127.0.44.22"); },
                        [](QWidget* w) { return samsungState(w) == State::ready; }});
Registrar samsungDenied({"remotes_samsung_denied", QSize(420, 820),
                         [] { return samsungPage(test::SamsungTvFake::Answer::deny, "127.0.44.23"); },
                         [](QWidget* w) { return samsungState(w) == State::failed; }});

// `noPointer`: the TV gives no pointer socket address.
QWidget* lgPage(test::LgTvFake::Answer answer, const char* address, bool noPointer = false) {
  auto* fake = new test::LgTvFake;
  fake->answer = answer;
  if (noPointer) fake->socketPath = QString();
  fake->listen(QHostAddress(QString::fromLatin1(address)));
  auto device = std::make_shared<remotes::lg::Device>();
  DeviceItem item;
  item.tag = QStringLiteral("Den TV");
  item.kxId = QStringLiteral("-12");
  item.ipaddr = fake->host();
  test::run(device->login(item));
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  auto* page = new remotes::lg::MainPage(args);
  QObject::connect(page, &QObject::destroyed, [fake] { delete fake; });
  return page;
}

LgRemoteController* lgController(QWidget* w) { return static_cast<remotes::lg::MainPage*>(w)->controller(); }

Registrar lgPrompt({"remotes_lg_awaiting_approval", QSize(420, 820),
                    [] { return lgPage(test::LgTvFake::Answer::silent, "127.0.46.21"); },
                    [](QWidget* w) { return lgController(w)->connectionState() == State::awaitingTvApproval; }});
Registrar lgReady({"remotes_lg_ready", QSize(420, 820), [] { return lgPage(test::LgTvFake::Answer::accept, "127.0.46.22"); },
                   [](QWidget* w) { return lgController(w)->client()->pointerOpen(); }});
Registrar lgDenied({"remotes_lg_denied", QSize(420, 820), [] { return lgPage(test::LgTvFake::Answer::deny, "127.0.46.23"); },
                    [](QWidget* w) { return lgController(w)->connectionState() == State::failed; }});
Registrar lgLimited({"remotes_lg_navigation_limited", QSize(420, 820),
                     [] { return lgPage(test::LgTvFake::Answer::accept, "127.0.46.24", true); },
                     [](QWidget* w) {
                       return lgController(w)->statusText() == QString::fromUtf8(lg_words::kNavigationLimited);
                     }});

}  // namespace
}  // namespace gallery_remotes_tv
}  // namespace brelo::test::gallery::remotes_tv_samples
