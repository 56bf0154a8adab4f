#pragma once
// The Sx binary status block of the HDMI matrix processors: after the marker
// "WEB" the device writes a run of bytes to skip, then one byte per slot;
// bytes of 160 and more stand for the value less 160. Each model names its
// fields by byte positions counted from the first slot; the positions decide
// how much of the block must be there.
#include <optional>
#include <vector>

#include <QByteArray>

#include "common/json_fwd.h"

namespace brelo::sx_status {

inline constexpr const char* kMarker = "WEB";
inline constexpr int kHighBase = 160;

// `count` consecutive slot bytes from position `first`, stored under `key`
// as a list of integers.
struct Field {
  const char* key;
  int first;
  int count;
};

struct Layout {
  int skip = 0;  // bytes between the marker and the first slot
  std::vector<Field> fields;
};

int slotValue(unsigned char byte);
// The fields of the block in `reply`, or none when it has no marker or ends
// before the last byte a field needs.
std::optional<Json> parseSxStatusBlock(const QByteArray& reply, const Layout& layout);

}  // namespace brelo::sx_status
