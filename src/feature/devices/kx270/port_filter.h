#pragma once
// The KX-270 ports' "show" flags: a port without one is shown; the operation
// page draws its chips from the filtered lists only.
#include <map>
#include <memory>
#include <string>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/local_model/port_filter_source.h"

namespace brelo::kx270 {

class Device;

// "Filter Ports" without widgets: one tick per input and output port, taken
// when the dialog opens; a change goes into the port's "show" at once, and
// "Done" writes the flags into the page data and redraws the pages.
class FilterDialogState : public multi_switch::PortFilterSource {
 public:
  using Column = multi_switch::PortFilterColumn;
  explicit FilterDialogState(std::shared_ptr<Device> device);

  QList<multi_switch::PortFilterRow> filterRows(Column column) const override;
  void selectPort(Column column, const QString& key, bool show) override;
  void selectAllPorts(Column column, bool show) override;
  void finish() override;

  std::map<std::string, bool> inputSelections;
  std::map<std::string, bool> outputSelections;

 private:
  std::map<std::string, bool>& selections(Column column) {
    return column == Column::inputs ? inputSelections : outputSelections;
  }
  std::shared_ptr<Device> m_device;
};

// Every map value without "show" gets "show" = true.
void initializeShowProperty(Json& ports);
// inputPorts / outputPorts without the ports whose record says "show" false.
Json getFilteredInputs(const Device& device);
Json getFilteredOutputs(const Device& device);

}  // namespace brelo::kx270
