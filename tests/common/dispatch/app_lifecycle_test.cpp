#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/app_lifecycle.h"

using namespace brelo;

namespace app_lifecycle_test {

TEST(AppLifecycle, MapsQtStates) {
  const std::pair<Qt::ApplicationState, AppLifecycleState> cases[] = {
      {Qt::ApplicationActive, AppLifecycleState::resumed},
      {Qt::ApplicationInactive, AppLifecycleState::inactive},
      {Qt::ApplicationHidden, AppLifecycleState::hidden},
      {Qt::ApplicationSuspended, AppLifecycleState::paused},
  };
  for (const auto& [qt, ours] : cases) EXPECT_EQ(lifecycleStateFor(qt), ours) << int(qt);
  EXPECT_EQ(lifecycleStateForQuit(), AppLifecycleState::detached);
}

TEST(AppLifecycle, RegistryDeliversToObservers) {
  auto& registry = AppLifecycle::instance();
  QSignalSpy spy(&registry, &AppLifecycle::stateChanged);
  registry.handleApplicationState(Qt::ApplicationSuspended);
  registry.handleApplicationState(Qt::ApplicationActive);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].value<AppLifecycleState>(), AppLifecycleState::paused);
  EXPECT_EQ(registry.current(), AppLifecycleState::resumed);
  {
    QObject observer;
    int seen = 0;
    QObject::connect(&registry, &AppLifecycle::stateChanged, &observer, [&](AppLifecycleState) { ++seen; });
    registry.notify(AppLifecycleState::hidden);
    EXPECT_EQ(seen, 1);
  }
  registry.notify(AppLifecycleState::resumed);  // a gone observer is not called
  EXPECT_EQ(spy.count(), 4);
}

}  // namespace app_lifecycle_test
