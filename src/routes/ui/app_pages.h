#pragma once
// The route table of the application: every named page in a fixed order,
// built once on first use. Device pages (every "/MainPage..." route) sit
// inside DeviceRouteShell; tool pages inside ToolsPlatformGate.
#include <functional>

#include <QList>
#include <QString>

#include "widgets/shell/navigator.h"

namespace brelo {

class Page;

struct AppRoute {
  QString name;
  // The page class the builder makes; routes that share a page share it.
  QString pageClass;
  std::function<Page*()> build;
  // The page object is made anew with a new key on every build. Every route
  // builds a fresh widget here (a page is deleted when it is left); the flag
  // keeps which routes the table marks so.
  bool newKey = false;
  bool guarded = false;       // inside DeviceRouteShell
  bool toolsGate = false;     // inside ToolsPlatformGate
  bool popCallback = false;   // leaving it dismisses the layout buttons' bubbles
};

class AppPages {
 public:
  static const QList<AppRoute>& pages();
  // The table as the navigator takes it.
  static QList<NavigatorRoute> navigatorRoutes();
  // The page of a route without its route shell, for a page shown inside
  // another (the device panel); none for a name the table does not hold.
  static Page* buildEmbeddedPage(const QString& route);
};

}  // namespace brelo
