#pragma once
// What the menu-opening controls share: the outcome a control frames itself
// with, and the menu they ask the screen to open. The logic stays free of
// widgets; the items hand it an opener that shows the real menu.
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

// none: nothing was attempted (a dismissed menu, edit mode), so no frame.
enum class ControlOutcome { none, success, failure };

enum class MenuStyle {
  valueMenu,     // the labelled dropdown's values, under the tile
  actionMenu,    // a popup menu's items, under the tile
  dropdownList,  // a dropdown's options, over the button
  pageList,      // the page-jump dropdown's pages, over the control
};

struct MenuRequest {
  MenuStyle style = MenuStyle::valueMenu;
  QStringList entries;
  int selectedIndex = -1;           // the entry shown on the control, if any
  std::optional<Argb> textColor;    // none: the menu's own
  double fontSize = 12.0;
};

// Opens the menu at the control and completes with the chosen entry's index,
// or none when it was dismissed or the control is not on screen.
using MenuOpener = std::function<QCoro::Task<std::optional<int>>(MenuRequest request)>;

}  // namespace brelo::kx7
