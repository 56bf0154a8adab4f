// Page hooks lent to the command queue: a closing page takes back only what
// it set, never what a newer page registered meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "feature/devices/kx7/variables/variable_manager.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace page_registration_test {

namespace {

QCoro::Task<bool> pageTestLogin(bool value) { co_return value; }

CommandExecutor::ReauthCommandRunner pageTestCommandRunner() {
  return [](QString, QString, int) { return pageTestLogin(true); };
}
CommandExecutor::ReauthMacroRunner pageTestMacroRunner() {
  return [](QString, int, QString) { return pageTestLogin(true); };
}

class PageRegistrationTest : public QueueTestBase {};

bool noHooks() {
  const CommandExecutor::PageHooks h = CommandExecutor::pageHooks();
  return !h.reauthMacroRunner && !h.reauthCommandRunner && !h.liveVariables && !h.activeLayoutDeviceId;
}

TEST_F(PageRegistrationTest, ClosingPageClearsEverythingItSet) {
  auto store = std::make_shared<VariableManager>();
  {
    const auto page = CommandExecutor::registerPage({pageTestMacroRunner(), pageTestCommandRunner(), store, 20});
    const CommandExecutor::PageHooks h = CommandExecutor::pageHooks();
    EXPECT_TRUE(h.reauthMacroRunner);
    EXPECT_TRUE(h.reauthCommandRunner);
    EXPECT_EQ(h.liveVariables, store);
    EXPECT_EQ(h.activeLayoutDeviceId, 20);
  }
  EXPECT_TRUE(noHooks());
  EXPECT_EQ(store.use_count(), 1);  // the queue keeps no closed page's store alive
}

TEST_F(PageRegistrationTest, NewerPageSurvivesTheOlderPagesClose) {
  auto older = std::make_shared<VariableManager>();
  auto newer = std::make_shared<VariableManager>();
  std::optional<CommandExecutor::PageRegistration> first =
      CommandExecutor::registerPage({.reauthCommandRunner = pageTestCommandRunner(), .liveVariables = older,
                                     .activeLayoutDeviceId = 1});
  const auto second = CommandExecutor::registerPage({.liveVariables = newer, .activeLayoutDeviceId = 2});
  first.reset();
  const CommandExecutor::PageHooks h = CommandExecutor::pageHooks();
  EXPECT_EQ(h.liveVariables, newer);
  EXPECT_EQ(h.activeLayoutDeviceId, 2);
  // The part only the first page lent goes with it.
  EXPECT_FALSE(h.reauthCommandRunner);
}

TEST_F(PageRegistrationTest, DevicePageAndLayoutPageEachKeepTheirOwnParts) {
  auto store = std::make_shared<VariableManager>();
  std::optional<CommandExecutor::PageRegistration> device =
      CommandExecutor::registerPage({.reauthMacroRunner = pageTestMacroRunner()});
  std::optional<CommandExecutor::PageRegistration> layout =
      CommandExecutor::registerPage({.liveVariables = store, .activeLayoutDeviceId = 5});
  layout.reset();
  EXPECT_TRUE(CommandExecutor::pageHooks().reauthMacroRunner);
  EXPECT_FALSE(CommandExecutor::pageHooks().liveVariables);
  device.reset();
  EXPECT_TRUE(noHooks());
}

TEST_F(PageRegistrationTest, MovedRegistrationClearsOnceFromItsNewOwner) {
  auto store = std::make_shared<VariableManager>();
  CommandExecutor::PageRegistration kept;
  {
    auto page = CommandExecutor::registerPage({.liveVariables = store});
    kept = std::move(page);
  }  // the moved-from registration clears nothing
  EXPECT_EQ(CommandExecutor::pageHooks().liveVariables, store);
  // Assigning another registration releases the one held before.
  kept = CommandExecutor::registerPage({.activeLayoutDeviceId = 3});
  EXPECT_FALSE(CommandExecutor::pageHooks().liveVariables);
  EXPECT_EQ(CommandExecutor::pageHooks().activeLayoutDeviceId, 3);
  kept.release();
  EXPECT_TRUE(noHooks());
}

TEST_F(PageRegistrationTest, RegistrationFromBeforeAResetClearsNothingAfterIt) {
  auto store = std::make_shared<VariableManager>();
  std::optional<CommandExecutor::PageRegistration> stale = CommandExecutor::registerPage({.liveVariables = store});
  CommandExecutor::resetForTests();
  EXPECT_TRUE(noHooks());
  const auto fresh = CommandExecutor::registerPage({.liveVariables = store});
  stale.reset();
  EXPECT_EQ(CommandExecutor::pageHooks().liveVariables, store);
}

}  // namespace
}  // namespace page_registration_test
}  // namespace brelo::kx7::queue_test
