// TLV8 records of the Apple TV pairing: read, written back, read again.
#include <stdexcept>

#include "feature/devices/remotes/appletv/hap_tlv8.h"
#include "feature/devices/remotes/appletv/opack.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(hap_tlv8) {
  brelo::HapTlvMap map;
  try {
    map = brelo::HapTlv::read(brelo::fuzz::bytes(data, size));
  } catch (const brelo::CompanionFormatError&) {
    return;
  }
  // What was read writes and reads back to the same records.
  const brelo::HapTlvMap again = brelo::HapTlv::read(brelo::HapTlv::write(map));
  if (!(again == map)) __builtin_trap();
}
