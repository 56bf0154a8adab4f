// Samples of the KX-332 pages: the Operation tab wide (outputs and inputs
// side by side, a route chosen) and the Status tab with an output without a
// source, and the menu, on a demo KX-332.
#include <QMenu>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx332/device.h"
#include "feature/devices/kx332/ui/main_page.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx332_samples {
namespace gallery_kx332 {

namespace {

using namespace brelo::kx332;

const char* const kInputNames[] = {"Lectern", "Bluray", "Camera", "Signage", "Laptop", "Codec", "Stream", "Spare"};
const char* const kOutputNames[] = {"Projector", "LeftTV", "RightTV", "Confidence", "Recorder", "Lobby", "Foyer",
                                    "Spare"};

QWidget* kx332Sample(int tab, QSize size) {
  auto d = std::make_shared<Device>();
  DeviceItem item;
  item.id = 33;
  item.kxId = QStringLiteral("332");
  item.tag = QStringLiteral("Hall matrix");
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  Json settings = defaultSettings();
  Json& r = settings["AutoGetAllData"];
  const char* routes[] = {"1", "1", "3", "", "5", "6", "6", "8"};
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    r["i" + k] = routes[n - 1];
    r["i" + k + "name"] = kInputNames[n - 1];
    r["o" + k + "name"] = kOutputNames[n - 1];
  }
  d->settings() = settings;
  d->parsePorts(settings);
  item.portnamelist = jsonEncode(d->ports());
  item.savemodelist = jsonEncode(settings);
  d->item = item;
  auto* nav = new Navigator;
  nav->resize(size);
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx332 page"));
  if (tab == 0) {
    d->choiceChipListInput = {QStringLiteral("2")};
    d->choiceChipListOutput = {QStringLiteral("1"), QStringLiteral("3")};
    d->refresh.increment();
  }
  page->controller()->selectTab(tab);
  return nav;
}

Registrar kx332Operation({"kx332_operation", QSize(1000, 640), [] { return kx332Sample(0, QSize(1000, 640)); }, {}});
Registrar kx332Status({"kx332_status", QSize(600, 720), [] { return kx332Sample(1, QSize(600, 720)); }, {}});
Registrar kx332Menu({"kx332_menu", QSize(280, 300), [] {
  auto* page = new MainPage();
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

}  // namespace
}  // namespace gallery_kx332
}  // namespace brelo::test::gallery::kx332_samples
