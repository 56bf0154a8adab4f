// Samples of the pages that are not built yet: a tool and a device kind, as
// the route table builds them and the navigator shows them.
#include "gallery/gallery.h"
#include "routes/ui/app_pages.h"
#include "widgets/shell/page.h"

namespace brelo::test::gallery {
namespace gallery_placeholders {

namespace {

QWidget* routePage(const char* route) {
  for (const AppRoute& r : AppPages::pages())
    if (r.name == QLatin1String(route)) return inNavigator(r.build());
  return nullptr;
}

Registrar placeholderToolsSample({"placeholder_tools", QSize(1100, 700), [] { return routePage("/tools"); }, {}});
Registrar placeholderDeviceSample({"placeholder_kx305", QSize(1100, 700), [] { return routePage("/MainPageKX305"); }, {}});

}  // namespace
}  // namespace gallery_placeholders
}  // namespace brelo::test::gallery
