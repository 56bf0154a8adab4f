#pragma once
// The device pipeline: a rail of stage counts and one tile per endpoint of
// the open job, each a journey from Planned to Saved (or Failed), and the
// one-line summary of it that the status drawer shows.
#include <QColor>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "feature/tools/av_bulk_provision/job/provision_records.h"
#include "feature/tools/av_bulk_provision/wizard/device_journeys.h"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class QVariantAnimation;

namespace brelo::avbp {

class AvBulkProvisionController;

namespace pipeline_text {
inline constexpr const char* kNoUnitsYet = "No units yet";
inline constexpr const char* kNoPortsAssigned = "No ports assigned";
inline constexpr const char* kJoin = " · ";
inline constexpr const char* kActiveSuffix = " active";
inline constexpr const char* kUnitsActive = "%1 units active";
inline constexpr const char* kPortActive = "Port %1 active";
inline constexpr const char* kVerified = "%1 verified";
inline constexpr const char* kProvisioned = "%1 provisioned";
inline constexpr const char* kFailed = "%1 failed";
inline constexpr const char* kDevices = "%1 devices";
inline constexpr const char* kPlanned = "%1 planned";
inline constexpr const char* kHintAdHocWithUnits = "Open for unit status.";
inline constexpr const char* kHintAdHocEmpty = "Provisioned units will show here as they land.";
inline constexpr const char* kHintAssignPorts = "Assign encoder or decoder ports to track them here.";
inline constexpr const char* kNoAddress = "—";
}  // namespace pipeline_text

struct ProvisioningStageTheme {
  static QColor color(DeviceJourneyStage stage);
  static ushort glyph(DeviceJourneyStage stage);
};

// What the pipeline views read of the controller at one rebuild.
struct PipelineSnapshot {
  QList<DeviceJourneyView> journeys;
  // `networkSubtitle(job)` of each journey, in the same order.
  QStringList subtitles;
  DeviceJourneyStageCounts counts;
  // The job's registry, for the detail sheet a tile opens.
  QList<DeviceRegistryEntry> registry;
  std::optional<int> currentPort;
  bool running = false;
  int currentStep = 0;
  bool adHoc = false;

  static PipelineSnapshot of(AvBulkProvisionController& controller);
  static PipelineSnapshot of(const ProvisionJob& job, QList<DeviceJourneyView> journeys,
                             DeviceJourneyStageCounts counts, std::optional<int> currentPort, bool running,
                             int currentStep);
  int count(DeviceJourneyStage stage) const;
};

QString pipelineSummaryFor(AvBulkProvisionController& controller);
QString pipelineSummaryFor(const PipelineSnapshot& snapshot);
// The hint shown without journeys (empty before the port plan step).
QString emptyPipelineHint(const PipelineSnapshot& snapshot);
// Whether a tile is drawn as the one being worked on.
bool journeyTileActive(const PipelineSnapshot& snapshot, const DeviceJourneyView& journey);
// What replaces a tile when it changes: port, stage and shown address.
QString journeyTileKey(const DeviceJourneyView& journey);

// One stage of the rail: the stage's icon and label, with its count when
// above zero (filled and bordered in the stage colour).
class PipelineStageChip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kAnimationMs = 300;
  static constexpr int kIconSize = 14;

  PipelineStageChip(DeviceJourneyStage stage, int count, bool compact, QWidget* parent = nullptr);
  DeviceJourneyStage stage() const { return m_stage; }
  int count() const { return m_count; }
  void setCount(int count);
  QString text() const;
  bool filled() const { return m_count > 0; }
  // The shade of the stage colour its icon and counted label are drawn in:
  // the stage colour where that reads on the chip's tint.
  static QColor labelColour(DeviceJourneyStage stage);
  // The chip's fill when counted.
  static QColor countedFill(DeviceJourneyStage stage);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DeviceJourneyStage m_stage;
  int m_count;
  bool m_compact;
  double m_fill;  // 0 = the empty look, 1 = the counted look
  QVariantAnimation* m_animation;
};

// The five stages in order with arrows between, and Failed apart when any.
class PipelineStageRail : public QScrollArea {
  Q_OBJECT
 public:
  PipelineStageRail(const DeviceJourneyStageCounts& counts, bool compact, QWidget* parent = nullptr);
  void setCounts(const DeviceJourneyStageCounts& counts);
  PipelineStageChip* chip(DeviceJourneyStage stage) const;
  // The chips the installer sees, in order.
  QList<PipelineStageChip*> visibleChips() const;

