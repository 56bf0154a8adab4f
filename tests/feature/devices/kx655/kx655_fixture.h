#pragma once
// A KX-655 driver beside loopback switches of its own (127.0.66.N), with
// short waits and a record store that only counts.
#include <memory>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/kx655_fake.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/parser.h"
#include "support/test_support.h"

namespace kx655_test {

using namespace std::chrono_literals;

inline constexpr const char* kFirstAddress = "127.0.66.1";
// For a second bench in the same test.
inline constexpr const char* kOtherAddress = "127.0.66.21";

struct MatrixBench {
  explicit MatrixBench(int switches = 2, const char* first = kFirstAddress)
      : fake(brelo::test::DeviceFake::loopbackAddresses(QString::fromLatin1(first), switches)) {
    device = std::make_shared<brelo::kx655::Device>();
    device->item.id = 9;
    device->item.tag = QStringLiteral("Matrix");
    device->item.kxId = QStringLiteral("655");
    device->item.ipaddr = fake.address(0);
    device->item.username = QStringLiteral("admin");
    device->item.password = QStringLiteral("s3cret-pass");
    device->requestTimeout = 400ms;
    device->routingPause = 20ms;
    device->ownAddressPause = 1ms;
    device->random = [](int) { return 0; };
    device->recordSaver = [this](brelo::DeviceItem record) -> QCoro::Task<bool> {
      saved.push_back(record);
      co_return true;
    };
  }

  // The switch list naming every switch of the fake, ids 1..N.
  brelo::Json switchList() const {
    brelo::Json list = brelo::Json::array();
    for (int i = 0; i < fake.unitCount(); ++i)
      list.push_back(brelo::kx655::switchEntry(i + 1, fake.address(i), QStringLiteral("Switch%1").arg(i + 1), 24));
    return list;
  }
  // Init from an empty record, the switch list set, login and one poll
  // (the fake's log starts after the login).
  void start() {
    ASSERT_TRUE(fake.listen());
    device->init();
    device->settings()["options"]["switches"] = switchList();
    ASSERT_EQ(brelo::test::run(device->login(device->item)), brelo::ConnResult::success);
    fake.clearLog();
    brelo::test::run(device->getAllSettings());
    ASSERT_TRUE(device->settingsLoaded);
  }
  const brelo::Json& entry(int globalKey) const { return device->ports()[std::to_string(globalKey)]; }
  // The routing writes one switch received.
  QList<QByteArray> routingBodies(int unit) const {
    QList<QByteArray> out;
    for (const auto& w : fake.unit(unit).writes)
      if (w.command == "hdmi_hdmiportVlanEdit") out << w.body;
    return out;
  }

  brelo::test::Kx655Fake fake;
  std::shared_ptr<brelo::kx655::Device> device;
  std::vector<brelo::DeviceItem> saved;
};

}  // namespace kx655_test
