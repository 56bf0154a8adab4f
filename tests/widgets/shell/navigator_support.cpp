#include "widgets/shell/navigator_support.h"

#include "routes/ui/app_pages.h"
#include "routes/ui/placeholder_page.h"

namespace brelo::test {

QList<NavigatorRoute> routesWithPlainHome() {
  QList<NavigatorRoute> routes = AppPages::navigatorRoutes();
  routes[0].build = [] { return static_cast<Page*>(new PlaceholderPage(QStringLiteral("Home"), QStringLiteral("/"))); };
  return routes;
}

}  // namespace brelo::test
