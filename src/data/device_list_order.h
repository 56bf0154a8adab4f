#pragma once
// The rules that keep home-list positions usable. Functions that reorder or
// renumber change the list and its records in place.
#include <optional>

#include <QList>

#include "data/device_item.h"

namespace brelo {

class DeviceListOrder {
 public:
  using Records = QList<DeviceItem>;
  static void sortByListOrder(Records& records);
  static void sortByListOrderPreservingTies(Records& records);
  static bool hasDuplicateListOrders(const Records& records);
  static bool densifyListOrder(Records& records);
  static bool isContiguousDense(const Records& records);
  static bool listOrderTaken(const Records& records, int order);
  static bool listOrderTakenByOther(const Records& records, int order, int id);
  static int nextListOrder(const Records& records);
  static int resolveUpdateListOrder(const Records& records, int id, int incoming, std::optional<int> existing);
  static bool rectifyListOrdersIfNeeded(Records& records, bool keepPresentOrder);
  static void applyManualHomeOrderNumbers(Records& others, Records& visible);
};

}  // namespace brelo
