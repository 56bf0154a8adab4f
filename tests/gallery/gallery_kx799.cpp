// Samples of the KX-799 HDMI matrix pages: the Video, Audio, Input and CEC
// tabs, on a demo matrix with names, routes and a few switches off.
#include <QComboBox>
#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx799/ui/main_page.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx799_samples {
namespace gallery_kx799 {

namespace {

using namespace brelo::kx799;

void kx799ApplySample(Device& d) {
  Json& s = d.settings();
  s["source_mx"] = Json::array({0, 0, 2, 3, 4, 4, 6, 1});
  s["onoff_out"] = Json::array({1, 1, 0, 1, 1, 1, 0, 1});
  s["onoff_in"] = Json::array({1, 1, 1, 0, 1, 1, 1, 1});
  s["audio_hdmi_src"] = Json::array({0, 16, 2, 17, 4, 5, 6, 7});
  s["audio_arc_onoff"] = Json::array({0, 0, 1, 0, 0, 0, 0, 1});
  s["audio_dec_onoff"] = Json::array({1, 0, 1, 1, 0, 1, 1, 1});
  const char* ins[] = {"Blu-ray", "Lectern PC", "Camera 1", "Camera 2", "Media player", "Satellite", "", "Laptop"};
  const char* outs[] = {"Main projector", "Lobby TV", "Stage left", "Stage right", "", "Bar", "Foyer", "Recorder"};
  for (int i = 0; i < kPortCount; ++i) {
    s["name"]["inputs"][i] = ins[i];
    s["name"]["outputs"][i] = outs[i];
  }
  s["name"]["edids"][4] = "Projector 4K";
  s["name"]["currentEdid"][0] = "Projector 4K";
  d.parsePorts(s);
  d.refresh.increment();
}

QWidget* kx799MainPageSample(int tab) {
  auto* nav = new Navigator;
  nav->resize(900, 640);
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  auto d = std::make_shared<Device>();
  RouteArgs args;
  DeviceItem item;
  item.id = 99;
  item.kxId = QStringLiteral("799");
  item.tag = QStringLiteral("Hall matrix");
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  args.deviceItem = item;
  args.device = d;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx799 page"));
  kx799ApplySample(*d);
  page->controller()->selectTab(tab);
  return nav;
}

Registrar kx799Video({"kx799_video", QSize(900, 640), [] { return kx799MainPageSample(0); }, {}});
// The first output's input list as it opens: its input white on blue, the others grey.
Registrar kx799Inputs({"kx799_video_input_list", QSize(), [] {
  return openedDropDown(kx799MainPageSample(0), QSize(900, 640), firstColouredDropDown);
}, {}});
Registrar kx799Audio({"kx799_audio", QSize(900, 640), [] { return kx799MainPageSample(1); }, {}});
Registrar kx799Input({"kx799_input", QSize(900, 640), [] { return kx799MainPageSample(2); }, {}});
// The first input's EDID menu as it opens: two small lines per slot.
Registrar kx799EdidMenu({"kx799_input_edid_menu", QSize(), [] {
  return openedDropDown(kx799MainPageSample(2), QSize(900, 640), [](QWidget* root) -> QComboBox* {
    for (QComboBox* combo : root->findChildren<QComboBox*>())
      if (combo->isVisible() && combo->count() == 24) return combo;
    return nullptr;
  });
}, {}});
Registrar kx799Cec({"kx799_cec", QSize(900, 640), [] { return kx799MainPageSample(3); }, {}});

}  // namespace
}  // namespace gallery_kx799
}  // namespace brelo::test::gallery::kx799_samples
