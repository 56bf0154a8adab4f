#include <gtest/gtest.h>

#include "data/device_list_order.h"

using brelo::DeviceItem;
using brelo::DeviceListOrder;

namespace device_list_order_test {

namespace {

QList<DeviceItem> recs(std::initializer_list<std::pair<int, int>> idOrder) {
  QList<DeviceItem> out;
  for (auto [id, order] : idOrder) {
    DeviceItem d;
    d.id = id;
    d.listorder = order;
    out << d;
  }
  return out;
}

QList<int> idsOf(const QList<DeviceItem>& l) {
  QList<int> out;
  for (const auto& d : l) out << d.id;
  return out;
}

QList<int> ordersOf(const QList<DeviceItem>& l) {
  QList<int> out;
  for (const auto& d : l) out << d.listorder;
  return out;
}

TEST(DeviceListOrder, NextAndDensify) {
  EXPECT_EQ(DeviceListOrder::nextListOrder({}), 0);
  EXPECT_EQ(DeviceListOrder::nextListOrder(recs({{1, 0}, {2, 1}, {3, 7}})), 8);
  EXPECT_EQ(DeviceListOrder::nextListOrder(recs({{1, -3}, {2, -1}})), 0);
  auto l = recs({{1, 5}, {2, 9}, {3, 12}});
  EXPECT_TRUE(DeviceListOrder::densifyListOrder(l));
  EXPECT_EQ(ordersOf(l), (QList<int>{0, 1, 2}));
  EXPECT_FALSE(DeviceListOrder::densifyListOrder(l));
}

TEST(DeviceListOrder, DensityAndSorting) {
  EXPECT_TRUE(DeviceListOrder::isContiguousDense({}));
  EXPECT_TRUE(DeviceListOrder::isContiguousDense(recs({{1, 1}, {2, 0}, {3, 2}})));
  EXPECT_FALSE(DeviceListOrder::isContiguousDense(recs({{1, 0}, {2, 2}})));
  EXPECT_FALSE(DeviceListOrder::isContiguousDense(recs({{1, 0}, {2, 0}})));
  auto l = recs({{9, 1}, {3, 1}, {5, 0}});
  DeviceListOrder::sortByListOrder(l);
  EXPECT_EQ(idsOf(l), (QList<int>{5, 3, 9}));
  auto t = recs({{9, 1}, {3, 1}});
  DeviceListOrder::sortByListOrderPreservingTies(t);
  EXPECT_EQ(idsOf(t), (QList<int>{9, 3}));
}

TEST(DeviceListOrder, UpdateCollisionRule) {
  const auto l = recs({{1, 3}, {2, 0}});
  EXPECT_EQ(DeviceListOrder::resolveUpdateListOrder(l, 1, 0, 3), 3);
  EXPECT_EQ(DeviceListOrder::resolveUpdateListOrder(recs({{1, 3}, {2, 1}}), 1, 0, 3), 0);
  EXPECT_EQ(DeviceListOrder::resolveUpdateListOrder(l, 1, 0, std::nullopt), 0);
  EXPECT_EQ(DeviceListOrder::resolveUpdateListOrder(l, 1, 5, 3), 5);
}

TEST(DeviceListOrder, RectifyAndManualNumbers) {
  auto same = recs({{1, 0}, {2, 2}, {3, 5}});
  EXPECT_FALSE(DeviceListOrder::rectifyListOrdersIfNeeded(same, false));
  EXPECT_EQ(ordersOf(same), (QList<int>{0, 2, 5}));
  auto dup = recs({{8, 2}, {1, 0}, {3, 2}});
  EXPECT_TRUE(DeviceListOrder::rectifyListOrdersIfNeeded(dup, true));
  EXPECT_EQ(idsOf(dup), (QList<int>{8, 1, 3}));
  EXPECT_EQ(ordersOf(dup), (QList<int>{0, 1, 2}));
  auto dup2 = recs({{8, 2}, {1, 0}, {3, 2}});
  DeviceListOrder::rectifyListOrdersIfNeeded(dup2, false);
  EXPECT_EQ(idsOf(dup2), (QList<int>{1, 3, 8}));
  auto visible = recs({{4, 9}, {5, 9}});
  auto others = recs({{6, 0}});
  DeviceListOrder::applyManualHomeOrderNumbers(others, visible);
  EXPECT_EQ(ordersOf(visible), (QList<int>{0, 1}));
  EXPECT_EQ(ordersOf(others), (QList<int>{2}));
}

}  // namespace

}  // namespace device_list_order_test
