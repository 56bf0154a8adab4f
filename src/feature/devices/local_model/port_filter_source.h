#pragma once
// What the shared "Filter Ports" dialog edits: one tick per input and output
// port of a multi-unit switch driver. Each driver keeps its own flags and
// says here how they read and change.
#include <QList>
#include <QString>

namespace brelo::multi_switch {

namespace filter_texts {
inline constexpr const char* kTitle = "Filter Ports";
inline constexpr const char* kInputs = "Inputs";
inline constexpr const char* kOutputs = "Outputs";
inline constexpr const char* kAll = "All";
inline constexpr const char* kNone = "None";
inline constexpr const char* kDone = "Done";
}  // namespace filter_texts

enum class PortFilterColumn { inputs, outputs };

struct PortFilterRow {
  QString key;  // the port's key in the driver's port map
  QString name;
  bool checked = true;
  bool present = true;  // false: the port has gone from the port map
};

class PortFilterSource {
 public:
  virtual ~PortFilterSource() = default;
  // One column's rows in the order the dialog lists them.
  virtual QList<PortFilterRow> filterRows(PortFilterColumn column) const = 0;
  virtual void selectPort(PortFilterColumn column, const QString& key, bool show) = 0;
  virtual void selectAllPorts(PortFilterColumn column, bool show) = 0;
  // "Done": the flags are kept and the pages redrawn.
  virtual void finish() = 0;
};

}  // namespace brelo::multi_switch
