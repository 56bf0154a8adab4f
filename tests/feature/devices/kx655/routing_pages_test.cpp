// The KX-655 inputs and outputs tabs: rows, drop-down items, and the route
// changes they write to loopback switches.
#include <gtest/gtest.h>

#include "feature/devices/kx655/kx655_fixture.h"
#include "feature/devices/kx655/routing_pages.h"

using namespace brelo;
using namespace kx655_test;

namespace routing_pages_test {

namespace kx655_pages_test {

using Pairs = std::vector<std::pair<int, int>>;

// Waits until switch `unit` has taken `count` routing writes.
bool waitWrites(const MatrixBench& bench, int unit, int count) {
  return test::waitUntil([&] { return bench.routingBodies(unit).size() >= count; });
}

const kx655::InputRow* rowOf(const QList<kx655::InputRow>& rows, int key) {
  for (const auto& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}

}  // namespace kx655_pages_test
using namespace kx655_pages_test;

TEST(Kx655InputsPage, RowsNameShownFedOutputsAndTheirStreams) {
  MatrixBench bench(1);
  bench.fake.route(0, 1, 2, 12);
  bench.fake.route(0, 1, 2, 13);
  bench.start();
  kx655::Device& d = *bench.device;
  d.ports()["13"]["show"] = false;  // hidden outputs are not named
  d.settings()["streams"] = Json{{"input_2", "rtsp://127.0.0.1/two"}, {"input_3", ""}};
  const auto rows = kx655::inputRows(d);
  ASSERT_EQ(rows.size(), d.inputList.size());
  const auto* two = rowOf(rows, 2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->subtitle, d.getPortName(bench.entry(12)));
  EXPECT_EQ(two->streamUrl, QString("rtsp://127.0.0.1/two"));
  EXPECT_EQ(rowOf(rows, 3)->subtitle, "---");
  EXPECT_FALSE(rowOf(rows, 3)->streamUrl);  // empty
  EXPECT_FALSE(rowOf(rows, 4)->streamUrl);  // absent
  d.settings().erase("streams");
  EXPECT_FALSE(kx655::inputRows(d)[2].streamUrl);
}

TEST(Kx655InputsPage, SelectOutputsTogglesAndMovesRoutes) {
  MatrixBench bench(1);
  bench.fake.route(0, 1, 4, 15);
  bench.start();
  const Json two = bench.entry(2);
  auto routedTo = [&](const Json& input, int key) {
    for (const auto& b : kx655::selectOutputsButtons(*bench.device, input))
      if (b.key == key) return b.routed;
    ADD_FAILURE() << "no button " << key;
    return false;
  };
  EXPECT_FALSE(routedTo(two, 12));
  kx655::toggleOutputForInput(bench.device, two, bench.entry(12));
  // The model and the buttons change before the write is answered.
  EXPECT_TRUE(routedTo(two, 12));
  ASSERT_TRUE(waitWrites(bench, 0, 1));
  EXPECT_EQ(bench.fake.routePairs(0, 1), (Pairs{{2, 12}, {4, 15}}));

  // An output another input feeds moves over.
  kx655::toggleOutputForInput(bench.device, two, bench.entry(15));
  EXPECT_TRUE(routedTo(two, 15));
  EXPECT_FALSE(routedTo(bench.entry(4), 15));
  ASSERT_TRUE(waitWrites(bench, 0, 2));
  ASSERT_TRUE(test::waitUntil([&] { return bench.fake.routePairs(0, 1) == Pairs{{2, 12}, {2, 15}}; }));

  // A routed output pressed again loses its route.
  kx655::toggleOutputForInput(bench.device, two, bench.entry(12));
  EXPECT_FALSE(routedTo(two, 12));
  ASSERT_TRUE(test::waitUntil([&] { return bench.fake.routePairs(0, 1) == Pairs{{2, 15}}; }));
}

TEST(Kx655InputsPage, AUserWritesPresetOne) {
  MatrixBench bench(1);
  bench.fake.unit(0).activeMode = 3;
  bench.start();
  ASSERT_EQ(bench.device->activeMode(), 3);
  bench.device->settings()["options"]["privilege"] = "user";
  kx655::toggleOutputForInput(bench.device, bench.entry(1), bench.entry(12));
  EXPECT_EQ(bench.device->activeMode(), 1);
  ASSERT_TRUE(waitWrites(bench, 0, 1));
  EXPECT_EQ(bench.routingBodies(0)[0], "_ds=1&mode=1&&outport1_12=on&presets=1&_de=1");
}

TEST(Kx655InputsPage, HeaderMenuRoutesEveryOutputOfEverySwitch) {
  MatrixBench bench(2);
  bench.start();
  kx655::Device& d = *bench.device;
  d.ports()["14"]["show"] = false;
  const auto items = kx655::inputRouteAllItems(d);
  ASSERT_FALSE(items.isEmpty());
  EXPECT_EQ(items[3].value, "1_3");
  const int before = d.refresh.value();
  kx655::routeAllToInput(bench.device, items[3].value);
  EXPECT_GT(d.refresh.value(), before);
  for (int key : d.outputList) EXPECT_EQ(bench.entry(key)["input"], 3) << key;  // hidden 14 too
  ASSERT_TRUE(waitWrites(bench, 0, 1));
  ASSERT_TRUE(waitWrites(bench, 1, 1));
  EXPECT_EQ(bench.fake.routePairs(0, 1).size(), 11U);
  EXPECT_EQ(bench.fake.routePairs(1, 1).size(), 11U);
  for (const auto& [in, out] : bench.fake.routePairs(1, 1)) EXPECT_EQ(in, 3) << out;

  // A value that does not split in two changes no route but still writes.
  kx655::routeAllToInput(bench.device, "3");
  EXPECT_EQ(bench.entry(12)["input"], 3);
}

TEST(Kx655InputsPage, PresetRowByShapeAndSwitchCount) {
  MatrixBench one(1), two(2, kOtherAddress);
  one.start();
  two.start();
  EXPECT_TRUE(kx655::inputsShowModesRow(*one.device, 1.6));
  EXPECT_FALSE(kx655::inputsShowModesRow(*two.device, 1.6));
  EXPECT_TRUE(kx655::inputsShowModesRow(*two.device, 0.6));
  EXPECT_TRUE(kx655::inputsShowModesRow(*two.device, 1.0));
  EXPECT_TRUE(kx655::outputsShowModesRow(*one.device));
  EXPECT_FALSE(kx655::outputsShowModesRow(*two.device));
}

TEST(Kx655OutputsPage, ItemsPerSwitchAndTheCurrentSource) {
  MatrixBench bench(2);
  bench.fake.route(1, 1, 3, 20);
  bench.start();
  kx655::Device& d = *bench.device;
  const auto items = kx655::outputSourceItems(d);
  ASSERT_EQ(items.size(), 22);
  EXPECT_EQ(items[3].value, "3_1");
  EXPECT_EQ(items[11 + 3].value, "3_2");
  // The current value is the first shown input of that number, whatever its switch.
  EXPECT_EQ(kx655::outputCurrentSource(d, bench.entry(44)), QString("3_1"));
  d.ports()["3"]["show"] = false;
  EXPECT_EQ(kx655::outputCurrentSource(d, bench.entry(44)), QString("3_2"));
  d.ports()["27"]["show"] = false;
  EXPECT_FALSE(kx655::outputCurrentSource(d, bench.entry(44)));
  EXPECT_FALSE(kx655::outputCurrentSource(d, bench.entry(12)));  // no source
  EXPECT_EQ(kx655::outputRouteAllItems(d).size(), 20);
}

TEST(Kx655OutputsPage, ChoosingASourceWritesItsNumberOnTheOutputsSwitch) {
  MatrixBench bench(2);
  bench.fake.route(1, 1, 3, 20);
  bench.start();
  kx655::Device& d = *bench.device;
  // Input 5 of switch 1 chosen for an output of switch 2: number 5 on switch 2.
  kx655::chooseOutputSource(bench.device, bench.entry(45), "5_1");
  EXPECT_EQ(bench.entry(45)["input"], 5);
  ASSERT_TRUE(test::waitUntil([&] { return bench.fake.routePairs(1, 1) == Pairs{{3, 20}, {5, 21}}; }));
  // A value without a number takes the source away.
  kx655::chooseOutputSource(bench.device, bench.entry(44), "none");
  EXPECT_FALSE(bench.entry(44).contains("input"));
  ASSERT_TRUE(test::waitUntil([&] { return bench.fake.routePairs(1, 1) == Pairs{{5, 21}}; }));
  EXPECT_TRUE(bench.routingBodies(0).isEmpty());

  kx655::routeAllOutputs(bench.device, 7);
  for (int key : d.outputList) EXPECT_EQ(bench.entry(key)["input"], 7) << key;
  ASSERT_TRUE(test::waitUntil([&] { return bench.fake.routePairs(0, 1).size() == 11U; }));
}

}  // namespace routing_pages_test
