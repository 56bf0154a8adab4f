#pragma once
// Opens a stored device the way a user does: waits for the home list, taps
// the tile of the record named `tag`, and answers the device page once the
// navigator shows `route` (the page inside its route guard), else none.
#include <chrono>

#include <QAbstractItemView>
#include <QTest>

#include "app/main_window.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/home_list/ui/device_list_widget.h"
#include "feature/home_list/ui/my_home_page.h"
#include "routes/ui/device_route_shell.h"
#include "support/test_support.h"

namespace brelo::test {

inline Page* tapHomeTile(MainWindow& window, const QString& tag, const QString& route,
                         std::chrono::milliseconds openTimeout = std::chrono::seconds(8)) {
  auto* home = qobject_cast<MyHomePage*>(window.navigator()->currentPage());
  if (!home || !waitUntil([&] { return home->controller()->initialLoadDone && !home->controller()->isOpening; }))
    return nullptr;
  QAbstractItemView* list = home->deviceList()->view();
  const auto tagged = [&] {
    for (const DeviceItem& d : home->controller()->visibleDevices)
      if (d.tag == tag) return true;
    return false;
  };
  if (!waitUntil([&] { return list->isVisible() && tagged(); })) return nullptr;
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    if (home->controller()->visibleDevices.value(row).tag != tag) continue;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QRect tile = list->visualRect(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(tile.width() / 3, tile.center().y()));
    if (!waitUntil([&] { return window.currentRouteName() == route; }, openTimeout)) return nullptr;
    auto* shell = qobject_cast<DeviceRouteShell*>(window.navigator()->currentPage());
    return shell ? shell->child() : nullptr;
  }
  return nullptr;
}

}  // namespace brelo::test
