// The KX-655 operation page's picks, routing, unlink and select all against
// loopback switches.
#include <gtest/gtest.h>

#include "feature/devices/kx655/kx655_fixture.h"
#include "feature/devices/kx655/operation.h"

using namespace brelo;
using namespace kx655_test;

namespace operation_test {

TEST(Kx655Operation, PickedOutputsTakeTheInputOfTheirSwitch) {
  MatrixBench bench;
  bench.start();
  kx655::Device& d = *bench.device;
  kx655::tapOutput(d, bench.entry(12));
  kx655::tapOutput(d, bench.entry(13));
  kx655::tapOutput(d, bench.entry(13));  // twice: dropped again
  kx655::tapOutput(d, bench.entry(37));  // an output of switch 2
  ASSERT_EQ(d.selectedOutputs().size(), 2U);
  test::run(kx655::tapInput(bench.device, bench.entry(3), 20));
  EXPECT_TRUE(d.selectedOutputs().empty());
  EXPECT_EQ(bench.fake.routePairs(0, 1), (std::vector<std::pair<int, int>>{{3, 12}}));
  // Switch 2's output is not routed to an input of switch 1.
  EXPECT_TRUE(bench.fake.routePairs(1, 1).empty());
  EXPECT_FALSE(bench.entry(37).contains("input"));

  // Unlink clears it on the switch.
  kx655::tapOutput(d, bench.entry(12));
  test::run(kx655::unlinkSelected(bench.device, 20));
  EXPECT_TRUE(bench.fake.routePairs(0, 1).empty());
  EXPECT_FALSE(bench.entry(12).contains("input"));

  // Nothing picked: an input tap sends nothing.
  const size_t writes = bench.fake.unit(0).writes.size();
  test::run(kx655::tapInput(bench.device, bench.entry(3), 20));
  EXPECT_EQ(bench.fake.unit(0).writes.size(), writes);
}

TEST(Kx655Operation, SelectAllTogglesEveryOutput) {
  MatrixBench bench;
  bench.start();
  kx655::Device& d = *bench.device;
  d.ports()["12"]["show"] = false;
  kx655::tapOutput(d, bench.entry(14));
  kx655::selectAll(d);
  EXPECT_EQ(d.selectedOutputs().size(), 22U);  // hidden ones too
  kx655::selectAll(d);
  EXPECT_TRUE(d.selectedOutputs().empty());
}

}  // namespace operation_test
