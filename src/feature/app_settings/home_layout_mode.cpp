#include "feature/app_settings/home_layout_mode.h"

namespace brelo {

HomeLayoutMode homeLayoutModeFromString(const QString& text) {
  for (const HomeLayoutOption& option : home_layout_text::kOptions)
    if (text == QLatin1String(option.stored)) return option.mode;
  return HomeLayoutMode::default_;
}

QString homeLayoutModeName(HomeLayoutMode mode) {
  for (const HomeLayoutOption& option : home_layout_text::kOptions)
    if (option.mode == mode) return QString::fromLatin1(option.stored);
  return QString::fromLatin1(home_layout_text::kOptions[0].stored);
}

}  // namespace brelo
