#pragma once
// The adapter of a per-edit switch driver whose port table is keyed by the
// global port number ("0", "1", ...) with each record's "switchId": the rows
// in port order (ports past the switch list or of an unknown switch left
// out), the numbering, the record and address look-ups and the switch list.
// What differs from driver to driver is given: the names, the port count of
// an entry without "portCount", how a switch id reads, each row's type and
// input id, and how the port table is rebuilt.
#include <optional>
#include <vector>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/local_model/multi_switch_adapter.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo {
class DeviceDriver;
}

namespace brelo::multi_switch {

class PerEditAdapter : public MultiSwitchAdapter {
 public:
  struct Params {
    QString pagePrefix;  // "kx270"
    QString logName;     // "KX270"
    QString model;       // the switch list's model, "KX-270"
    int defaultPortCount = 48;
    std::optional<int> (*switchIdOf)(const Json& value) = nullptr;
  };

  PerEditAdapter(DeviceDriver& driver, Params params) : m_driver(driver), m_params(std::move(params)) {}

  QString pagePrefix() const override { return m_params.pagePrefix; }
  QString logName() const override { return m_params.logName; }
  WriteStrategy writeStrategy() const override { return WriteStrategy::perEdit; }
  int defaultPortCount() const override { return m_params.defaultPortCount; }
  SwitchListConfig switchListConfig() const override;
  // "Input" and "Output" stay, every other role is a switch link.
  QString typeOfRole(const QString& role) const override;
  QString roleOfType(const QString& type) const override { return type; }
  std::vector<PortRow> loadRows() override;
  std::optional<Json> resolve(const PortRowHandle& handle) const override;
  std::optional<QString> switchAddress(int switchId) const override;
  QString deviceAddress() const override;
  std::optional<SwitchListModel::Refusal> applySwitchList(const SwitchListModel& model) override;

 protected:
  // The row's type and, for an input, its input id from the port's record
  // and the page data of its switch (`place`); a demo device makes up the
  // input ids it lacks and puts them into its page data.
  virtual void describePort(PortRow& row, const Json& record, const SwitchPlace& place, bool demo) = 0;
  // The port table and the lists rebuilt from the settings.
  virtual void rebuildPorts() = 0;

 private:
  std::optional<int> switchIdOfRecord(const Json& record) const;

  DeviceDriver& m_driver;
  Params m_params;
};

}  // namespace brelo::multi_switch
