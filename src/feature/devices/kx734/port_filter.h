#pragma once
// The ports' "show" flags: a port without one is shown; the operation page
// draws its chips from these lists only.
#include <map>
#include <memory>
#include <string>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/local_model/port_filter_source.h"

namespace brelo::kx734 {

class Device;

namespace filter_texts = multi_switch::filter_texts;

// "Filter Ports" without widgets: one tick per input and output port, taken
// when the dialog opens; a change goes into the port's "show" at once, and
// "Done" copies the flags into the options and redraws the pages.
class FilterDialogState : public multi_switch::PortFilterSource {
 public:
  using Column = multi_switch::PortFilterColumn;
  struct Row {
    std::string key;
    QString name;
    bool checked = true;
    bool present = true;  // false: the port has gone from the port map
  };
  explicit FilterDialogState(std::shared_ptr<Device> device);

  // Switch by switch, each switch's ports by index.
  QList<Row> rows(Column column) const;
  void setSelected(Column column, const std::string& key, bool value);
  void setAll(Column column, bool value);
  void done();

  QList<multi_switch::PortFilterRow> filterRows(Column column) const override;
  void selectPort(Column column, const QString& key, bool show) override { setSelected(column, key.toStdString(), show); }
  void selectAllPorts(Column column, bool show) override { setAll(column, show); }
  void finish() override { done(); }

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
// inputList / outputList without the ports whose record says "show" false.
Json getFilteredInputs(const Device& device);
Json getFilteredOutputs(const Device& device);

}  // namespace brelo::kx734
