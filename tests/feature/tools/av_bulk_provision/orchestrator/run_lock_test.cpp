#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"

namespace brelo::avbp {
namespace run_lock_test {

namespace {

// The wizard's run, lanes and hand switch work overlap: the lock stays the
// wizard's until the last of its holds is given back; the MCP tools still
// get it only once and only when it is free.
TEST(ProvisionRunLockTest, TheWizardsHoldsAreCountedAndMcpGetsItOnlyWhenFree) {
  ProvisionRunLock::resetForTests();
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::wizard));  // a hand operation
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::wizard));  // the run starts meanwhile
  ProvisionRunLock::release(ProvisionRunOwner::wizard);                  // the hand operation ends
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::wizard);
  EXPECT_FALSE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  ProvisionRunLock::release(ProvisionRunOwner::mcp);  // not the holder: nothing
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::wizard);
  ProvisionRunLock::release(ProvisionRunOwner::wizard);
  EXPECT_FALSE(ProvisionRunLock::holder());

  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  EXPECT_FALSE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  EXPECT_FALSE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::wizard));
  EXPECT_EQ(ProvisionRunLock::wizardRefusal(), QStringLiteral("An MCP provisioning run is in progress."));
  ProvisionRunLock::release(ProvisionRunOwner::wizard);  // not the holder: nothing
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::mcp);
  ProvisionRunLock::release(ProvisionRunOwner::mcp);
  EXPECT_FALSE(ProvisionRunLock::holder());
}

}  // namespace
}  // namespace run_lock_test
}  // namespace brelo::avbp
