#include "data/device_list_order.h"

#include <algorithm>
#include <set>

namespace brelo {

void DeviceListOrder::sortByListOrder(Records& records) {
  std::stable_sort(records.begin(), records.end(), [](const DeviceItem& a, const DeviceItem& b) {
    if (a.listorder != b.listorder) return a.listorder < b.listorder;
    return a.id < b.id;
  });
}

void DeviceListOrder::sortByListOrderPreservingTies(Records& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const DeviceItem& a, const DeviceItem& b) { return a.listorder < b.listorder; });
}

bool DeviceListOrder::hasDuplicateListOrders(const Records& records) {
  std::set<int> seen;
  for (const DeviceItem& d : records)
    if (!seen.insert(d.listorder).second) return true;
  return false;
}

bool DeviceListOrder::densifyListOrder(Records& records) {
  bool changed = false;
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (records[i].listorder != int(i)) {
      records[i].listorder = int(i);
      changed = true;
    }
  }
  return changed;
}

bool DeviceListOrder::isContiguousDense(const Records& records) {
  if (records.isEmpty()) return true;
  if (hasDuplicateListOrders(records)) return false;
  const int n = int(records.size());
  for (const DeviceItem& d : records)
    if (d.listorder < 0 || d.listorder >= n) return false;
  return true;
}

bool DeviceListOrder::listOrderTaken(const Records& records, int order) {
  return std::any_of(records.begin(), records.end(), [&](const DeviceItem& d) { return d.listorder == order; });
}

bool DeviceListOrder::listOrderTakenByOther(const Records& records, int order, int id) {
  return std::any_of(records.begin(), records.end(),
                     [&](const DeviceItem& d) { return d.id != id && d.listorder == order; });
}

int DeviceListOrder::nextListOrder(const Records& records) {
  if (records.isEmpty()) return 0;
  int largest = records.front().listorder;
  for (const DeviceItem& d : records) largest = std::max(largest, d.listorder);
  return largest < 0 ? 0 : largest + 1;
}

int DeviceListOrder::resolveUpdateListOrder(const Records& records, int id, int incoming, std::optional<int> existing) {
  if (incoming == 0 && existing && *existing != 0 && listOrderTakenByOther(records, 0, id)) return *existing;
  return incoming;
}

bool DeviceListOrder::rectifyListOrdersIfNeeded(Records& records, bool keepPresentOrder) {
  if (records.isEmpty() || !hasDuplicateListOrders(records)) return false;
  if (!keepPresentOrder) sortByListOrder(records);
  densifyListOrder(records);
  return true;
}

void DeviceListOrder::applyManualHomeOrderNumbers(Records& others, Records& visible) {
  for (qsizetype i = 0; i < visible.size(); ++i) visible[i].listorder = int(i);
  for (qsizetype j = 0; j < others.size(); ++j) others[j].listorder = int(visible.size() + j);
}

}  // namespace brelo
