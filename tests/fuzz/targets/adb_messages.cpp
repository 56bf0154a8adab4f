// ADB messages from the TV, cut from the receive buffer. A malformed header
// or payload raises WireFormatError, which ends the connection.
#include "feature/devices/remotes/common/wire_errors.h"
#include "feature/devices/remotes/tcl/adb_protocol.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(adb_messages) {
  QByteArray buffer = brelo::fuzz::bytes(data, size);
  try {
    (void)brelo::adb::decodeHeader(buffer);
    for (int i = 0; i < 64; ++i) {
      if (!brelo::adb::takeMessage(buffer, i % 2 == 0)) break;
    }
  } catch (const brelo::WireFormatError&) {
  }
}
