#include "feature/demo/ui/demo_icons.h"

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace {
constexpr int kDemoIconSize = 24;
}  // namespace

QIcon demoReaderIcon(const QColor& colour) { return glyphIcon(kIconChromeReaderMode, colour, kDemoIconSize); }

QIcon demoInfoIcon(const QColor& colour) { return glyphIcon(kIconInfo, colour, kDemoIconSize); }

}  // namespace brelo
