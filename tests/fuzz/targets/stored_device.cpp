// A device row's stored value bytes, as the device list reads them.
#include <stdexcept>

#include "data/device_item.h"
#include "data/stored_device_reader.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(stored_device) {
  // A row that does not read raises; the device list logs it and skips the row.
  try {
    bool plainSecret = false;
    (void)brelo::readStoredDevice(data, size, &plainSecret);
  } catch (const std::exception&) {
  }
}
