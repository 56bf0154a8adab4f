// Samples of the Google TV side of the TCL page: the page asking for the
// pairing code of a loopback Android TV, and the pairing-code dialog itself.
#include <QLineEdit>
#include <QWidget>

#include "fakes/android_tv_fake.h"
#include "feature/devices/remotes/tcl/device.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"
#include "feature/devices/remotes/tcl/ui/main_page.h"
#include "feature/devices/remotes/tcl/ui/widgets/tcl_pin_dialog.h"
#include "gallery/gallery.h"
#include "support/test_support.h"

namespace brelo::test::gallery::atv_samples {
namespace gallery_atv {

namespace {

using State = RemoteConnectionState;
using remotes::tcl::MainPage;

QWidget* googleTvPage(const char* address) {
  auto* fake = new AndroidTvFake;
  fake->listen(QHostAddress(QString::fromLatin1(address)));
  auto device = std::make_shared<remotes::tcl::Device>();
  DeviceItem item;
  item.tag = QStringLiteral("Bedroom Google TV");
  item.kxId = QStringLiteral("-16");
  item.ipaddr = fake->host();
  test::run(device->login(item));
  RouteArgs args;
  args.deviceItem = device->item;
  args.device = device;
  auto* page = new MainPage(args);
  QObject::connect(page, &QObject::destroyed, [fake] { delete fake; });
  return page;
}

Registrar awaitingCode({"atv_google_tv_awaiting_code", QSize(420, 860), [] { return googleTvPage("127.0.117.41"); },
                        [](QWidget* w) { return static_cast<MainPage*>(w)->controller()->atvPinRequested(); }});

Registrar pinDialog({"atv_pairing_code_dialog", QSize(360, 200), [] {
                       auto* d = new TclPinDialog([](const QString&) {});
                       d->field()->setText(QStringLiteral("7F3A"));
                       return static_cast<QWidget*>(d);
                     },
                     {}});

}  // namespace
}  // namespace gallery_atv
}  // namespace brelo::test::gallery::atv_samples
