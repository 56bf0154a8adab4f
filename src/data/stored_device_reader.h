#pragma once
// Reads one stored value of the "devices" box straight into a DeviceItem,
// with its sealed secrets opened (an unreadable one stays sealed).
#include <cstddef>
#include <cstdint>

#include "data/device_item.h"

namespace brelo {

// Gives exactly what decoding the value to JSON and reading it with
// DeviceItem::toItem gives, and raises the same errors; texts are converted
// once, straight from the stored bytes.
// `heldPlainSecret`, when given, tells whether the row still held a secret in
// the clear and should be written back sealed.
DeviceItem readStoredDevice(const std::uint8_t* data, std::size_t size, bool* heldPlainSecret = nullptr);

}  // namespace brelo
