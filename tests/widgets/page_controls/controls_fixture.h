#pragma once
// What the page-control tests share: a driver with the contract's members
// set from the test, an 8x8 routing map, and a fixture with a fresh device
// store, a fake shell and a page context that records its bars.
#include <optional>

#include <QStringList>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/device_driver.h"
#include "common/json.h"
#include "data/device_data.h"
#include "common/secret_store.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

namespace brelo::test {

class ControlsTestDriver : public DeviceDriver {
 public:
  QString kindId() const override { return QStringLiteral("702"); }
  QCoro::Task<ConnResult> login(DeviceItem) override { co_return ConnResult::success; }

  QStringList denied;
  QStringList deniedInput() const override { return denied; }

  // Name requests: none (missing operation) or the answer the device gives.
  std::optional<bool> portNamesAnswer;
  std::optional<bool> presetNamesAnswer;
  QList<Json> portNamesSent;
  QList<Json> presetNamesSent;
  bool hasRemoteSetPortNames() const override { return portNamesAnswer.has_value(); }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext>) override {
    portNamesSent << ports;
    co_return *portNamesAnswer;
  }
  bool hasRemoteSetPresetNames() const override { return presetNamesAnswer.has_value(); }
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext>) override {
    presetNamesSent << modes;
    co_return *presetNamesAnswer;
  }
};

// {"inputs": {"1".."n"}, "outputs": {"1".."m"}}: input k named "In k",
// output k named "Out k" fed by input 1 (input 1's "out" lists them all).
inline Json routingPorts(int inputs, int outputs) {
  Json ports = Json::object();
  ports["inputs"] = Json::object();
  ports["outputs"] = Json::object();
  for (int k = 1; k <= inputs; ++k) {
    Json out = Json::array();
    if (k == 1)
      for (int o = 1; o <= outputs; ++o) out.push_back(std::to_string(o));
    ports["inputs"][std::to_string(k)] = {{"name", "In " + std::to_string(k)}, {"position", std::to_string(k)}, {"out", out}};
  }
  for (int o = 1; o <= outputs; ++o)
    ports["outputs"][std::to_string(o)] = {{"name", "Out " + std::to_string(o)}, {"position", std::to_string(o)}, {"in", "1"}};
  return ports;
}

inline std::shared_ptr<ControlsTestDriver> makeControlsDriver(int inputs = 8, int outputs = 8, int presets = 8) {
  auto d = std::make_shared<ControlsTestDriver>();
  d->inputCount = inputs;
  d->outputCount = outputs;
  d->presetCount = presets;
  d->ports() = routingPorts(inputs, outputs);
  Json modes = Json::object();
  for (int p = 1; p <= presets; ++p)
    modes[std::to_string(p)] = {{"name", "Scene " + std::to_string(p)}, {"data", {{"route", p}}}};
  d->modes() = modes;
  d->item.id = -1;
  d->item.modelid = 1;
  d->item.kxId = "702";
  d->item.tag = "Rack A";
  d->item.ipaddr = "127.0.0.61";
  return d;
}

class ControlsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    SecretStore::resetCache();
    DeviceData::setRetryDelays({0, 0, 0});
    DebugLog::clearRecent();
    QObject::connect(&page, &PageContext::messageRequested, [this](const QString& t, int) { pageBars << t; });
  }
  void TearDown() override {
    DeviceData::resetForTests();
    SecretStore::resetCache();
  }

  // Opens the store and stores the driver's record, so updates have a row.
  void storeRecord(ControlsTestDriver& d) {
    run(DeviceData::initDatabase());
    ASSERT_TRUE(run(DeviceData::insertDevice(d.item)));
  }
  static std::optional<DeviceItem> stored(int id) {
    run(DeviceData::getAllDevice());
    for (const DeviceItem& r : DeviceData::allDevices())
      if (r.id == id) return r;
    return std::nullopt;
  }
  QStringList globalTexts() const {
    QStringList out;
    for (const auto& b : shell.bars) out << b.text;
    return out;
  }

  TempAppDirs dirs;
  FakeAppShell shell;
  PageContext page;
  QStringList pageBars;
};

}  // namespace brelo::test
