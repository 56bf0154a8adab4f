// Samples of the KX-579 pages: the video page wide (user presets) and tall,
// a wall preset chosen with its details, the menu, on a demo KX-579.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx579/ui/main_page.h"
#include "feature/devices/kx579/ui/video_page.h"
#include "gallery/gallery.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx579_samples {
namespace gallery_kx579 {

namespace {

using namespace brelo::kx579;

const char* const kInputNames[] = {"Lectern PC", "Blu-ray", "Camera", "Signage player"};
const char* const kOutputNames[] = {"Wall top left", "Wall top right", "Wall bottom left",
                                     "Wall bottom right beside the stage door"};
const char* const kPresetNames[] = {"Lecture", "Film night", "Quad view", "Signage", "Preset5", "Preset6",
                                    "Preset7", "A rather long preset name"};

std::shared_ptr<Device> kx579SampleDevice() {
  auto d = std::make_shared<Device>();
  DeviceItem item;
  item.id = 57;
  item.kxId = QStringLiteral("579");
  item.tag = QStringLiteral("Wall matrix");
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  d->item = item;
  for (int n = 1; n <= kPortCount; ++n) {
    d->ports()["inputs"][std::to_string(n)]["name"] = kInputNames[n - 1];
    d->ports()["outputs"][std::to_string(n)]["name"] = kOutputNames[n - 1];
  }
  for (int n = 1; n <= kPresetCount; ++n) d->settings()["video.get"]["s" + std::to_string(n)] = kPresetNames[n - 1];
  d->settings()["video.get"]["o2"] = "0";
  d->settings()["video.get"]["o4"] = "2";
  d->parsePorts(d->settings());
  d->modes() = d->parsePresets(d->settings());
  d->item.modenamelist = jsonEncode(d->modes());
  d->item.portnamelist = jsonEncode(d->ports());
  return d;
}

QWidget* kx579Sample(QSize size, std::function<void(VideoPage*)> choose = {}) {
  auto d = kx579SampleDevice();
  auto* nav = new Navigator;
  nav->resize(size);
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  args.deviceItem = d->item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx579 page"));
  if (choose && page->videoPage()) choose(page->videoPage());
  return nav;
}

Registrar kx579Video({"kx579_video", QSize(1000, 600), [] {
  return kx579Sample(QSize(1000, 600), [](VideoPage* v) { v->logic()->pressUserPreset(2); });
}, {}});
Registrar kx579VideoTall({"kx579_video_tall", QSize(480, 860), [] { return kx579Sample(QSize(480, 860)); }, {}});
Registrar kx579Wall({"kx579_wall_preset", QSize(1000, 640), [] {
  return kx579Sample(QSize(1000, 640), [](VideoPage* v) {
    v->logic()->selectTab(2);
    v->logic()->tapRow(7);
    v->logic()->chooseWallInput(3);
  });
}, {}});

// The second output's input list as it opens: the routed input blue, the
// others white. The popup is a window of its own, so its picture is shown.
Registrar kx579Routes({"kx579_route_list", QSize(), [] {
  return openedDropDown(new VideoPage(kx579SampleDevice()), QSize(1000, 600), [](QWidget* w) -> QComboBox* {
    const auto choosers = static_cast<VideoPage*>(w)->routeChoosers();
    return choosers.size() > 1 ? choosers[1] : nullptr;
  });
}, {}});

Registrar kx579Menu({"kx579_menu", QSize(280, 300), [] {
  auto* page = new MainPage();
  QMenu* menu = page->buildMenu();
  menu->setParent(nullptr);
  return static_cast<QWidget*>(menu);
}, {}});

}  // namespace
}  // namespace gallery_kx579
}  // namespace brelo::test::gallery::kx579_samples
