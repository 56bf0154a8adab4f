#include <utility>

#include <gtest/gtest.h>

#include "common/json.h"
#include "fake_driver.h"

namespace brelo {
namespace device_driver_test {

using Counts = DeviceDriver::WriteCounts;

// Each writable handout moves the count of its own map; reading through a
// const driver moves none, so a driver can tell an untouched map.
TEST(DeviceDriverWriteCounts, MoveWithEachWritableAccessOfTheirMapOnly) {
  test::FakeDriver d;
  const DeviceDriver& view = d;
  const Counts start = d.writeCounts();
  (void)view.settings().size();
  (void)view.ports().size();
  (void)view.modes().size();
  EXPECT_EQ(d.writeCounts(), start);

  struct Case {
    const char* what;
    void (*write)(DeviceDriver&);
    Counts expected;
  };
  const Case cases[] = {
      {"settings", [](DeviceDriver& x) { x.settings()["a"] = 1; }, {1, 0, 0}},
      {"ports", [](DeviceDriver& x) { x.ports()["1"]["name"] = "In"; }, {0, 1, 0}},
      {"modes", [](DeviceDriver& x) { x.modes() = Json::object({{"1", {{"name", "P"}}}}); }, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Counts before = d.writeCounts();
    c.write(d);
    const Counts after = d.writeCounts();
    EXPECT_EQ(after.settings - before.settings, c.expected.settings) << c.what;
    EXPECT_EQ(after.ports - before.ports, c.expected.ports) << c.what;
    EXPECT_EQ(after.modes - before.modes, c.expected.modes) << c.what;
  }
}

}  // namespace device_driver_test
}  // namespace brelo
