// OPACK values of the Apple TV companion protocol.
#include <stdexcept>

#include "feature/devices/remotes/appletv/opack.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(opack) {
  const QByteArray input = brelo::fuzz::bytes(data, size);
  try {
    const brelo::OpackValue value = brelo::Opack::unpackMap(input);
    (void)brelo::Opack::pack(value);
  } catch (const brelo::CompanionFormatError&) {
  } catch (const std::out_of_range&) {
  }
  try {
    (void)brelo::Opack::unpack(input);
  } catch (const brelo::CompanionFormatError&) {
  } catch (const std::out_of_range&) {
  }
}
