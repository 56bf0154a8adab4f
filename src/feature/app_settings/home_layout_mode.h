#pragma once
// How the home page arranges devices: stored under "home_layout_mode" by the
// value's name ("default_" keeps its trailing underscore).
#include <array>

#include <QString>

namespace brelo {

enum class HomeLayoutMode { default_, bottomBar, inputsOutputsOnly };

struct HomeLayoutOption {
  HomeLayoutMode mode;
  const char* stored;
  const char* title;
  const char* description;
};

namespace home_layout_text {
inline constexpr const char* kKey = "home_layout_mode";
inline constexpr const char* kTitle = "Home layout";
inline constexpr const char* kIntro = "Choose how devices and navigation are shown. Change applies after you leave settings.";
inline constexpr std::array<HomeLayoutOption, 3> kOptions = {{
    {HomeLayoutMode::default_, "default_", "Default (device list + top bar)",
     "Device list on home, top bar navigation. Great for setup and intuitive for installers."},
    {HomeLayoutMode::bottomBar, "bottomBar", "Devices on bottom bar",
     "Devices appear in a bottom bar so you can switch focus quickly without going back to the main device list."},
    {HomeLayoutMode::inputsOutputsOnly, "inputsOutputsOnly", "Inputs / outputs only",
     "Show only inputs and outputs so the device layer fades away once configured. Focus on what you need to see."},
}};
}  // namespace home_layout_text

// Exact match of a stored text; anything else is the default.
HomeLayoutMode homeLayoutModeFromString(const QString& text);
QString homeLayoutModeName(HomeLayoutMode mode);

}  // namespace brelo
