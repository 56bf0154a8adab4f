#pragma once
// The hand isolation controls of a switch-automated job: park every working
// port or bring them all back, read the ports back from the switch, and act
// on one focused port.
#include <functional>

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace brelo::avbp {

class AvBulkProvisionController;
class GateChip;

namespace isolation_card_text {
inline constexpr char kTitle[] = "Port isolation";
inline constexpr char kPreviewNote[] = "Preview: Isolate / Open port / Refresh are disabled (no switch ops).";
inline constexpr char kLiveNote[] =
    "Isolate parks ports off the management VLAN. Open port brings the focused port back onto management. "
    "Navigation only changes focus.";
inline constexpr char kIsolateAll[] = "Isolate all";
inline constexpr char kRestoreAll[] = "Restore all";
inline constexpr char kRefreshStatus[] = "Refresh status";
inline constexpr char kFocus[] = "Focus ";
}  // namespace isolation_card_text

class PortIsolationControlsCard : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> isolateAll;
    std::function<void()> restoreAll;
    std::function<void()> refreshStatus;
    std::function<void(int port)> setFocus;
    std::function<void()> isolateFocus;
    std::function<void()> fetchFocus;
    std::function<void()> resumeAuto;
  };

  // `hideHeading`: shown inside a panel that has its own title, as a bare
  // column without the card frame.
  PortIsolationControlsCard(AvBulkProvisionController* controller, bool hideHeading, QWidget* parent = nullptr);
  Actions& actions() { return m_actions; }
  void refresh();

  QLabel* heading() const { return m_heading; }
  QLabel* note() const { return m_note; }
  QPushButton* isolateAllButton() const { return m_isolateAll; }
  QPushButton* restoreAllButton() const { return m_restoreAll; }
  QPushButton* refreshButton() const { return m_refresh; }
  QWidget* focusRow() const { return m_focusRow; }
  QComboBox* focusBox() const { return m_focusBox; }
  GateChip* focusChip() const { return m_focusChip; }
  QPushButton* isolateButton() const { return m_isolate; }
  QPushButton* fetchButton() const { return m_fetch; }
  QPushButton* resumeButton() const { return m_resume; }
  QLabel* message() const { return m_message; }
  // False while the job has no switch-automated isolation to steer.
  bool showsControls() const;

 private:
  QPointer<AvBulkProvisionController> m_controller;
  Actions m_actions;
  bool m_embedded = false;
  QWidget* m_body = nullptr;
  QLabel* m_heading = nullptr;
  QLabel* m_note = nullptr;
  QPushButton* m_isolateAll = nullptr;
  QPushButton* m_restoreAll = nullptr;
  QPushButton* m_refresh = nullptr;
  QWidget* m_focusRow = nullptr;
  QWidget* m_focusActions = nullptr;
  QComboBox* m_focusBox = nullptr;
  GateChip* m_focusChip = nullptr;
  QPushButton* m_isolate = nullptr;
  QPushButton* m_fetch = nullptr;
  QPushButton* m_resume = nullptr;
  QLabel* m_message = nullptr;
};

}  // namespace brelo::avbp
