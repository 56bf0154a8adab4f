#pragma once
// The control surface of auto bench: what the bench loop does, start, stop,
// resume and dismiss, the failed entry to remove, and either one track per
// lane (factory-address jobs) or the mvTp channels seen and queued.
#include <functional>
#include <optional>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/wizard/bench_status_types.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace brelo {
class CircularSpinner;
}

namespace brelo::avbp {

class AvBulkProvisionController;
class BenchExpandableSection;
class IpLinkSlot;

namespace bench_card_text {
inline constexpr char kTitle[] = "Auto bench";
inline constexpr char kPreviewChannels[] = "Preview \u2014 simulated unit queue.";
inline constexpr char kPreviewLanes[] = "Preview \u2014 simulated encoder and decoder lanes.";
inline constexpr char kLiveChannels[] = "Looking for units at factory IP";
inline constexpr char kLiveLanes[] = "Units at factory IP";
inline constexpr char kStopped[] = "Stopped";
inline constexpr char kWatchingFactoryIps[] = "Watching factory IPs";
inline constexpr char kDeviceDetected[] = "Device detected";
inline constexpr char kProvisioning[] = "Provisioning";
inline constexpr char kWaitingForNewIp[] = "Waiting for new IP";
inline constexpr char kPausedNeedsAction[] = "Paused \u2014 needs action";
inline constexpr char kPausedFix[] = "Paused. Fix if needed, then Resume.";
inline constexpr char kErrorDetails[] = "Error details";
inline constexpr char kRemoveFailed[] = "Remove failed entry";
inline constexpr char kResume[] = "Resume auto bench";
inline constexpr char kStartPreview[] = "Start auto (preview)";
inline constexpr char kStart[] = "Start auto bench";
inline constexpr char kStop[] = "Stop";
inline constexpr char kDismiss[] = "Dismiss";
inline constexpr char kSweepCancelled[] = "Scan cancelled \u2014 auto bench starting.";
inline constexpr int kSweepCancelledMs = 4000;
// Lane tracks.
inline constexpr char kWatching[] = "Watching ";
inline constexpr char kSettling[] = "Settling before next\u2026";
inline constexpr char kCoolingSuffix[] = " \u00b7 waiting at new IP";
// Channel panel.
inline constexpr char kChannelHint[] =
    "Start auto bench to discover channels \u2014 or queue a channel id from \u22ee if scan misses a unit.";
inline constexpr char kChannelsPrefix[] = "Channels (";
inline constexpr char kManualQueue[] = "Manual queue: ";
}  // namespace bench_card_text

// The card's colours code its state: the tint is the state's container role,
// the border its main colour (the outline variant while neutral).
namespace bench_card_look {
struct CardTint {
  QColor fill;
  QColor border;
};
CardTint cardTint(bool paused, bool stuck, bool active);
// A lane row's tint by its phase.
QColor trackFill(BenchRoleTrackPhase phase);
}  // namespace bench_card_look

// The phase label of the status line.
QString benchAutoPhaseLabel(BenchAutoPhase phase);

// What a lane's track row says: the settling and listening rows and a lane
// cooling at a known address have texts of their own, the rest take the
// lane's status label.
QString benchTrackText(const BenchRoleTrackView& view, BenchAutoPhase autoPhase);

class Va861BenchAutoCard : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    // True when a running subnet sweep was cancelled for the start.
    std::function<bool()> start;
    std::function<bool()> resume;
    std::function<void()> stop;
    std::function<void()> dismiss;
    std::function<void(const QString& id)> removeFailed;
    // The floating note (the page's message bar by default).
    std::function<void(const QString& text, int ms)> note;
  };

  explicit Va861BenchAutoCard(AvBulkProvisionController* controller, QWidget* parent = nullptr);
  Actions& actions() { return m_actions; }
  void refresh();

  QLabel* headerIcon() const { return m_icon; }
  CircularSpinner* spinner() const { return m_spinner; }
  IpLinkSlot* description() const { return m_description; }
  QWidget* tracks() const { return m_tracks; }
  QList<QLabel*> trackIcons() const { return m_trackIcons; }
  QList<IpLinkSlot*> trackTexts() const { return m_trackTexts; }
  QWidget* channelPanel() const { return m_channelPanel; }
  QLabel* channelHint() const { return m_channelHint; }
  QLabel* channelsTitle() const { return m_channelsTitle; }
  QList<QLabel*> channelChips() const { return m_channelChips; }
  QLabel* manualQueue() const { return m_queue; }
  QLabel* statusLabel() const { return m_statusLabel; }
  IpLinkSlot* statusDetail() const { return m_statusDetail; }
  QLabel* stallHint() const { return m_stallHint; }
  QLabel* pausedLine() const { return m_pausedLine; }
  BenchExpandableSection* errorSection() const { return m_errorSection; }
  QLabel* errorText() const { return m_errorText; }
  QPushButton* removeFailedButton() const { return m_removeFailed; }
  QPushButton* mainButton() const { return m_main; }
  QPushButton* stopButton() const { return m_stop; }
  // Which look the card has now: "paused", "stuck", "active" or "neutral".
  QString tone() const { return m_tone; }

 private:
  void syncTracks(const AvBulkProvisionController& c);
  void syncChannels(const AvBulkProvisionController& c);
  void onMain();
  void onStop();

  QPointer<AvBulkProvisionController> m_controller;
  Actions m_actions;
  bool m_paused = false;
  bool m_dismisses = false;
  std::optional<QString> m_failedId;
  QString m_tone;
  QWidget* m_body = nullptr;
  QLabel* m_icon = nullptr;
  CircularSpinner* m_spinner = nullptr;
  IpLinkSlot* m_description = nullptr;
  QWidget* m_tracks = nullptr;
  QList<QWidget*> m_trackRows;
  QList<QLabel*> m_trackIcons;
  QList<IpLinkSlot*> m_trackTexts;
  QWidget* m_channelPanel = nullptr;
  QLabel* m_channelHint = nullptr;
  QLabel* m_channelsTitle = nullptr;
  QWidget* m_chipBox = nullptr;
  QList<QLabel*> m_channelChips;
  QStringList m_chipKey;
  QLabel* m_queue = nullptr;
  QWidget* m_statusBox = nullptr;
  QLabel* m_statusLabel = nullptr;
  IpLinkSlot* m_statusDetail = nullptr;
  QLabel* m_stallHint = nullptr;
  QWidget* m_pausedBox = nullptr;
  QLabel* m_pausedLine = nullptr;
  BenchExpandableSection* m_errorSection = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_removeFailed = nullptr;
  QPushButton* m_main = nullptr;
  QPushButton* m_stop = nullptr;
};

}  // namespace brelo::avbp
