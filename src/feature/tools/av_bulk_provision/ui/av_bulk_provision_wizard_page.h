#pragma once
// The one screen of the AV bulk provisioning tool: the chrome, the view of
// the current step, Back and Continue, the actions menu, the end drawer and
// the resume question. The step shown is always the controller's; the page
// keeps no step of its own.
#include <optional>

#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"
#include "widgets/shell/page.h"
#include "widgets/turn_refresh.h"

class QLabel;
class QMenu;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace brelo::avbp {

class AvBulkProvisionController;
struct AvBulkProvisionControllerOptions;

namespace wizard_page_text {
inline constexpr const char* kTitle = "AV Bulk Provisioning";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kContinue = "Continue";
inline constexpr const char* kConfirmResults = "Confirm results";
inline constexpr const char* kStopFirst = "Stop auto bench, provisioning, or scan first.";
inline constexpr const char* kLeaveActive =
    "Provisioning, bench automation, or subnet sweep is active. Stop and leave the wizard?";
inline constexpr const char* kBackActive =
    "Provisioning, bench automation, or subnet sweep is active. Go back anyway?";
inline constexpr const char* kResumeTitle = "Resume saved job?";
inline constexpr const char* kResumeStartNew = "Start new job";
inline constexpr const char* kResumeResume = "Resume";
inline constexpr const char* kResultsTitle = "Looks right?";
inline constexpr const char* kResultsBack = "Back";
inline constexpr const char* kResultsContinue = "Continue";
inline constexpr const char* kResultsFinish = "Finish";
inline constexpr const char* kFinishVerificationFirst = "Finish verification first.";
inline constexpr const char* kJobCompleteTitle = "Job complete";
inline constexpr const char* kJobCompleteText = "Verification confirmed.";
inline constexpr const char* kNewJobTitle = "Start new job?";
inline constexpr const char* kNewJobText =
    "Clear the current port plan, provisioned devices, and saved job state. This does not change your home "
    "device list or switch hardware until you run a live job.";
inline constexpr const char* kNewJobCancel = "Cancel";
inline constexpr const char* kNewJobConfirm = "Start new job";
inline constexpr const char* kNewJobStarted = "New job started";
inline constexpr const char* kDrawerDefaultTitle = "Details";
inline constexpr int kMessageMs = 4000;
inline constexpr int kJobCompleteMs = 3000;
inline constexpr int kDrawerReserve = 44;
}  // namespace wizard_page_text

// One entry of the actions menu, as computed when the menu opens.
struct WizardMenuEntry {
  QString value;
  ushort glyph = 0;
  QString title;
  QString subtitle;
};

class AvBulkProvisionWizardPage : public Page {
  Q_OBJECT
 public:
  struct StepText {
    QString title;
    QString subtitle;
  };
  static StepText stepText(int rawStep, bool switchAutomated);
  // The hint shown when Continue finds the step not valid.
  static QString validationHint(const AvBulkProvisionController& controller, int step);
  static std::optional<QString> switchIpArgument(const RouteArgs& args);

  explicit AvBulkProvisionWizardPage(QWidget* parent = nullptr);
  // Tests give the controller's network, clocks and waits.
  explicit AvBulkProvisionWizardPage(const AvBulkProvisionControllerOptions& options, QWidget* parent = nullptr);
  ~AvBulkProvisionWizardPage() override;

  QString title() const override;
  void start(const RouteArgs& args) override;
  QCoro::Task<bool> mayLeave() override;

  AvBulkProvisionController* controller() const;
  AvWizardPanelController* panelController() const { return m_panelController; }
  QList<WizardMenuEntry> menuEntries() const;
  // The actions menu as it opens, with the entries of this moment.
  QMenu* buildMenu(QWidget* parent);
  void selectMenuEntry(const QString& value);

  // --- what tests read and click ---
  QPushButton* backButton() const { return m_back; }
  QPushButton* continueButton() const { return m_continue; }
  QPushButton* confirmResultsButton() const { return m_confirmResults; }
  QWidget* stepView() const { return m_stepView.data(); }
  int shownStep() const { return m_shownStep; }
  bool showsProgressOnly() const;
  QWidget* endDrawer() const { return m_drawer; }
  bool endDrawerOpen() const;
  int rebuildCount() const { return m_rebuilds; }

  QCoro::Task<void> onNext();
  QCoro::Task<void> onBack();
  QCoro::Task<void> onStepTap(int position);
  QCoro::Task<void> onConfirmResultsWhenLast();
  QCoro::Task<void> confirmStartNewJob();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  QCoro::Task<void> startUp();
  QCoro::Task<bool> showResumeChoiceDialog();
  QCoro::Task<bool> confirmAfterVerificationIfNeeded(int target);
  QCoro::Task<bool> showProvisionResultsMatchDialog();
  void scheduleRebuild();
  void rebuild();
  void openPanel(AvWizardPanelKind kind);
  void openDrawerNow();
  void closeDrawer();
  void placeDrawer();
  void showBar(const QString& text);
  bool shown() const;

  QPointer<AvBulkProvisionController> m_controller;
  AvWizardPanelController* m_panelController = nullptr;
  QObject* m_drawerController = nullptr;
  std::optional<QString> m_switchIpArg;
  bool m_started = false;
  bool m_open = true;
  TurnRefresh m_turn{this, [this] {
    if (shown()) rebuild();
  }};
  int m_rebuilds = 0;
  int m_shownStep = -1;

  QStackedLayout* m_faces = nullptr;
  QWidget* m_progressFace = nullptr;
  AvWizardPanelHost* m_host = nullptr;
  QVBoxLayout* m_chromeSlot = nullptr;
  QWidget* m_chrome = nullptr;
  QVBoxLayout* m_stepSlot = nullptr;
  QPointer<QWidget> m_stepView;
  QWidget* m_bottomDrawerSlot = nullptr;
  QPushButton* m_back = nullptr;
  QPushButton* m_continue = nullptr;
  QPushButton* m_confirmResults = nullptr;
  QToolButton* m_menuButton = nullptr;
  QWidget* m_drawer = nullptr;
  QLabel* m_drawerTitle = nullptr;
  QVBoxLayout* m_drawerBody = nullptr;
};

}  // namespace brelo::avbp
