#include <gtest/gtest.h>

#include "common/app_shell.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

namespace brelo::test {
namespace app_shell_test {

namespace {

TEST(AppShell, RouteNamesWithAndWithoutTheLeadingSlash) {
  EXPECT_EQ(normalizedRouteName("MainPageRemoteRoku"), "/MainPageRemoteRoku");
  EXPECT_EQ(normalizedRouteName("/MainPageKX-7"), "/MainPageKX-7");
  EXPECT_EQ(normalizedRouteName(""), "");
}

TEST(AppShell, GlobalBarsCloseOnlyWhenOneIsShowing) {
  FakeAppShell shell;
  EXPECT_FALSE(closeAllSnackbars());
  showLoadingOverlay(10, "Connecting...");
  ASSERT_EQ(shell.bars.size(), 1);
  EXPECT_TRUE(shell.bars[0].loadingOverlay);
  EXPECT_EQ(shell.bars[0].text, "Connecting...");
  EXPECT_EQ(shell.bars[0].durationMs, 10000);
  showRSnackbar("Local network connected");
  EXPECT_EQ(shell.cancelCount, 1);  // the overlay went first
  EXPECT_TRUE(closeAllSnackbars());
  showLoadingOverlay();
  EXPECT_TRUE(shell.bars.last().text.isEmpty());  // "message" counts as none
}

TEST(AppShell, PageBarReplacesAndSkipsAClosedPage) {
  PageContext page;
  QStringList shown;
  int cleared = 0;
  QObject::connect(&page, &PageContext::messageRequested, [&](const QString& t, int) { shown << t; });
  QObject::connect(&page, &PageContext::clearRequested, [&] { ++cleared; });
  showNSnackbar(&page, "one");
  showSnackbar("two", &page);
  EXPECT_EQ(shown, QStringList({"one", "two"}));
  EXPECT_EQ(cleared, 2);
  page.setMounted(false);
  showNSnackbar(&page, "three");
  EXPECT_EQ(shown.size(), 2);
}

QCoro::Task<void> pushAndWait(QString name, RouteResult& got, bool& done) {
  got = co_await AppShell::instance()->pushNamed(name, {});
  done = true;
}

TEST(AppShell, FakeShellHoldsARouteOpenUntilClosed) {
  FakeAppShell shell;
  bool done = false;
  RouteResult got;
  auto waiter = pushAndWait("CategoryPage", got, done);
  EXPECT_FALSE(done);
  EXPECT_EQ(shell.currentRouteName(), "/CategoryPage");
  shell.closeRoute(QVariant(true));
  EXPECT_TRUE(waitUntil([&] { return done; }));
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->toBool());
}

}  // namespace
}  // namespace app_shell_test
}  // namespace brelo::test
