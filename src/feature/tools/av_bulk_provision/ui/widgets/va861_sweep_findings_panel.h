#pragma once
// The hosts of the last subnet sweep that need the installer: one tile per
// finding with what answered there and what can be done about it (adopt,
// move the registry row, remove it, or acknowledge the host).
#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "feature/tools/av_bulk_provision/bench/sweep_records.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace brelo {
class ElidedLabel;
}

namespace brelo::avbp {

class AvBulkProvisionController;

namespace findings_text {
inline constexpr char kTitlePrefix[] = "Hosts needing action (";
inline constexpr char kUnreadable[] = "Online \u2014 could not read details";
inline constexpr char kForeign[] = "Online \u2014 not a recognized AV unit";
inline constexpr char kMismatch[] = "Registry MAC does not match live device";
inline constexpr char kRegistryListsPrefix[] = "Registry lists ";
inline constexpr char kRegistryListsSuffix[] = " for this MAC";
inline constexpr char kAdoptPrefix[] = "Adopt ";
inline constexpr char kAcknowledge[] = "Acknowledge";
inline constexpr char kUpdateRegistryIp[] = "Update registry IP";
inline constexpr char kRemoveRegistryRow[] = "Remove registry row";
}  // namespace findings_text

// What the tile buttons ask of the controller.
struct SweepFindingActions {
  std::function<void(const QString& ip)> adopt;
  std::function<void(const QString& ip)> acknowledge;
  std::function<void(const QString& ip, const QString& registryEntryId)> reconcile;
  std::function<void(const QString& registryEntryId)> removeRegistryRow;
};

// One finding.
class SweepFindingTile : public QWidget {
  Q_OBJECT
 public:
  SweepFindingTile(AvBulkProvisionController* controller, IpPoolSweepEntry entry, const SweepFindingActions* actions,
                   QWidget* parent = nullptr);
  const IpPoolSweepEntry& entry() const { return m_entry; }
  // The second line, none when the finding has nothing to add.
  static std::optional<QString> subtitle(const AvBulkProvisionController& controller, const IpPoolSweepEntry& entry);
  // The buttons' texts, in order.
  static QStringList actionLabels(const IpPoolSweepEntry& entry);
  QList<QPushButton*> buttons() const { return m_buttons; }
  QLabel* subtitleLabel() const { return m_subtitle; }
  QToolButton* openButton() const { return m_open; }
  // The disposition label where it stands now (header row or own line).
  QWidget* dispositionLabel() const;
  void setActionsEnabled(bool enabled);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeLabel();
  QPointer<AvBulkProvisionController> m_controller;
  IpPoolSweepEntry m_entry;
  const SweepFindingActions* m_actions;
  ElidedLabel* m_rowLabel = nullptr;
  QLabel* m_lineLabel = nullptr;
  QLabel* m_subtitle = nullptr;
  QToolButton* m_open = nullptr;
  QList<QPushButton*> m_buttons;
};

class Va861SweepFindingsPanel : public QWidget {
  Q_OBJECT
 public:
  Va861SweepFindingsPanel(AvBulkProvisionController* controller, std::optional<IpPoolSweepResult> result,
                          QWidget* parent = nullptr);
  SweepFindingActions& actions() { return m_actions; }
  // Tiles are rebuilt only when the findings differ.
  void setResult(std::optional<IpPoolSweepResult> result);
  void refresh();
  QLabel* title() const { return m_title; }
  QList<SweepFindingTile*> tiles() const { return m_tiles; }

 private:
  QPointer<AvBulkProvisionController> m_controller;
  SweepFindingActions m_actions;
  QList<IpPoolSweepEntry> m_findings;
  QLabel* m_title = nullptr;
  QWidget* m_list = nullptr;
  QList<SweepFindingTile*> m_tiles;
};

}  // namespace brelo::avbp
