#pragma once
// Fixtures of the command editor tests: stored hub records and layouts.
#include <memory>

#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/commands/command_form.h"

namespace brelo::kx7::cmdform_test {

using Field = CommandForm::Field;

inline DeviceItem deviceRecord(int id, const QString& kxId, const QString& tag, const QString& data = QString()) {
  DeviceItem d;
  d.id = id;
  d.kxId = kxId;
  d.tag = tag;
  d.data = data;
  return d;
}

// Hub 50 ("Den") with members 61 and 62 and default 61; hub 51 with no members.
class StoredHubs : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& all = DeviceData::allDevices();
    saved = all;
    all.clear();
    all << deviceRecord(50, QStringLiteral("-13"), QStringLiteral("Den"),
                        QStringLiteral(R"({"memberIds":[61,62],"defaultMemberId":61})"))
        << deviceRecord(51, QStringLiteral("-13"), QString(), QStringLiteral(R"({"memberIds":[]})"))
        << deviceRecord(61, QStringLiteral("-10"), QStringLiteral("Living TV"))
        << deviceRecord(62, QStringLiteral("-11"), QString());
    all.last().displayName = QStringLiteral("Bedroom");
  }
  void TearDown() override { DeviceData::allDevices() = saved; }

  static DeviceItem panelRecord(std::optional<int> hubId = std::nullopt) {
    DeviceItem d = deviceRecord(7, QStringLiteral("-2"), QStringLiteral("Panel"));
    d.ipaddr = QStringLiteral("192.0.2.1");
    if (hubId) d.data = QStringLiteral(R"({"layout":{"remoteHubId":%1}})").arg(*hubId);
    return d;
  }

  QList<DeviceItem> saved;
};

inline LayoutCommandPtr command(LayoutCommand::CustomArgs a) { return LayoutCommand::custom(a); }

inline ButtonGroupPtr groupSharing(const QString& id, const QString& commandId, const QString& templateText) {
  return std::make_shared<ButtonGroup>(id, id, std::make_shared<QStringList>(), templateText,
                                       std::make_shared<IndexMappingList>(), std::make_shared<IndexMappingList>(),
                                       Protocol::tcp, commandId);
}

}  // namespace brelo::kx7::cmdform_test
