// Samples of the KX-551 pages: the Video, Audio and CEC tabs, the menu and
// the save-preset dialog, on a demo KX-551 with names and routes.
#include <QMenu>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx551/ui/main_page.h"
#include "gallery/gallery.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx551_samples {
namespace gallery_kx551 {

namespace {

using namespace brelo::kx551;

const char* const kInputNames[] = {"Lectern PC", "Blu-ray", "Document camera", "Laptop HDMI",
                                   "Media player", "Video conference codec", "Signage", "Spare"};
const char* const kOutputNames[] = {"Main projector", "Left screen", "Right screen", "Confidence monitor",
                                    "Recorder", "Lobby TV", "Overflow room display beside the main hall", "Spare"};

DeviceItem kx551SampleRecord() {
  DeviceItem item;
  item.id = 55;
  item.kxId = QStringLiteral("551");
  item.tag = QStringLiteral("Meeting room matrix");
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  Json ports = defaultPorts();
  for (int n = 1; n <= kPortCount; ++n) {
    ports["inputs"][std::to_string(n)]["name"] = kInputNames[n - 1];
    ports["outputs"][std::to_string(n)]["name"] = kOutputNames[n - 1];
  }
  Json settings = defaultSettings();
  const int routes[] = {1, 1, 3, 6, 9, 2, 7, 8};
  const int audio[] = {1, 2, 0, 1, 1, 2, 1, 0};
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string k = std::to_string(n);
    settings["received"][k]["VO:" + k]["IN"] = routes[n - 1];
    settings["received"][k]["AI:" + k]["M"] = audio[n - 1];
    settings["received"][k]["AO:" + k]["spdif"] = n % 3 == 0 ? 0 : 1;
    settings["received"][k]["AO:" + k]["iis"] = n % 4 == 0 ? 0 : 1;
  }
  item.portnamelist = jsonEncode(ports);
  item.savemodelist = jsonEncode(settings);
  return item;
}

QWidget* kx551MainPageSample(int tab, QSize size) {
  auto* nav = new Navigator;
  nav->resize(size);
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = kx551SampleRecord();
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx551 page"));
  page->controller()->selectTab(tab);
  return nav;
}

Registrar kx551Video({"kx551_video", QSize(600, 640), [] { return kx551MainPageSample(0, QSize(600, 640)); }, {}});
Registrar kx551Audio({"kx551_audio", QSize(600, 720), [] { return kx551MainPageSample(1, QSize(600, 720)); }, {}});
Registrar kx551Cec({"kx551_cec", QSize(600, 400), [] { return kx551MainPageSample(2, QSize(600, 400)); }, {}});

Registrar kx551Menu({"kx551_menu", QSize(280, 300), [] {
  auto* page = new MainPage();
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

Registrar kx551SavePreset({"kx551_save_preset", QSize(420, 560), [] {
  auto d = std::make_shared<Device>();
  d->item = kx551SampleRecord();
  const PresetCommand command{QStringLiteral("video.set"), QStringLiteral("#group"), QStringLiteral("exe=1")};
  return static_cast<QWidget*>(new SaveModeModal(d, command));
}, {}});

}  // namespace
}  // namespace gallery_kx551
}  // namespace brelo::test::gallery::kx551_samples
