#pragma once
// The ports' "show" flags: a port without one is shown; the operation page
// draws its chips from these lists only.
#include <map>
#include <memory>
#include <string>

#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx734 {

class Device;

namespace filter_texts {
inline constexpr const char* kTitle = "Filter Ports";
inline constexpr const char* kInputs = "Inputs";
inline constexpr const char* kOutputs = "Outputs";
inline constexpr const char* kAll = "All";
inline constexpr const char* kNone = "None";
inline constexpr const char* kDone = "Done";
}  // namespace filter_texts

// "Filter Ports" without widgets: one tick per input and output port, taken
// when the dialog opens; a change goes into the port's "show" at once, and
// "Done" copies the flags into the options and redraws the pages.
class FilterDialogState {
 public:
  enum class Column { inputs, outputs };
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
