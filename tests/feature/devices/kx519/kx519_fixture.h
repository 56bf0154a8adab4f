#pragma once
// A KX-519/KX-765 driver beside a loopback switch of its own, with short
// waits and a record store that only counts.
#include <memory>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/kx519/device.h"
#include "support/test_support.h"

namespace kx519_test {

using namespace std::chrono_literals;

inline constexpr const char* kSwitchAddress = "127.0.51.9";

struct SwitchBench {
  explicit SwitchBench(int portCount = 24, const char* address = kSwitchAddress)
      : fake(QString::fromLatin1(address), QStringLiteral("port_hdmiportVlan")) {
    fake.enableHdmiSwitch(portCount);
    device = std::make_shared<brelo::kx519::Device>();
    device->item.id = 4;
    device->item.tag = QStringLiteral("Rack A");
    device->item.kxId = portCount == 24 ? QStringLiteral("519") : QStringLiteral("765");
    device->item.ipaddr = QString::fromLatin1(address);
    device->item.username = QStringLiteral("admin");
    device->item.password = QStringLiteral("s3cret-pass");
    device->requestTimeout = 400ms;
    device->portEditTimeout = 400ms;
    device->routingPause = 20ms;
    device->random = [](int) { return 0; };
    device->recordSaver = [this](brelo::DeviceItem record) -> QCoro::Task<bool> {
      saved.push_back(record);
      co_return saveResult;
    };
  }

  bool listen() { return fake.http.listen(); }
  // Login, init and one poll, as the main page starts.
  void start() {
    ASSERT_TRUE(listen());
    ASSERT_EQ(brelo::test::run(device->login(device->item)), brelo::ConnResult::success);
    device->init();
    brelo::test::run(device->getAllSettings());
    ASSERT_TRUE(device->settingsLoaded);
  }
  // The writes the switch received for one command.
  std::vector<brelo::test::CgiSwitchFake::Write> writesOf(const QString& command) const {
    std::vector<brelo::test::CgiSwitchFake::Write> out;
    for (const auto& w : fake.writes)
      if (w.command == command) out.push_back(w);
    return out;
  }

  brelo::test::CgiSwitchFake fake;
  std::shared_ptr<brelo::kx519::Device> device;
  std::vector<brelo::DeviceItem> saved;
  bool saveResult = true;
};

}  // namespace kx519_test
