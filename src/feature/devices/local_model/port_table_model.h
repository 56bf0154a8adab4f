#pragma once
// The port table editor of a multi-unit switch device, without widgets: one
// row per port of all switches, the rows' edits, checks and changed marks,
// the selection with its section and range helpers, the switch and type
// filters, the search and the summary line, and the batch edit.
// Rows hold handles (a role group and a key of the driver's port map), never
// the port records: the driver re-resolves a handle after every rebuild of its
// port map. Which types exist, what the summary counts and what the search
// looks at come from the driver's adapter (MultiSwitchAdapter).
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace brelo::multi_switch {

inline constexpr const char* kFieldAlias = "alias";
inline constexpr const char* kFieldType = "type";
inline constexpr const char* kFieldInputId = "inputID";

inline constexpr const char* kTypeInput = "Input";
inline constexpr const char* kTypeOutput = "Output";
inline constexpr const char* kTypeSwitch = "Switch";
inline constexpr const char* kTypeTrunk = "Trunk";

// The VLAN ids an input may carry (1 is the switches' default VLAN).
inline constexpr int kMinInputVlan = 2;
inline constexpr int kMaxInputVlan = 4094;

namespace texts {
inline constexpr const char* kNoPorts = "No ports configured or found.";
inline constexpr const char* kNoMatch = "No ports match this filter.";
inline constexpr const char* kAllSwitches = "All SW";
inline constexpr const char* kAllTypes = "All types";
inline constexpr const char* kSearchHint = "Search port or alias";
inline constexpr const char* kSelectPorts = "Select ports";
inline constexpr const char* kKeepCurrent = "Keep current";
inline constexpr const char* kAssignSequential = "Assign sequential VLANs";
inline constexpr const char* kAssignSubtitle = "Skips 1 and IDs already in use.";
inline constexpr const char* kPortEditTitle = "Port Edit";
inline constexpr const char* kFixInputs = "Fix Input VLANs";
inline constexpr const char* kSaveChanges = "Save Changes";
inline constexpr const char* kResetFields = "Reset Fields";
inline constexpr const char* kSwitchHint = "Switch";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kBatch = "Batch";
inline constexpr const char* kSelectFirstHalf = "Select first half";
inline constexpr const char* kSelectSecondHalf = "Select second half";
inline constexpr const char* kSelectRange = "Select port range\u2026";
inline constexpr const char* kSelectCopperFirstHalf = "Select first half (copper)";
inline constexpr const char* kSelectCopperSecondHalf = "Select second half (copper)";
inline constexpr const char* kSelectLastFour = "Select last 4";
inline constexpr const char* kRangeTitle = "Select ports on switch ";
inline constexpr const char* kFrom = "From";
inline constexpr const char* kTo = "To";
inline constexpr const char* kSelect = "Select";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kApply = "Apply";
inline constexpr const char* kType = "Type";
inline constexpr const char* kVlanStart = "VLAN start";
inline constexpr const char* kDirection = "Direction";
inline constexpr const char* kAscending = "Ascending";
inline constexpr const char* kDescending = "Descending";
inline constexpr const char* kAliasPrefix = "Alias prefix";
inline constexpr const char* kAliasIndex = "Alias index";
inline constexpr const char* kAliasDirection = "Alias direction";
inline constexpr const char* kOptional = "Optional";
inline constexpr const char* kColumnPort = "Port";
inline constexpr const char* kColumnAlias = "Alias";
inline constexpr const char* kColumnType = "Type";
inline constexpr const char* kColumnVlan = "VLAN";
}  // namespace texts

// Where a row's port record lives in the driver: a role group ("" for a flat
// port map) and the record's key.
struct PortRowHandle {
  std::string group;
  std::string key;
  bool operator==(const PortRowHandle&) const = default;
};

struct PortRow {
  PortRowHandle handle;
  std::optional<int> switchId;  // none: the row falls under switch 0
  int globalNumber = 0;         // the key as an integer (0 when it is not one)
  int portNumber = 1;           // the port's number on its own switch, from 1
  QString alias;
  QString inputId;  // the input's VLAN as text; empty for other types
  QString type;
  QString searchNumber;  // what the search finds besides the port number ("" for none)
  // False: the search finds the port by searchNumber only (a record without
  // a port number is then not found by "0" or "1").
  bool searchPortNumber = true;
  // False: the record's port number does not read as one; the port range
  // dialog then counts it as 1.
  bool numberRead = true;
  QStringList errors;    // "alias", "inputID"
  QStringList changed;   // "alias", "inputID", "type" edited and not yet written
};

struct PortTableConfig {
  QStringList types{kTypeInput, kTypeOutput, kTypeSwitch};
  // The summary counts "Trunk" rows apart and ends with the changed rows.
  bool summaryTrunkAndChanged = false;
  // Rows without a switch id get an item "SW 0" in the switch filter.
  bool switchFilterHasZero = true;
  // The section menu halves the copper ports and offers the last four; the
  // port cell shows the port number alone.
  bool copperSections = false;
};

class PortTableModel : public QObject {
  Q_OBJECT
 public:
  explicit PortTableModel(PortTableConfig config = {}, QObject* parent = nullptr);

  // A new set of rows: selection, changed marks and errors are dropped.
  void setRows(std::vector<PortRow> rows);
  const std::vector<PortRow>& rows() const { return m_rows; }
  int rowCount() const { return static_cast<int>(m_rows.size()); }
  const PortRow& row(int index) const { return m_rows.at(static_cast<size_t>(index)); }
  const PortTableConfig& config() const { return m_config; }

  // Numbers of a row.
  int switchIdOf(int index) const { return row(index).switchId.value_or(0); }
  int portNumberOf(int index) const { return row(index).portNumber; }
  // The management ports of a switch, as port numbers: 47 and 48 when its
  // highest port is 47 or more, 23 and 24 when it is 23 to 46, else none.
  QList<int> managementPortNumbersFor(int switchId) const;
  bool isManagementPort(int index) const;

  // Edits.
  void setAlias(int index, const QString& text);  // validates, marks changed
  void setInputId(int index, const QString& text);  // re-checks every input id, marks changed
  // False when the type is the row's own (nothing marked, nothing checked).
  bool setPortType(int index, const QString& type);
  void markFieldChanged(int index, const QString& field);
  void clearFieldChanged(int index, const QString& field);
  void validateAlias(int index, const QString& text);
  void refreshInputIdValidity();
  bool hasError(int index, const QString& field) const;
  static bool isValidAlias(const QString& text);
  // The trimmed text as an input VLAN id: an integer from 2 to 4094, else none.
  static std::optional<int> inputVlanOf(const QString& text);

  // Filters and search.
  std::optional<int> switchFilter;
  std::optional<QString> typeFilter;
  QString search;
  bool matchesFilter(int index, const QString& query) const;
  std::vector<int> visibleIndices() const;
  std::vector<std::pair<int, std::vector<int>>> groupBySwitch(const std::vector<int>& indices) const;
  std::vector<int> switchIds() const;
  std::vector<int> indicesForSwitch(int switchId) const;
  std::vector<int> sortedPortNumbersForSwitch(int switchId) const;
  // The lowest and highest port numbers the range dialog starts with; none
  // for a switch without rows.
  std::optional<std::pair<int, int>> rangePrefill(int switchId) const;
  QString summaryText() const;
  int changedCount() const;
  // The table area's text when it shows no rows; empty when it shows rows.
  QString emptyText() const;

  // Selection.
  const std::set<int>& selection() const { return m_selection; }
  void toggleSelected(int index, bool selected);
  void clearSelection();
  bool allSelectableSelected(const std::vector<int>& indices) const;
  std::vector<int> withoutManagementPorts(const std::vector<int>& indices) const;
  void selectIndices(const std::vector<int>& indices);
  void deselectIndices(const std::vector<int>& indices);
  // Every row of the switch between the two port numbers (management ports
  // too), after dropping the switch's earlier selection.
  void selectPortRange(int switchId, int from, int to);
  void selectFirstHalf(int switchId);
  void selectSecondHalf(int switchId);
  // The fabric's section menu: halves of the copper ports (all but the last
  // four when there are more than four), and the last four ports.
  void selectCopperFirstHalf(int switchId);
  void selectCopperSecondHalf(int switchId);
  void selectLastFour(int switchId);
  enum class CheckState { unchecked, partial, checked };
  CheckState checkStateOf(const std::vector<int>& indices) const;
  // A tap on a select-all box: an empty box selects, a checked or mixed one clears.
  void tapSelectAll(const std::vector<int>& indices);
  // "<n> ports" with nothing selected, else "<n> selected".
  QString selectionText() const;

  // Batch edit of the selection.
  int suggestedNextInputId() const;
  // The next free id from `start` (ascending or descending) within 2..4094,
  // added to `used`; none when the range is exhausted.
  static std::optional<int> claimNextVlan(int start, bool descending, std::set<int>& used);

  struct BatchForm {
    std::optional<QString> type;  // none: keep current
    bool assign = true;
    bool vlanDescending = false;
    bool aliasDescending = false;
    QString vlanStart;
    QString aliasPrefix;
    QString aliasIndex;
  };
  struct BatchRequest {
    bool aliasDescending = false;
    std::optional<QString> aliasPrefix;
    std::optional<int> aliasIndex;
    bool assignVlans = false;
    bool vlanDescending = false;
    int vlanStart = kMinInputVlan;
    std::optional<QString> type;
  };
  // The dialog's fields as it opens.
  BatchForm batchForm() const;
  // The VLAN block shows for "Input", or for "Keep current" over inputs only.
  bool batchShowsVlanBlock(const BatchForm& form) const;
  QString batchTitle() const;
  // What an applied dialog asks; none when it has nothing to do.
  std::optional<BatchRequest> batchRequest(const BatchForm& form) const;
  // Applies to the selected rows; gives the (row, field) writes to hand to the
  // driver's change path in order, refused fields (in error) left out.
  std::vector<std::pair<int, QString>> applyBatch(const BatchRequest& request);
  QString batchMessage() const;

  // Fix Input VLANs: the VLAN of every input row (2 and above), by address.
  struct FixPlan {
    struct Membership {
      int row = 0;
      int port = 0;
      int vlan = 0;
      std::optional<QString> address;
    };
    std::vector<std::pair<QString, QList<int>>> vlansByAddress;  // addresses in first-seen order
    std::vector<Membership> memberships;
  };
  // `addressOf` gives a row's switch address (none when unknown).
  FixPlan fixInputVlansPlan(const std::function<std::optional<QString>(const PortRow&)>& addressOf) const;

 Q_SIGNALS:
  void changed();

 private:
  PortRow& at(int index) { return m_rows.at(static_cast<size_t>(index)); }
  PortTableConfig m_config;
  std::vector<PortRow> m_rows;
  std::set<int> m_selection;
};

QString fixQueuedMessage(int count);

}  // namespace brelo::multi_switch
