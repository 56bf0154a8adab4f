#pragma once
// The subnet sweep card: starts and stops the sweep of the pool and factory
// addresses, shows its progress, the bench map for bench jobs and, once a
// result is in, its summary, the units found by channel, the findings and the
// hosts that answered, by zone. It rebuilds from the controller on every
// notification (at most once per event-loop turn).
#include <map>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "feature/tools/av_bulk_provision/bench/sweep_records.h"
#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "widgets/turn_refresh.h"

class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace brelo {
class DiscoveryBindNicSelector;
}

namespace brelo::avbp {

class AvBulkProvisionController;
class IpPoolBenchMap;
class BenchExpandableSection;

// What the card shows, read from the controller at each rebuild.
struct SweepCardState {
  bool bench = false;   // the job uses auto bench
  bool vi794 = false;   // a KX-VI794 (kx552tr) job
  bool blocked = false;
  bool running = false;
  bool identifying = false;
  qint64 done = 0;
  qint64 total = 0;
  qint64 revision = 0;
  std::optional<QString> error;
  std::optional<IpPoolSweepResult> result;
  QString encoderFactoryIp;
  QString decoderFactoryIp;

  static SweepCardState of(const AvBulkProvisionController& controller);
  // Everything but the result itself, whose every change bumps the revision.
  bool sameShownAs(const SweepCardState& other) const;
};

// Host-line texts of the card, without the address link in front.
struct SweepCardTexts {
  static QString statusLabel(ProvisioningStatus status);
  // "(encoder · Provisioned) · 4 ms · in job", as the line reads after the link.
  static QString aliveHostDetails(const IpPoolSweepEntry& entry);
  // "<channel> · TX", "· RX" or "· unit".
  static QString candidateText(const Vi794ScanCandidate& candidate);
  static QString candidateAddress(const Vi794ScanCandidate& candidate);
  static QString progressCaption(const SweepCardState& state);
  // The alive entries grouped by zone, factory zones first, each group in
  // result order; empty groups left out.
  static QList<QPair<IpPoolSweepZone, QList<IpPoolSweepEntry>>> groupedAlive(const IpPoolSweepResult& result);
};

class IpPoolSubnetSweepCard : public QWidget {
  Q_OBJECT
 public:
  explicit IpPoolSubnetSweepCard(AvBulkProvisionController* controller, QWidget* parent = nullptr);

  // Rebuilds from the given state (the controller's, or a test's).
  void showState(const SweepCardState& state, const BenchSubnetMapModel& map);
  const SweepCardState& state() const { return m_state; }

  QLabel* title() const { return m_title; }
  QPushButton* actionButton() const { return m_action; }
  IpPoolBenchMap* benchMap() const { return m_map; }
  DiscoveryBindNicSelector* nicSelector() const { return m_nic; }
  // The section of a result part by its key ("sweep-alive-<revision>", ...).
  BenchExpandableSection* section(const QString& key) const;
  // The visible texts of the card, top to bottom.
  QStringList shownTexts() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuildFromController();
  void buildHeader();
  void buildResult(QVBoxLayout* column);
  void onAction();

  QPointer<AvBulkProvisionController> m_controller;
  SweepCardState m_state;
  bool m_hasShown = false;
  TurnRefresh m_turn{this, [this] { rebuildFromController(); }};
  bool m_narrow = false;
  std::map<QString, bool> m_expanded;
  QHBoxLayout* m_titleRow;
  QVBoxLayout* m_headerColumn;
  QLabel* m_icon;
  QLabel* m_title;
  QPushButton* m_action;
  QLabel* m_description;
  QWidget* m_nicSlot;
  QVBoxLayout* m_nicLayout;
  DiscoveryBindNicSelector* m_nic = nullptr;
  std::optional<bool> m_nicEnabled;
  IpPoolBenchMap* m_map = nullptr;
  QWidget* m_dynamic;
  QVBoxLayout* m_dynamicLayout;
  std::map<QString, BenchExpandableSection*> m_sections;
};

// The findings panel of a sweep result (`Va861SweepFindingsPanel`).
QWidget* makeSweepFindingsPanel(AvBulkProvisionController* controller, const IpPoolSweepResult& result,
                                QWidget* parent);

}  // namespace brelo::avbp
