// Samples of the KX-222 pages: the Operation tab with a route chosen (Apply
// shown), the Status tab, the audio decoding dialog and the menu, on a demo
// KX-222 with names and routes.
#include <QMenu>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx222/ui/main_page.h"
#include "feature/devices/kx222/ui/widgets/audio_dec_modal.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx222_samples {
namespace gallery_kx222 {

namespace {

using namespace brelo::kx222;

const char* const kInputNames[] = {"Sky box", "Jukebox", "Bar PC", "Camera", "Signage", "Game console", "Laptop",
                                   "Spare"};
const char* const kOutputNames[] = {"Bar TV left", "Bar TV right", "Restaurant", "Terrace", "Lobby", "Function room",
                                    "Office", "Spare screen"};

std::shared_ptr<Device> kx222SampleDevice() {
  auto d = std::make_shared<Device>();
  DeviceItem item;
  item.id = 22;
  item.kxId = QStringLiteral("222");
  item.tag = QStringLiteral("Bar matrix");
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  Json ports = defaultPorts();
  for (int n = 1; n <= kPortCount; ++n) {
    ports["inputs"][std::to_string(n)]["name"] = kInputNames[n - 1];
    ports["outputs"][std::to_string(n)]["name"] = kOutputNames[n - 1];
  }
  Json settings = defaultSettings();
  const char* routes[] = {"1", "1", "3", "2", "5", "5", "7", "8"};
  for (int n = 1; n <= kPortCount; ++n) settings["video.get"]["o" + std::to_string(n)] = routes[n - 1];
  settings["audio.get"]["dec"] = "3";
  d->ports() = ports;
  d->parsePorts(settings);
  item.portnamelist = jsonEncode(d->ports());
  item.savemodelist = jsonEncode(settings);
  d->settings() = settings;
  d->item = item;
  return d;
}

QWidget* kx222Sample(int tab, bool chosen) {
  auto d = kx222SampleDevice();
  auto* nav = new Navigator;
  nav->resize(QSize(720, 800));
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx222 page"));
  if (chosen) {
    d->choiceChipListInput = {QStringLiteral("3")};
    d->choiceChipListOutput = {QStringLiteral("2"), QStringLiteral("4")};
    d->refresh.increment();
  }
  page->controller()->selectTab(tab);
  return nav;
}

Registrar kx222Operation({"kx222_operation", QSize(720, 800), [] { return kx222Sample(0, true); }, {}});
Registrar kx222Status({"kx222_status", QSize(720, 800), [] { return kx222Sample(1, false); }, {}});
Registrar kx222AudioDec({"kx222_audio_dec", QSize(360, 160), [] {
  return static_cast<QWidget*>(new AudioDecModal(kx222SampleDevice()));
}, {}});
Registrar kx222Menu({"kx222_menu", QSize(280, 340), [] {
  auto* page = new MainPage();
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

}  // namespace
}  // namespace gallery_kx222
}  // namespace brelo::test::gallery::kx222_samples
