#pragma once
// "Filter Ports" of a multi-unit switch without widgets: one tick per input
// and output port, taken when the dialog opens; a change goes into the port's
// "show" at once, and "Done" writes the flags back into the driver's settings
// and redraws the pages.
#include <map>
#include <memory>
#include <string>

#include "common/json_fwd.h"
#include "feature/devices/local_model/port_filter_source.h"

namespace brelo::multi_switch {

class SwitchRouting;

// Every map value without "show" gets "show" = true.
void initializeShowProperty(Json& ports);

class SwitchPortFilter : public PortFilterSource {
 public:
  using Column = PortFilterColumn;
  explicit SwitchPortFilter(std::shared_ptr<SwitchRouting> routing);

  // Switch by switch, each switch's ports by index.
  QList<PortFilterRow> filterRows(Column column) const override;
  void selectPort(Column column, const QString& key, bool show) override;
  void selectAllPorts(Column column, bool show) override;
  void finish() override;

  std::map<std::string, bool> inputSelections;
  std::map<std::string, bool> outputSelections;

 private:
  std::map<std::string, bool>& selections(Column column) {
    return column == Column::inputs ? inputSelections : outputSelections;
  }
  std::shared_ptr<SwitchRouting> m_routing;
};

}  // namespace brelo::multi_switch
