// The tools hub, as the navigator shows it.
#include "feature/tools/ui/tools_hub_page.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery::network_scanner_samples {
namespace {

const Registrar toolsHub({QStringLiteral("network_scanner_tools_hub"), QSize(720, 520),
                          [] { return inNavigator(new tools::ToolsHubPage()); }, {}});

}  // namespace
}  // namespace brelo::test::gallery::network_scanner_samples
