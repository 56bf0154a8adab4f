#pragma once
// The card of a run waiting at a port: which port is open, what the wizard
// watches for, the port's record, and the hand steering (previous, next,
// resume auto, isolate, open).
#include <functional>

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace brelo {
class CircularSpinner;
}

namespace brelo::avbp {

class AvBulkProvisionController;
class IpLinkSlot;
class GateChip;
class PortRecordStrip;

namespace factory_detect_text {
inline constexpr char kOpenSuffix[] = " open \u00b7 ";
inline constexpr char kUnit[] = "unit";
inline constexpr char kAwaitingRole[] = "awaiting role";
inline constexpr char kWaiting[] = "Waiting";
inline constexpr char kManualTargeting[] = "Manual targeting";
inline constexpr char kAutoPrefix[] = "Auto ";
inline constexpr char kAutoUnknown[] = "\u2026";
inline constexpr char kSecondsSuffix[] = "s";
inline constexpr char kPreview[] = "Preview";
inline constexpr char kStepPrefix[] = "Step ";
inline constexpr char kOf[] = " of ";
inline constexpr char kPortsDone[] = " ports done \u00b7 ";
inline constexpr char kRemaining[] = " remaining";
inline constexpr char kWatchingPrefix[] = "Watching factory IPs on port ";
inline constexpr char kEllipsis[] = "\u2026";
inline constexpr char kExpectPrefix[] = "Expect ";
inline constexpr char kExpectPaused[] = " \u00b7 auto-provisions; Next moves on";
inline constexpr char kExpectRunning[] = " \u00b7 Next skips vacant ports";
}  // namespace factory_detect_text

class SwitchFactoryDetectCard : public QWidget {
  Q_OBJECT
 public:
  // What the buttons do; the defaults call the controller.
  struct Actions {
    std::function<void()> previous;
    std::function<void()> next;
    std::function<void()> resumeAuto;
    std::function<void(int port)> isolate;
    std::function<void(int port)> fetch;
  };

  explicit SwitchFactoryDetectCard(AvBulkProvisionController* controller, QWidget* parent = nullptr);
  Actions& actions() { return m_actions; }

  // Reads the controller now (it also does so once per turn after a change).
  void refresh();

  QLabel* title() const { return m_title; }
  GateChip* stateChip() const { return m_stateChip; }
  QLabel* stepLine() const { return m_step; }
  QLabel* doneLine() const { return m_done; }
  PortRecordStrip* record() const { return m_record; }
  CircularSpinner* spinner() const { return m_spinner; }
  QLabel* statusLine() const { return m_status; }
  IpLinkSlot* expectLine() const { return m_expect; }
  QLabel* hintLine() const { return m_hint; }
  GateChip* isolationChip() const { return m_isolationChip; }
  QPushButton* previousButton() const { return m_previous; }
  QPushButton* nextButton() const { return m_next; }
  QPushButton* isolateButton() const { return m_isolate; }
  QPushButton* fetchButton() const { return m_fetch; }
  QPushButton* resumeButton() const { return m_resume; }

 private:
  QPointer<AvBulkProvisionController> m_controller;
  Actions m_actions;
  QWidget* m_body = nullptr;
  QLabel* m_title = nullptr;
  GateChip* m_stateChip = nullptr;
  QLabel* m_step = nullptr;
  QLabel* m_done = nullptr;
  PortRecordStrip* m_record = nullptr;
  CircularSpinner* m_spinner = nullptr;
  QLabel* m_status = nullptr;
  IpLinkSlot* m_expect = nullptr;
  QLabel* m_hint = nullptr;
  GateChip* m_isolationChip = nullptr;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_isolate = nullptr;
  QPushButton* m_fetch = nullptr;
  QPushButton* m_resume = nullptr;
};

}  // namespace brelo::avbp
