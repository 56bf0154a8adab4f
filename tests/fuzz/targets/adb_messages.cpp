// ADB messages from the TV, cut from the receive buffer.
#include "feature/devices/remotes/tcl/adb_protocol.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(adb_messages) {
  QByteArray buffer = brelo::fuzz::bytes(data, size);
  (void)brelo::adb::decodeHeader(buffer);
  for (int i = 0; i < 64; ++i) {
    if (!brelo::adb::takeMessage(buffer, i % 2 == 0)) break;
  }
}
