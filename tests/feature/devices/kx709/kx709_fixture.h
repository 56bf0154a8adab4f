#pragma once
// A KX-709 driver beside four loopback units (127.0.70.1-4) with short waits,
// a listener on 127.0.0.1 and a record store that only counts.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/iptv_unit_fake.h"
#include "feature/devices/kx709/device.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace kx709_test {

using namespace std::chrono_literals;
using brelo::Json;
using brelo::kx709::Device;
using brelo::kx709::UnitRef;
using brelo::test::IptvUnitFake;

inline constexpr const char* kFirstUnit = "127.0.70.1";
inline constexpr const char* kScanGroup = "127.0.70.255";

inline UnitRef rxRef(int id) { return UnitRef{QStringLiteral("rx"), id}; }
inline UnitRef txRef(int id) { return UnitRef{QStringLiteral("tx"), id}; }

// A unit record as the add dialog makes it.
inline Json unitRecord(int id, const QString& name, const QString& ip, const char* type, int groupId = -1) {
  Json u = Json::object();
  u["id"] = id;
  u["name"] = name;
  u["ip"] = ip;
  u["port"] = 9001;
  u["groupId"] = groupId;
  u["connected"] = true;
  u["type"] = type;
  return u;
}

// Locks `keys` of `group` in the record's user lock.
inline void lockFunctions(brelo::DeviceItem& item, const char* group, std::initializer_list<const char*> keys) {
  Json data = Json::object();
  data["installer"]["userLock"] = true;
  for (const char* k : keys) data["installer"]["lockedFunctions"][group][k]["enabled"] = true;
  item.data = brelo::jsonEncode(data);
}

// A driver that talks to no unit: the demo record, or any address with no
// fake behind it; stores are counted and answer `storeResult`.
struct OfflineDevice {
  explicit OfflineDevice(bool demo = true) : device(std::make_shared<Device>()) {
    device->item.id = 9;
    device->item.tag = QStringLiteral("Lobby AV");
    device->item.ipaddr = demo ? QStringLiteral("999.999.999.999") : QStringLiteral("127.0.70.200");
    device->recordSaver = [this](brelo::DeviceItem record) -> QCoro::Task<bool> {
      saved.push_back(record);
      co_return storeResult;
    };
  }
  Json& record(const char* type, int index) { return device->units(type)[static_cast<size_t>(index)]; }
  void add(const char* type, int id, const QString& name, const QString& ip, int groupId = -1) {
    device->units(type).push_back(unitRecord(id, name, ip, type, groupId));
  }
  std::shared_ptr<Device> device;
  std::vector<brelo::DeviceItem> saved;
  bool storeResult = true;
};

// The machine's interfaces as a test gives them; none by default, so the
// driver keeps 127.0.0.1 and the units answer on loopback.
struct FakeNics {
  explicit FakeNics(QList<brelo::PlatformIpv4Interface> nics = {}, std::optional<QString> wifi = std::nullopt) {
    brelo::LocalIpv4Platform::setInterfaceQuery([nics](bool) { return std::optional(nics); });
    brelo::LocalIpv4Platform::setWifiQuery([wifi] { return wifi; });
  }
  ~FakeNics() { brelo::LocalIpv4Platform::reset(); }
};

struct UnitsBench {
  explicit UnitsBench(int count = 4) : fake(IptvUnitFake::loopbackAddresses(QString::fromLatin1(kFirstUnit), count)) {
    device = std::make_shared<Device>();
    device->item.id = 7;
    device->item.ipaddr = QStringLiteral("127.0.70.100");
    device->entryGap = 10ms;
    device->scanRepeatGap = 10ms;
    device->telnetTimings.connectTimeout = 500ms;
    device->telnetTimings.quiet = 150ms;
    device->telnetTimings.closeTimeout = 500ms;
    device->scanBroadcastAddress = QString::fromLatin1(kScanGroup);
    device->recordSaver = [this](brelo::DeviceItem record) -> QCoro::Task<bool> {
      saved.push_back(record);
      co_return true;
    };
    fake.splitGap = 100ms;
  }

  void listen() {
    ASSERT_TRUE(fake.listen());
    ASSERT_TRUE(fake.listenScanGroup(QString::fromLatin1(kScanGroup)));
  }

  // Unit i of the fake taken into the records ("rx" unless it transmits).
  void addKnown(int i, int id) {
    const auto& u = fake.unit(i);
    device->units(u.transmitter ? "tx" : "rx").push_back(unitRecord(id, u.name, fake.address(i), u.transmitter ? "tx" : "rx"));
  }

  Json& record(const char* type, int index) { return device->units(type)[static_cast<size_t>(index)]; }

  void setMode(const char* mode) { device->settings()["networkControlMode"] = mode; }

  FakeNics nics;
  IptvUnitFake fake;
  std::shared_ptr<Device> device;
  std::vector<brelo::DeviceItem> saved;
};

}  // namespace kx709_test
