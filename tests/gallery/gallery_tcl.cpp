// Samples of the TCL page: connected over a loopback TCL LAN TV, failed with
// the pairing coach when nothing answers, a Google TV waiting for its
// pairing code, and its three sheets (inputs, apps, keyboard). Each fake
// lives as long as its sample.
#include <QWidget>

#include "fakes/android_tv_fake.h"
#include "fakes/tcl_lan_fake.h"
#include "feature/devices/remotes/remote_scaffold_texts.h"
#include "feature/devices/remotes/roku/ui/roku_bottom_sheet.h"
#include "feature/devices/remotes/tcl/device.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "feature/devices/remotes/tcl/ui/main_page.h"
#include "feature/devices/remotes/tcl/ui/tcl_sheets.h"
#include "feature/devices/remotes/tcl/ui/widgets/tcl_pin_dialog.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "gallery/gallery.h"
#include "support/test_support.h"

namespace brelo::test::gallery::tcl_samples {
namespace gallery_tcl {

namespace {

using State = RemoteConnectionState;
using remotes::tcl::MainPage;

enum class Sheet { none, inputs, apps, keyboard };

QWidget* tclPage(const char* address, bool withTv, Sheet sheet = Sheet::none) {
  TclLanFake* fake = nullptr;
  if (withTv) {
    fake = new TclLanFake;
    fake->listen(QHostAddress(QString::fromLatin1(address)));
  }
  auto device = std::make_shared<remotes::tcl::Device>();
  DeviceItem item;
  item.tag = QStringLiteral("Den TCL 65\"");
  item.kxId = QStringLiteral("-14");
  item.ipaddr = QString::fromLatin1(address);
  test::run(device->login(item));
  RouteArgs args;
  args.deviceItem = device->item;
  args.device = device;
  auto* page = new MainPage(args);
  QObject::connect(page, &QObject::destroyed, [fake] { delete fake; });
  TclRemoteController* c = page->controller();
  switch (sheet) {
    case Sheet::none: break;
    case Sheet::inputs: openTclInputsSheet(page, c, {}); break;
    case Sheet::apps: openTclAppsSheet(page, c, {}); break;
    case Sheet::keyboard: openTclKeyboardSheet(page, c, {}); break;
  }
  return page;
}

// A Google TV that asks for pairing: the card names the Google TV.
QWidget* googleTvPairing(const char* address) {
  auto* fake = new AndroidTvFake;
  fake->listen(QHostAddress(QString::fromLatin1(address)));
  auto device = std::make_shared<remotes::tcl::Device>();
  DeviceItem item;
  item.tag = QStringLiteral("Bedroom Google TV");
  item.kxId = QStringLiteral("-16");
  item.ipaddr = QString::fromLatin1(address);
  test::run(device->login(item));
  RouteArgs args;
  args.deviceItem = device->item;
  args.device = device;
  auto* page = new MainPage(args);
  QObject::connect(page, &QObject::destroyed, [fake] { delete fake; });
  return page;
}

State stateOf(QWidget* w) { return static_cast<MainPage*>(w)->controller()->connectionState(); }
// Ready, and the pad's fade to full opacity over, so the picture shows the enabled colours.
bool readyAndSettled(QWidget* w) {
  const RemotePad* pad = static_cast<MainPage*>(w)->scaffold()->pad();
  return stateOf(w) == State::ready && pad && qFuzzyCompare(pad->opacity(), pad->targetOpacity());
}

Registrar ready({"tcl_main_page", QSize(420, 860), [] { return tclPage("127.0.126.41", true); },
                 readyAndSettled});
// The sixteen extra actions in the frame's "Shortcuts…" list.
Registrar extras({"tcl_shortcuts", QSize(420, 860),
                  [] {
                    QWidget* page = tclPage("127.0.126.46", true);
                    static_cast<MainPage*>(page)->scaffold()->chooseMenu(QString::fromLatin1(remote_text::kValueShortcuts));
                    return page;
                  },
                  [](QWidget* w) { return static_cast<MainPage*>(w)->scaffold()->shortcutsSheet() != nullptr; }});
Registrar failed({"tcl_main_page_failed", QSize(420, 860), [] { return tclPage("127.0.126.42", false); },
                  [](QWidget* w) { return stateOf(w) == State::failed; }});
Registrar googleTv({"tcl_google_tv_pairing", QSize(420, 860), [] { return googleTvPairing("127.0.126.47"); },
                    [](QWidget* w) { return stateOf(w) == State::awaitingTvApproval; }});
Registrar inputs({"tcl_inputs_sheet", QSize(420, 860), [] { return tclPage("127.0.126.43", true, Sheet::inputs); },
                  readyAndSettled});
Registrar apps({"tcl_apps_sheet", QSize(420, 860), [] { return tclPage("127.0.126.44", true, Sheet::apps); },
                readyAndSettled});
Registrar keyboard({"tcl_keyboard_sheet", QSize(420, 860), [] { return tclPage("127.0.126.45", true, Sheet::keyboard); },
                    readyAndSettled});
// The Google TV pairing-code dialog before a character is typed: its hint shows.
Registrar pinDialog({"tcl_pin_dialog", QSize(360, 180), [] { return static_cast<QWidget*>(new TclPinDialog([](const QString&) {})); },
                     {}});

}  // namespace
}  // namespace gallery_tcl
}  // namespace brelo::test::gallery::tcl_samples
