#pragma once
// KX-655 port filter: the `show` flag of each port table entry decides which
// ports the routing pages list; the filter dialog edits those flags. Also the
// port indices and link states the status page draws from.
#include <map>
#include <memory>

#include <QList>
#include <QString>

#include "feature/devices/local_model/port_filter_source.h"

namespace brelo::kx655 {

class Device;

// Status page modes (`options.filterMode`).
namespace filter_modes {
inline constexpr const char* kAll = "All";
inline constexpr const char* kInput = "Input";
inline constexpr const char* kOutput = "Output";
inline constexpr const char* kMgmt = "Mgmt";
}  // namespace filter_modes

// Global keys of `inputList` / `outputList`, in that order, without the
// hidden ones: hidden when the first table entry with the same port number
// and switch id has `show` false.
QList<int> getFilteredInputs(const Device& device);
QList<int> getFilteredOutputs(const Device& device);
// The global indices 0..portCount-1 the status page lists for `mode`.
QList<int> filterDevice(const QString& mode, const Device& device);
// Link state per port for the status page (made up from the routes in demo).
QList<bool> setLinkupGraphic(const Device& device);

// The dialog's state: the selections of both columns, mirrored at once into
// the table's `show` flags. Polls are held off while it exists.
class FilterDialogState : public multi_switch::PortFilterSource {
 public:
  explicit FilterDialogState(std::shared_ptr<Device> device);
  ~FilterDialogState() override;
  FilterDialogState(const FilterDialogState&) = delete;
  FilterDialogState& operator=(const FilterDialogState&) = delete;

  using Column = multi_switch::PortFilterColumn;
  struct Row {
    QString key;   // table key (global index as text)
    QString name;  // empty when the entry has gone from the table
    bool checked = true;
    bool present = true;
  };
  // One column's rows by switch id, then port number (missing counts as 0).
  QList<Row> rows(Column column) const;
  void setSelected(Column column, const QString& key, bool show);
  void setAll(Column column, bool show);
  // Stores the whole table in the record's `portnamelist` and redraws every page.
  void done();

  QList<multi_switch::PortFilterRow> filterRows(Column column) const override;
  void selectPort(Column column, const QString& key, bool show) override { setSelected(column, key, show); }
  void selectAllPorts(Column column, bool show) override { setAll(column, show); }
  void finish() override { done(); }

  std::map<QString, bool> inputSelections;
  std::map<QString, bool> outputSelections;

 private:
  std::map<QString, bool>& selections(Column column) {
    return column == Column::inputs ? inputSelections : outputSelections;
  }
  std::shared_ptr<Device> m_device;
};

}  // namespace brelo::kx655
