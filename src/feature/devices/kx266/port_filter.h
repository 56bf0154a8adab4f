#pragma once
// "Filter" of the fabric page: one tick per input and output of the port
// map; a tick sets the port's "show" at once (kept across reads), "Done"
// redraws the pages.
#include <map>
#include <memory>

#include "feature/devices/local_model/port_filter_source.h"

namespace brelo::kx266 {

class Device;

class FilterDialogState : public multi_switch::PortFilterSource {
 public:
  using Column = multi_switch::PortFilterColumn;
  explicit FilterDialogState(std::shared_ptr<Device> device);

  QList<multi_switch::PortFilterRow> filterRows(Column column) const override;
  void selectPort(Column column, const QString& key, bool show) override;
  void selectAllPorts(Column column, bool show) override;
  void finish() override;

 private:
  std::shared_ptr<Device> m_device;
};

}  // namespace brelo::kx266
