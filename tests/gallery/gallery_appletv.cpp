// Samples of the Apple TV page over a loopback accessory: waiting for the
// PIN, paired and ready with the drawn remote, refused; and the PIN dialog.
// Each accessory lives as long as its sample.
#include <QLineEdit>
#include <QWidget>

#include "fakes/apple_tv_accessory_fake.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/appletv/companion_client.h"
#include "feature/devices/remotes/appletv/device.h"
#include "feature/devices/remotes/appletv/ui/apple_tv_pin_dialog.h"
#include "feature/devices/remotes/appletv/ui/main_page.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "gallery/gallery.h"
#include "support/test_support.h"

namespace brelo::test::gallery::appletv_samples {
namespace gallery_appletv {

namespace {

using State = RemoteConnectionState;
using remotes::appletv::MainPage;

enum class Tv { waitsForPin, paired, busy };

QWidget* appleTvPage(Tv mode, const char* address) {
  auto* tv = new AppleTvAccessoryFake;
  tv->listen(QHostAddress(QString::fromLatin1(address)));
  if (mode == Tv::busy) tv->setupErrorByte = 0x07;
  DeviceItem item;
  item.tag = QStringLiteral("Living Room Apple TV");
  item.kxId = QStringLiteral("-17");
  item.ipaddr = tv->host();
  if (mode == Tv::paired) {
    // Paired beforehand, so the page verifies without a PIN.
    CompanionClient pairing(std::nullopt, tv->host(), tv->port(), []() -> QCoro::Task<QString> {
      co_return QStringLiteral("1234");
    });
    test::run(pairing.connect());
    RemotePairStore::writeAppleTvCredentials(item, pairing.credentials().value_or(QString()));
    pairing.dispose();
  }
  auto device = std::make_shared<remotes::appletv::Device>();
  test::run(device->login(item));
  RouteArgs args;
  args.deviceItem = item;
  args.device = device;
  auto* page = new MainPage(args);
  QObject::connect(page, &QObject::destroyed, [tv] { delete tv; });
  return page;
}

AppleTvRemoteController* controllerOf(QWidget* w) { return static_cast<MainPage*>(w)->controller(); }

Registrar awaitingPin({"appletv_awaiting_pin", QSize(420, 860), [] { return appleTvPage(Tv::waitsForPin, "127.0.116.21"); },
                       [](QWidget* w) {
                         auto* page = static_cast<MainPage*>(w);
                         // The dialog is its own window; the page shows the coach beneath it.
                         if (page->pinDialog()) page->pinDialog()->hide();
                         return controllerOf(w)->connectionState() == State::awaitingTvApproval;
                       }});
Registrar ready({"appletv_ready", QSize(420, 860), [] { return appleTvPage(Tv::paired, "127.0.116.22"); },
                 [](QWidget* w) {
                   auto* page = static_cast<MainPage*>(w);
                   // Wait out the fade to full opacity, so the picture shows the enabled colours.
                   return controllerOf(w)->connectionState() == State::ready && page->pad() && page->pad()->padEnabled() &&
                          qFuzzyCompare(page->pad()->opacity(), page->pad()->targetOpacity());
                 }});
Registrar refused({"appletv_refused", QSize(420, 860), [] { return appleTvPage(Tv::busy, "127.0.116.23"); },
                   [](QWidget* w) { return controllerOf(w)->connectionState() == State::failed; }});
Registrar pinDialog({"appletv_pin_dialog", QSize(360, 180), [] {
                       auto* dialog = new AppleTvPinDialog([](const QString&) {});
                       dialog->field()->setText(QStringLiteral("12"));
                       return static_cast<QWidget*>(dialog);
                     },
                     {}});

}  // namespace
}  // namespace gallery_appletv
}  // namespace brelo::test::gallery::appletv_samples
