#pragma once
// Reads one stored value of the "devices" box straight into a DeviceItem,
// with the password restored to plain text.
#include <cstddef>
#include <cstdint>

#include "data/device_item.h"

namespace brelo {

// Gives exactly what decoding the value to JSON and reading it with
// DeviceItem::toItem gives, and raises the same errors; texts are converted
// once, straight from the stored bytes.
DeviceItem readStoredDevice(const std::uint8_t* data, std::size_t size);

}  // namespace brelo