 private:
  std::map<DeviceJourneyStage, PipelineStageChip*> m_chips;
  QWidget* m_failedGap = nullptr;
};

// Five dots up to the saved stage (or one error icon for a failed unit).
class MiniStageTrack : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDot = 7;
  static constexpr int kActiveDot = 10;
  static constexpr int kGap = 4;
  static constexpr int kAnimationMs = 350;

  MiniStageTrack(DeviceJourneyStage stage, bool active, QWidget* parent = nullptr);
  void setActive(bool active);
  DeviceJourneyStage stage() const { return m_stage; }
  bool active() const { return m_active; }
  // The colour of each of the five dots (empty for a failed unit).
  QList<QColor> dotColours() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DeviceJourneyStage m_stage;
  bool m_active;
  double m_grow;  // 0 = every dot small, 1 = the current one grown
  QVariantAnimation* m_animation;
};

// One endpoint: port badge, title, network line, last error and its track.
// A tap opens the detail of the port's last registry entry.
class DeviceJourneyTile : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kAnimationMs = 400;
  static constexpr int kFadeMs = 300;

  DeviceJourneyTile(const PipelineSnapshot& snapshot, int index, bool compact, QWidget* parent = nullptr);
  // Same key, newer state: the active look and the network line follow.
  void refresh(const PipelineSnapshot& snapshot, int index);
  const DeviceJourneyView& journey() const { return m_journey; }
  QString key() const { return journeyTileKey(m_journey); }
  bool active() const { return m_active; }
  QString title() const;
  QString networkLine() const { return m_subtitle; }
  // The error line as drawn (empty when none).
  QString errorText() const;
  QColor background() const { return m_background; }
  QColor border() const { return m_border; }
  double borderWidth() const;
  MiniStageTrack* track() const { return m_track; }
  QWidget* networkWidget() const { return m_network; }

  // The background and border of a tile in that state.
  static std::pair<QColor, QColor> colours(DeviceJourneyStage stage, bool active);
  // The port badge's tint, laid on the tile.
  static QColor badgeTint(DeviceRole role);
  // `colour`, or the shade of its hue that reads on a tile of `stage` (and on
  // `tint` laid over it), active or not, on the lightest surface it is shown on.
  static QColor readableOnTile(const QColor& colour, DeviceJourneyStage stage, const QColor& tint = Qt::transparent);
  // The colours the tile draws its port number, address links and error line in.
  QColor badgeTextColour() const;
  QColor linkColour() const;
  QColor errorColour() const;

 Q_SIGNALS:
  void tapped(int port);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void buildNetworkLine();
  void applyColours(bool animate);

  DeviceJourneyView m_journey;
  QString m_subtitle;
  bool m_adHoc;
  bool m_compact;
  bool m_active = false;
  QColor m_background;
  QColor m_border;
  QVBoxLayout* m_column = nullptr;
  QWidget* m_network = nullptr;
  QLabel* m_title = nullptr;
  QWidget* m_error = nullptr;
  MiniStageTrack* m_track = nullptr;
  QVariantAnimation* m_colourAnimation = nullptr;
};

// The pipeline as a scrolling list: the hint when there is no journey, else
// the stage rail and the tiles. It follows the controller it is given; the
// views that own it may also hand it a snapshot.
class DevicePipelinePanelBody : public QScrollArea {
  Q_OBJECT
 public:
  DevicePipelinePanelBody(AvBulkProvisionController* controller, bool compact, QWidget* parent = nullptr);
  void showSnapshot(const PipelineSnapshot& snapshot);
  bool compact() const { return m_compact; }
  PipelineStageRail* rail() const { return m_rail; }
  QList<DeviceJourneyTile*> tiles() const;
  // The hint's text, when the hint is shown.
  std::optional<QString> hintText() const;

 private:
  void rebuild();
  void openDetail(int port);

  AvBulkProvisionController* m_controller;
  bool m_compact;
  PipelineSnapshot m_snapshot;
  QVBoxLayout* m_list = nullptr;
  QLabel* m_hint = nullptr;
  PipelineStageRail* m_rail = nullptr;
  QList<DeviceJourneyTile*> m_tiles;
};

}  // namespace brelo::avbp
