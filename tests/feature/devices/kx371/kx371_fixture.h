#pragma once
// A mixer driver for one record, with its documents repaired as the main
// page does, and short waits for status reads against the loopback fake.
#include <memory>

#include "data/device_item.h"
#include "feature/devices/kx371/device.h"

namespace kx371_test {

inline std::shared_ptr<brelo::kx371::Device> mixerFor(const QString& address, const char* kxId = "371") {
  auto device = std::make_shared<brelo::kx371::Device>();
  device->item.ipaddr = address;
  device->item.kxId = QString::fromLatin1(kxId);
  device->item.tag = QStringLiteral("Mixer");
  device->initSettings();
  return device;
}

// Restores the read and login waits after each test.
struct ShortWaits {
  ShortWaits() {
    auto& read = brelo::kx371::Device::statusReadOptions();
    read = brelo::kx371::StatusReadOptions{};
    read.readTimeout = std::chrono::milliseconds(600);
    auto& login = brelo::kx371::Device::loginOptions();
    login = brelo::kx371::LoginOptions{};
    login.connectTimeout = std::chrono::milliseconds(300);
    login.settle = std::chrono::milliseconds(10);
  }
  ~ShortWaits() {
    brelo::kx371::Device::statusReadOptions() = brelo::kx371::StatusReadOptions{};
    brelo::kx371::Device::loginOptions() = brelo::kx371::LoginOptions{};
  }
};

}  // namespace kx371_test
