#pragma once
// Port review after a switch-automated run: one run port at a time with its
// ledger record, paging, and a watch that opens only that port and reports
// the factory units it sees.
#include <functional>

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace brelo {
class CircularSpinner;
}

namespace brelo::avbp {

class AvBulkProvisionController;
class GateChip;
class PortRecordStrip;

namespace review_card_text {
inline constexpr char kPreviewWatch[] = "Preview watch";
inline constexpr char kWatching[] = "Watching";
inline constexpr char kLive[] = "Live";
inline constexpr char kStale[] = "Stale";
inline constexpr char kReview[] = "Review";
inline constexpr char kReviewPrefix[] = "Review ";
inline constexpr char kOf[] = " of ";
inline constexpr char kDone[] = " done";
inline constexpr char kJump[] = "Jump ";
inline constexpr char kPreviewWatchingNote[] = "Preview: paging retargets the simulated watch only (no switch isolation).";
inline constexpr char kLiveWatchingNote[] = "Watching this port \u2014 Previous/Next/Jump retarget isolation in one step.";
inline constexpr char kBrowseNote[] = "Previous/Next browse ports only. Open & watch isolates this port and scans factory IPs.";
inline constexpr char kPrevious[] = "Previous";
inline constexpr char kNext[] = "Next";
inline constexpr char kCloseWatch[] = "Close watch";
inline constexpr char kOpenAndWatch[] = "Open & watch";
inline constexpr char kCloseReview[] = "Close review";
}  // namespace review_card_text

class PortLedgerReviewCard : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> previous;
    std::function<void()> next;
    std::function<void(int port)> jump;
    std::function<void()> openWatch;
    std::function<void()> closeWatch;
    std::function<void(int port)> isolate;
    std::function<void(int port)> fetch;
    std::function<void()> closeReview;
  };

  explicit PortLedgerReviewCard(AvBulkProvisionController* controller, QWidget* parent = nullptr);
  Actions& actions() { return m_actions; }
  void refresh();

  QLabel* title() const { return m_title; }
  GateChip* stateChip() const { return m_stateChip; }
  GateChip* isolationChip() const { return m_isolationChip; }
  QLabel* progressLine() const { return m_progress; }
  QWidget* jumpRow() const { return m_jumpRow; }
  QComboBox* jumpBox() const { return m_jumpBox; }
  PortRecordStrip* record() const { return m_record; }
  CircularSpinner* spinner() const { return m_spinner; }
  QLabel* watchStatus() const { return m_watchStatus; }
  QLabel* watchHint() const { return m_watchHint; }
  QLabel* note() const { return m_note; }
  QPushButton* previousButton() const { return m_previous; }
  QPushButton* nextButton() const { return m_next; }
  QPushButton* watchButton() const { return m_watch; }
  QPushButton* isolateButton() const { return m_isolate; }
  QPushButton* fetchButton() const { return m_fetch; }
  QPushButton* closeReviewButton() const { return m_closeReview; }

 private:
  QPointer<AvBulkProvisionController> m_controller;
  Actions m_actions;
  bool m_watchCloses = false;
  QWidget* m_body = nullptr;
  QLabel* m_title = nullptr;
  GateChip* m_stateChip = nullptr;
  GateChip* m_isolationChip = nullptr;
  QLabel* m_progress = nullptr;
  QWidget* m_jumpRow = nullptr;
  QComboBox* m_jumpBox = nullptr;
  PortRecordStrip* m_record = nullptr;
  QWidget* m_watchRow = nullptr;
  CircularSpinner* m_spinner = nullptr;
  QLabel* m_watchStatus = nullptr;
  QLabel* m_watchHint = nullptr;
  QLabel* m_note = nullptr;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_watch = nullptr;
  QPushButton* m_isolate = nullptr;
  QPushButton* m_fetch = nullptr;
  QPushButton* m_closeReview = nullptr;
};

}  // namespace brelo::avbp
