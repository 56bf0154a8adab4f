#pragma once
// Helpers of the navigator and page tests: a push followed to its end, and
// the visible top bar's Back button of the page in front.
#include <memory>

#include <QAbstractButton>
#include <QCoroTask>

#include "common/app_shell.h"
#include "widgets/shell/navigator.h"
#include "widgets/shell/page.h"

namespace brelo::test {

struct PushOutcome {
  bool done = false;
  RouteResult result;
};

inline QCoro::Task<void> followPush(QCoro::Task<RouteResult> push, std::shared_ptr<PushOutcome> out) {
  out->result = co_await std::move(push);
  out->done = true;
}

// Starts the push; the outcome fills in when the page is closed.
inline std::shared_ptr<PushOutcome> startPush(Navigator& nav, const QString& name, RouteArgs args = {}) {
  auto out = std::make_shared<PushOutcome>();
  auto running = followPush(nav.pushNamed(name, std::move(args)), out);
  return out;
}

// The application's routes with a plain page on "/", so the home list's own
// loading stays out of the test.
QList<NavigatorRoute> routesWithPlainHome();

// The Back button over the page in front.
inline QAbstractButton* backButtonOf(Navigator& nav) {
  Page* page = nav.currentPage();
  if (!page || !page->parentWidget()) return nullptr;
  return page->parentWidget()->findChild<QAbstractButton*>(QStringLiteral("navigatorBack"));
}

}  // namespace brelo::test
