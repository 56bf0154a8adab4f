// Samples of the KX-965 video wall processor pages: the Wall, Video and
// Settings tabs in the wide and the tall arrangement, on a demo processor
// with a 3 x 2 wall, some outputs rotated and formats set.
#include <QLabel>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/main_page.h"
#include "feature/devices/kx965/ui/wall_area.h"
#include "gallery/gallery.h"
#include "widgets/shell/navigator.h"

namespace brelo::test::gallery::kx965_samples {
namespace gallery_kx965 {

namespace {

using namespace brelo::kx965;

void kx965ApplySample(Device& d) {
  Json& s = d.settings();
  for (int g = 1; g <= 4; ++g) {
    s[pages::kSplicing]["s_x" + std::to_string(g)] = "2";
    s[pages::kSplicing]["s_y" + std::to_string(g)] = "1";
  }
  s[pages::kSplicing]["m1"] = "4";
  s[pages::kSplicing]["m5"] = "0";
  s[pages::kRotate]["r2"] = "1";
  s[pages::kRotate]["r7"] = "1";
  s[pages::kFormat]["f1"] = "0";
  s[pages::kFormat]["f2"] = "1";
  s[pages::kEdid]["e4"] = "1";
  d.parsePorts(s);
  d.refresh.increment();
}

// The main page on a navigator, opened on a demo record, on tab `tab`.
QWidget* kx965MainPageSample(int tab, QSize size) {
  auto* nav = new Navigator;
  // Built at its size, so the tabs start in the arrangement they are shown in.
  nav->resize(size);
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  auto* page = new MainPage();
  RouteArgs args;
  DeviceItem item;
  item.id = 65;
  item.kxId = QStringLiteral("965");
  item.tag = QStringLiteral("Lobby video wall");
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  args.deviceItem = item;
  startDetached(nav->pushPage(page, args), QStringLiteral("gallery kx965 page"));
  kx965ApplySample(*page->controller()->device());
  page->controller()->selectTab(tab);
  return nav;
}

Registrar kx965Wall({"kx965_wall", QSize(900, 640), [] { return kx965MainPageSample(0, QSize(900, 640)); }, {}});
// The second unit of a 4 x 3 cascade: the first unit's nine cells are
// inactive tiles, this unit's positions 1 to 3 fill the last row.
Registrar kx965WallCascade({"kx965_wall_cascade", QSize(900, 640), [] {
  QWidget* nav = kx965MainPageSample(0, QSize(900, 640));
  Device& d = *nav->findChild<MainPage*>()->controller()->device();
  for (int g = 1; g <= 4; ++g) {
    d.settings()[pages::kSplicing]["s_x" + std::to_string(g)] = "3";
    d.settings()[pages::kSplicing]["s_y" + std::to_string(g)] = "2";
    d.settings()[pages::kSplicing]["s_g" + std::to_string(g)] = "1";
  }
  d.refresh.increment();
  return nav;
}, {}});
// The tile that floats while output 3's position is dragged (drawn on the page's background).
Registrar kx965DragTile({"kx965_drag_tile", QSize(140, 100), [] {
  auto* label = new QLabel;
  label->setAlignment(Qt::AlignCenter);
  label->setPixmap(wallDragTile(2));
  return static_cast<QWidget*>(label);
}, {}});
Registrar kx965Video({"kx965_video", QSize(900, 640), [] { return kx965MainPageSample(1, QSize(900, 640)); }, {}});
Registrar kx965Settings({"kx965_settings", QSize(900, 640), [] { return kx965MainPageSample(3, QSize(900, 640)); }, {}});
Registrar kx965WallTall({"kx965_wall_tall", QSize(480, 800), [] { return kx965MainPageSample(0, QSize(480, 800)); }, {}});
Registrar kx965VideoTall({"kx965_video_tall", QSize(480, 800), [] { return kx965MainPageSample(1, QSize(480, 800)); }, {}});
Registrar kx965SettingsTall({"kx965_settings_tall", QSize(480, 800), [] { return kx965MainPageSample(3, QSize(480, 800)); }, {}});

}  // namespace
}  // namespace gallery_kx965
}  // namespace brelo::test::gallery::kx965_samples
