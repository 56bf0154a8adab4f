#pragma once
// The member selection of the control-panel and remote hub pages: which
// stored records are chosen, the default member and the picker's state. The
// section holds no state of its own; its page keeps the ids and the default.
#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "data/device_item.h"

namespace brelo {

namespace member_text {
inline constexpr const char* kAddDevices = "Add Devices";
inline constexpr const char* kPanelTitle = "Available Devices";
inline constexpr const char* kPanelEmpty =
    "No devices added to this layout yet. Tap \"Add Devices\" above to select devices for this layout.";
inline constexpr const char* kHubTitle = "Member Remotes";
inline constexpr const char* kHubEmpty =
    "No remotes added to this hub yet. Tap \"Add Devices\" above to select existing remotes.";
inline constexpr const char* kDefaultMember = "Default member";
inline constexpr const char* kSetDefault = "Set as default member";
inline constexpr const char* kRemove = "Remove";
inline constexpr const char* kSelectPrefix = "Select ";
inline constexpr const char* kSearchHint = "Search by name or IP...";
inline constexpr const char* kSelectedSuffix = " selected";
inline constexpr const char* kSelectAll = "Select all";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kDonePrefix = "Done (";
inline constexpr const char* kNoMatchPrefix = "No devices found matching ";
inline constexpr const char* kNoCandidates = "No matching devices available.";
inline constexpr const char* kInPrefix = "In ";
inline constexpr const char* kHubNumber = "Hub #";
inline constexpr const char* kSubtitleJoin = " \u00b7 ";
}  // namespace member_text

struct HubDeviceSelectionConfig {
  std::function<bool(const DeviceItem&)> candidate;
  QString title;
  QString emptyText;
  bool defaultMember = false;
  bool ownerMark = false;

  static HubDeviceSelectionConfig controlPanel();
  static HubDeviceSelectionConfig remoteHub();
};

// What a section operation asks its page to do: a new id list, and when
// `defaultChanged` a new default (none clears it).
struct MemberChange {
  std::optional<QList<int>> ids;
  bool defaultChanged = false;
  std::optional<int> newDefault;
};

namespace member_selection {
// The stored records named by the ids, in their order; unknown ids skipped.
QList<DeviceItem> selectedDevices(const QList<int>& ids, const QList<DeviceItem>& all);
QString cardTitle(const DeviceItem& record);
// A remote's brand and address, another record's address; "" for none.
QString cardSubtitle(const DeviceItem& record);
QString headerText(const HubDeviceSelectionConfig& config, int shown);
MemberChange removeDevice(const HubDeviceSelectionConfig& config, const QList<int>& ids,
                          std::optional<int> defaultId, int id);
MemberChange toggleDefault(const HubDeviceSelectionConfig& config, std::optional<int> defaultId, int id);
MemberChange afterPicker(const HubDeviceSelectionConfig& config, std::optional<int> defaultId,
                         const std::optional<QList<int>>& result);
}  // namespace member_selection

// The picker dialog's state while it is open.
class HubDevicePicker {
 public:
  HubDevicePicker(HubDeviceSelectionConfig config, QList<int> chosen, std::optional<int> hubId,
                  QList<DeviceItem> all);
  QString title() const;
  void setQuery(const QString& text);
  QString query() const { return m_query; }
  QList<DeviceItem> candidates() const;
  bool isSelected(int id) const { return m_selected.contains(id); }
  void setSelected(int id, bool on);
  void selectAll();
  void clear();
  QList<int> selected() const { return m_selected; }
  QString countText() const;
  QString doneText() const;
  // "In <hub>" for a record another hub claims (owner mark only), else "".
  QString badgeFor(const DeviceItem& record) const;
  // The text shown instead of an empty list.
  QString emptyText() const;

 private:
  HubDeviceSelectionConfig m_config;
  QList<int> m_selected;  // insertion order, each id once
  std::optional<int> m_hubId;
  QList<DeviceItem> m_all;
  QString m_query;
};

}  // namespace brelo
