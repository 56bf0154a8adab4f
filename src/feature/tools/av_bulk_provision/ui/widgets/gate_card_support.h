#pragma once
// What the gate, isolation, review and bench cards share: the labels of
// port and ledger states, the run ports and the bench hints, the coalesced
// refresh, small chips, the address links and the collapsible port record.
// When the hand controls and the review paging apply is the controller's to
// say; the cards ask it.
#include <functional>
#include <optional>

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/job/provision_records.h"
#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"
#include "widgets/icon_names.h"

class QPushButton;
class QToolButton;

namespace brelo::avbp {

class AvBulkProvisionController;
class ProvisionJob;

namespace gate_card_text {
inline constexpr char kUnknown[] = "Unknown";
inline constexpr char kIsolated[] = "Isolated";
inline constexpr char kOpen[] = "Open";
inline constexpr char kBusy[] = "Busy";
inline constexpr char kError[] = "Error";
inline constexpr char kSeen[] = "Seen";
inline constexpr char kSkipped[] = "Skipped";
inline constexpr char kProvisioned[] = "Provisioned";
inline constexpr char kVerified[] = "Verified";
inline constexpr char kFailed[] = "Failed";
inline constexpr char kEncoder[] = "Encoder";
inline constexpr char kDecoder[] = "Decoder";
inline constexpr char kPortRecord[] = "Port record";
inline constexpr char kNoRecord[] = "No record for this port yet";
inline constexpr char kNoRecordExpanded[] = "Sightings and outcomes for this port appear here when recorded.";
inline constexpr char kReachable[] = "Reachable";
inline constexpr char kLastSeen[] = "Last seen";
inline constexpr char kConfirmedReachable[] = "Confirmed reachable";
inline constexpr char kStatusPrefix[] = "Status: ";
inline constexpr char kAtPrefix[] = "At ";
inline constexpr char kExpectedPrefix[] = "Expected ";
inline constexpr char kMacPrefix[] = "MAC ";
inline constexpr char kFactoryMacPrefix[] = "Factory MAC ";
inline constexpr char kSeenPrefix[] = "Seen ";
inline constexpr char kJoin[] = " \u00b7 ";
inline constexpr char kPortPrefix[] = "Port ";
inline constexpr char kIsolate[] = "Isolate";
inline constexpr char kOpenPort[] = "Open port";
inline constexpr char kResumeAuto[] = "Resume auto";
inline constexpr char kPrevPort[] = "Prev port";
inline constexpr char kNextPort[] = "Next port";
}  // namespace gate_card_text

QString isolationStatusLabel(PortIsolationUiStatus status);
QString ledgerStatusLabel(PortLedgerStatus status);
QString roleLabel(DeviceRole role);
// The fallback when there is no role, else "Encoder" or "Decoder".
QString deviceRoleOr(std::optional<DeviceRole> role, const QString& fallback);
// Local month/day hour:minute, each two digits, 24-hour clock.
QString shortTimestamp(const QDateTime& time);

// What the cards read beyond the controller's members: the run ports, and
// whether the run waits at either gate; and the bench hints.
namespace gate_rules {
QList<PortPlanEntry> runPorts(const ProvisionJob& job);
bool atEitherGate(const AvBulkProvisionController& c);
}  // namespace gate_rules

namespace card_support {

// Runs `refresh` once from the event loop after the controller notified,
// however many notifications the turn brought, while `owner` lives.
void refreshOnChange(AvBulkProvisionController* controller, QWidget* owner, std::function<void()> refresh);

// Starts a card action: a task is handed to `startDetached`, and whatever
// the call raises is logged, never passed on to the slot.
void runGuarded(const QString& what, const std::function<void()>& action);

QFont monospace(int points);
QString glyph(ushort code);
QLabel* glyphLabel(ushort code, int pixelSize, const QColor& colour, QWidget* parent);
// A button text shown as written ("&" is no mnemonic).
QString buttonText(const QString& text);
// The outlined and the tonal look beside the filled default.
void styleOutlined(QPushButton* button);
void styleTonal(QPushButton* button);
// "background / border / radius" as a style sheet rule for `objectName`.
QString tintRule(const QString& objectName, const QColor& fill, const QColor& border, int radius);

}  // namespace card_support

// A small rounded label; the border takes the primary colour when marked.
class GateChip : public QLabel {
  Q_OBJECT
 public:
  explicit GateChip(QWidget* parent = nullptr);
  void setMarked(bool marked);
  bool marked() const { return m_marked; }

 private:
  void restyle();
  bool m_marked = false;
};

// Holds the address links of a line and replaces them only when the line's
// text or look changes, so a refresh that brings the same text leaves the
// links (and a press on one) alone.
class IpLinkSlot : public QWidget {
  Q_OBJECT
 public:
  explicit IpLinkSlot(QWidget* parent = nullptr);
  // A text in which every IPv4 address is a link (without the open mark).
  void setLinkText(const QString& text, const AvIpLinkStyle& style = {});
  // `prefix`, the address as a link with the open mark, `suffix`.
  void setLink(const QString& prefix, const QString& ip, const QString& suffix, const AvIpLinkStyle& style = {},
               int iconSize = AvIpLink::kDefaultIconSize);
  QString plainText() const { return m_text; }
  // The links shown now.
  QList<AvIpLink*> links() const;

 private:
  void replace(QWidget* content);
  QString m_key;
  QString m_text;
  QWidget* m_content = nullptr;
};

// The collapsible "Port record" row of a port: a one-line summary, and the
// ledger lines when expanded.
class PortRecordStrip : public QWidget {
  Q_OBJECT
 public:
  explicit PortRecordStrip(QWidget* parent = nullptr);
  void setRecord(const PortLedgerEntry* entry, std::optional<bool> reachable);
  bool expanded() const { return m_expanded; }
  void setExpanded(bool on);
  QToolButton* header() const { return m_header; }
  QString summary() const;
  // The snapshot lines, in order (empty without a record).
  QStringList snapshotLines() const;

  static QString collapsedSummary(const PortLedgerEntry* entry, std::optional<bool> reachable);
  static QStringList ledgerSnapshot(const PortLedgerEntry& entry, std::optional<bool> reachable);

 private:
  void sync();
  QToolButton* m_header = nullptr;
  QLabel* m_icon = nullptr;
  QLabel* m_summary = nullptr;
  QWidget* m_body = nullptr;
  QLabel* m_empty = nullptr;
  QList<IpLinkSlot*> m_lines;
  std::optional<PortLedgerEntry> m_entry;
  std::optional<bool> m_reachable;
  bool m_expanded = false;
};

}  // namespace brelo::avbp
