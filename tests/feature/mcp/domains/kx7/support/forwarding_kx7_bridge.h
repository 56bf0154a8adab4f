#pragma once
// A bridge that hands every call to another one, for tests that change one
// or two answers of the real app bridge. The layout map reads keep their
// default bodies, so they go through this bridge's getLayoutJson.
#include "feature/mcp/mcp_kx7_bridge.h"

namespace brelo::test {

class ForwardingKx7Bridge : public Kx7McpBridge {
 public:
  explicit ForwardingKx7Bridge(Kx7McpBridge& inner) : m_inner(inner) {}

  QCoro::Task<Json> listDevices() override { return m_inner.listDevices(); }
  QCoro::Task<Json> getDevice(QString id) override { return m_inner.getDevice(id); }
  QCoro::Task<QString> getLayoutJson(QString id) override { return m_inner.getLayoutJson(id); }
  QCoro::Task<QString> saveLayoutJson(QString id, QString text) override { return m_inner.saveLayoutJson(id, text); }
  QCoro::Task<QString> saveLayoutJsonIfVersion(QString id, QString text, qint64 expectedEpoch) override {
    return m_inner.saveLayoutJsonIfVersion(id, text, expectedEpoch);
  }
  std::optional<Json> liveVariableValue(const QString& id) override { return m_inner.liveVariableValue(id); }
  bool setLiveVariableValue(const QString& id, const Json& v) override { return m_inner.setLiveVariableValue(id, v); }
  std::optional<int> openLayoutDeviceId() override { return m_inner.openLayoutDeviceId(); }
  QCoro::Task<QString> executeCommandJson(QString id, Json c) override { return m_inner.executeCommandJson(id, c); }
  QCoro::Task<QString> executeCommand(QString id, QString c) override { return m_inner.executeCommand(id, c); }
  QCoro::Task<Json> getExecutionState(QString id) override { return m_inner.getExecutionState(id); }
  QCoro::Task<QStringList> deviceLibraryCommandIds(QString id) override { return m_inner.deviceLibraryCommandIds(id); }
  QCoro::Task<Json> addDevice(Kx7NewDevice d) override { return m_inner.addDevice(d); }
  QCoro::Task<Json> updateDeviceRow(QString id, Json p) override { return m_inner.updateDeviceRow(id, p); }
  QCoro::Task<bool> deleteDevice(QString id) override { return m_inner.deleteDevice(id); }
  QCoro::Task<Json> listProducts() override { return m_inner.listProducts(); }
  QCoro::Task<std::optional<QString>> validateComponent(Json c) override { return m_inner.validateComponent(c); }
  QCoro::Task<Json> listComponentPresets(std::optional<QString> k) override { return m_inner.listComponentPresets(k); }
  QCoro::Task<Json> buildComponentPreset(Kx7PresetRequest r) override { return m_inner.buildComponentPreset(r); }
  QCoro::Task<Json> listLayoutKits(std::optional<QString> c, std::optional<QString> q, std::optional<QString> t) override {
    return m_inner.listLayoutKits(c, q, t);
  }
  QCoro::Task<Json> getLayoutKit(QString id, std::optional<QString> q, std::optional<QString> v) override {
    return m_inner.getLayoutKit(id, q, v);
  }
  QCoro::Task<Json> importLayoutKit(Kx7KitImport r) override { return m_inner.importLayoutKit(r); }

 protected:
  Kx7McpBridge& m_inner;
};

}  // namespace brelo::test
