#pragma once
// The Verify step (run the verification, read the registry) and the Commit
// step (save the switch configuration to boot, defer it, add the job's
// devices to the device list). Both follow the controller and keep no state.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoroTask>
#include "widgets/turn_refresh.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::avbp {

class AvBulkProvisionController;

namespace verify_commit_text {
inline constexpr const char* kVerify = "Verify";
inline constexpr const char* kVerifying = "Verifying\u2026";
inline constexpr const char* kBenchSubnet = "Bench subnet";
inline constexpr const char* kSubnetSweep = "Subnet sweep";
inline constexpr const char* kScanInProgress = "Scan in progress\u2026";
inline constexpr const char* kOpenSweepMap = "Open sweep map and findings";
inline constexpr const char* kFailedDevices = "Failed devices";
inline constexpr const char* kFailedSubtitle = "Retry / inspect failed devices";
inline constexpr const char* kRegistry = "Registry";
inline constexpr const char* kJobComplete = "Job complete";
inline constexpr const char* kPreviewFinished = "Preview finished. No switch changes were saved.";
inline constexpr const char* kSavedToBoot = "Switch configuration saved to boot.";
inline constexpr const char* kSaveTitle = "Save switch configuration";
inline constexpr const char* kSaveNote = "Until you save, a switch reboot restores the previous config.";
inline constexpr const char* kCompletePreview = "Complete preview job";
inline constexpr const char* kSaveToBoot = "Save to boot";
inline constexpr const char* kDefer = "Defer save (I will save manually)";
inline constexpr const char* kAddTitle = "Add to device list";
inline constexpr const char* kAddMatrix = "Adds an IP755 matrix from this job.";
inline constexpr const char* kAddSwitch = "Adds a switch entry from the port plan.";
inline constexpr const char* kFootnote = "Tap any device in the pipeline above for full registry details.";
inline constexpr const char* kConfirmPreview = "Mark preview job complete? (No switch save in preview mode)";
inline constexpr const char* kConfirmLive = "Save switch configuration to boot? This persists port and VLAN changes.";
inline constexpr const char* kPreviewMarked = "Preview job marked complete";
inline constexpr const char* kSaved = "Saved to boot";
inline constexpr const char* kDeferred = "Noted \u2014 save deferred";
inline constexpr const char* kTagLabel = "Device tag";
inline constexpr const char* kTagHint = "Unique name in your home list";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kAdd = "Add";
}  // namespace verify_commit_text

// Verified, failed, provisioned-or-verified and all rows of the registry.
struct RegistryCounts {
  int verified = 0, failed = 0, provisioned = 0, total = 0;
  static RegistryCounts of(const AvBulkProvisionController& controller);
};

// A step drawn anew from the controller: its column's content is rebuilt
// once per turn after the controller changed.
class RebuiltStep : public QWidget {
 protected:
  RebuiltStep(const char* objectName, AvBulkProvisionController* controller, QWidget* parent);
  virtual void rebuild() = 0;
  void scheduleRebuild() { m_turn.schedule(); }

  QPointer<AvBulkProvisionController> m_controller;
  TurnRefresh m_turn{this, [this] { rebuild(); }};
  QVBoxLayout* m_root = nullptr;
  QPointer<QWidget> m_content;
};

class VerifyStep : public RebuiltStep {
  Q_OBJECT
 public:
  explicit VerifyStep(AvBulkProvisionController* controller, QWidget* parent = nullptr);
  QPushButton* verifyButton() const { return m_verify.data(); }
  QString countLine() const;
  QString guideText() const;
  QWidget* registryPanel() const { return m_registry.data(); }
  void openSubnet();
  void openFailed();

 private:
  void rebuild() override;
  void resizeEvent(QResizeEvent* event) override;
  // The registry side panel's form for the window's size now: 0 none, -1 as
  // wide as the main column, else its width.
  int sidePanelForm() const;
  QPointer<QPushButton> m_verify;
  QPointer<QLabel> m_counts;
  QPointer<QLabel> m_guide;
  QPointer<QWidget> m_registry;
  int m_builtSidePanelForm = 0;
};

class CommitStep : public RebuiltStep {
  Q_OBJECT
 public:
  explicit CommitStep(AvBulkProvisionController* controller, QWidget* parent = nullptr);
  QPushButton* saveButton() const { return m_save.data(); }
  QPushButton* deferButton() const { return m_defer.data(); }
  QPushButton* addButton() const { return m_add.data(); }
  // The summary rows shown, as "label: value".
  QStringList statRows() const;
  QCoro::Task<void> saveToBoot();
  QCoro::Task<void> defer();
  QCoro::Task<void> addToDeviceList();

 private:
  void rebuild() override;
  QPointer<QPushButton> m_save;
  QPointer<QPushButton> m_defer;
  QPointer<QPushButton> m_add;
  QStringList m_rows;
};

}  // namespace brelo::avbp
