#include "feature/devices/local_model/sx_binary_status.h"

#include <algorithm>

#include "common/json.h"

namespace brelo::sx_status {

int slotValue(unsigned char byte) { return byte >= kHighBase ? byte - kHighBase : byte; }

namespace {
std::optional<qsizetype> firstSlot(const QByteArray& reply, const Layout& layout) {
  const qsizetype marker = reply.indexOf(kMarker);
  if (marker < 0) return std::nullopt;
  return marker + qsizetype(qstrlen(kMarker)) + layout.skip;
}

qsizetype slotsNeeded(const Layout& layout) {
  qsizetype end = 0;
  for (const Field& f : layout.fields) end = std::max<qsizetype>(end, f.first + f.count);
  return end;
}
}  // namespace

std::optional<Json> parseSxStatusBlock(const QByteArray& reply, const Layout& layout) {
  const std::optional<qsizetype> start = firstSlot(reply, layout);
  if (!start || reply.size() < *start + slotsNeeded(layout)) return std::nullopt;
  Json out = Json::object();
  for (const Field& f : layout.fields) {
    Json list = Json::array();
    for (int i = 0; i < f.count; ++i) list.push_back(slotValue(static_cast<unsigned char>(reply[*start + f.first + i])));
    out[f.key] = std::move(list);
  }
  return out;
}

}  // namespace brelo::sx_status
