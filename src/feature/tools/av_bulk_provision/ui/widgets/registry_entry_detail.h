#pragma once
// Every field of one registry entry, in a modal sheet from the bottom of the
// window; opened from a tile of the device pipeline. The sheet shows the
// entry as it was when opened.
#include <QList>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/job/provision_records.h"

class QLabel;

namespace brelo::avbp {

namespace registry_text {
inline constexpr const char* kEncoder = "Encoder";
inline constexpr const char* kDecoder = "Decoder";
inline constexpr const char* kPending = "Pending";
inline constexpr const char* kInProgress = "In progress";
inline constexpr const char* kProvisioned = "Provisioned";
inline constexpr const char* kVerified = "Verified";
inline constexpr const char* kFailed = "Failed";
inline constexpr const char* kReset = "Reset";
inline constexpr const char* kSkipped = "Skipped";
inline constexpr const char* kUnitTitle = "Unit #";
inline constexpr const char* kPortTitle = "Port ";
inline constexpr const char* kModel = "Model";
inline constexpr const char* kRole = "Role";
inline constexpr const char* kStatus = "Status";
inline constexpr const char* kDefaultIp = "Default IP";
inline constexpr const char* kAssignedIp = "Assigned IP";
inline constexpr const char* kMac = "MAC";
inline constexpr const char* kVlanAfter = "VLAN after";
inline constexpr const char* kEncoderNumber = "Encoder #";
inline constexpr const char* kMulticast = "Multicast";
inline constexpr const char* kNone = "—";
}  // namespace registry_text

QString provisioningStatusLabel(ProvisioningStatus status);
QString deviceRoleLabel(DeviceRole role);
// The models whose entries carry a meaningful VLAN after provisioning.
bool registryModelShowsVlan(EndpointModel model);

struct RegistryDetailRow {
  QString label;
  QString value;
  // The value is an address the installer can open.
  bool link = false;
  bool operator==(const RegistryDetailRow&) const = default;
};
QString registryEntryDetailTitle(const DeviceRegistryEntry& entry, bool adHoc);
QList<RegistryDetailRow> registryEntryDetailRows(const DeviceRegistryEntry& entry);

class RegistryEntryDetailSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLabelColumn = 110;
  static constexpr int kLinkIconSize = 12;
  static constexpr double kMaxHeightShare = 0.85;

  // Covers `host` (a backdrop that closes on a tap) with the sheet at its bottom.
  RegistryEntryDetailSheet(QWidget* host, const DeviceRegistryEntry& entry, bool adHoc);
  QString title() const;
  QList<RegistryDetailRow> rows() const { return m_rows; }
  QWidget* panel() const { return m_panel; }
  void closeSheet();

 Q_SIGNALS:
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void place();

  QWidget* m_panel;
  QLabel* m_title;
  QList<RegistryDetailRow> m_rows;
  bool m_closed = false;
};

// Opens the sheet over the window of `context` and returns at once.
RegistryEntryDetailSheet* showRegistryEntryDetail(QWidget* context, const DeviceRegistryEntry& entry, bool adHoc);

}  // namespace brelo::avbp
