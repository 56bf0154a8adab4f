#pragma once
// The wizard's first step: the endpoint family, its IP pools, manual cabling
// or switch control, and in switch control the switch model and its address
// (with the scanner's suggestions and quick discovery), then the preview and
// strict switches. A view over the wizard controller: it reads the controller
// on each of its notifications (once per event-loop turn) and keeps no state
// of its own beyond its editors.
#include <functional>
#include <optional>
#include <utility>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "widgets/turn_refresh.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brelo::avbp {

class AvBulkProvisionController;
class ManualIsolationModeHint;
class SwitchCapabilityBanner;
class SwitchIpField;

namespace step_ui {
class CollapsibleSection;
}

class JobSetupStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kEndpoints = "Endpoints";
  static constexpr const char* kFamilyLabel = "Endpoint family (encoder + decoder)";
  static constexpr const char* kIpPools = "IP pools";
  static constexpr const char* kIpPoolsSubtitle = "Encoder / decoder assignment ranges";
  static constexpr const char* kPortIsolation = "Port isolation";
  static constexpr const char* kManualCabling = "Manual cabling";
  static constexpr const char* kSwitchControl = "Switch control";
  static constexpr const char* kSwitch = "Switch";
  static constexpr const char* kSwitchModel = "Switch model";
  static constexpr const char* kSelectSwitchModel = "Select switch model\u2026";
  static constexpr const char* kChooseModelHint = "Choose KX-266 or KX-627 for automated port isolation.";
  static constexpr const char* kNoPortControl = "This switch can\u2019t isolate ports here \u2014 use manual cabling.";
  static constexpr const char* kSwitchIpLabel = "Switch IP address";
  static constexpr const char* kStopScan = "Stop scan";
  static constexpr const char* kCablingGuide = "Cabling guide";
  static constexpr const char* kCablingGuideSubtitle = "How manual physical connect works";
  static constexpr const char* kIp755Routing = "IP755 routing";
  static constexpr const char* kIp755Text = "Per-encoder channels \u2014 unique encoder channels on VLAN 001.";
  static constexpr const char* kPreviewMode = "Preview mode (recommended)";
  static constexpr const char* kPreviewSubtitle = "Walk through without changing devices or switch.";
  static constexpr const char* kStrictMode = "Strict mode";
  static constexpr const char* kStrictSubtitle = "Extra settle time and double-checks after each device.";

  explicit JobSetupStep(AvBulkProvisionController* controller, QWidget* parent = nullptr);

  // Reads the controller again now (it also does so after each notification).
  void refresh();

  // What tests read and click.
  QComboBox* productLineBox() const { return m_lineBox; }
  QString lineDescription() const;
  step_ui::CollapsibleSection* poolSection() const { return m_poolSection; }
  QWidget* poolCard() const { return m_poolCard; }
  QPushButton* segment(PortIsolationMode mode) const;
  QString modeHintText() const;
  bool switchSectionShown() const;
  QComboBox* switchModelBox() const { return m_modelBox; }
  bool chooseModelHintShown() const;
  // Null while no model is chosen.
  SwitchCapabilityBanner* capabilityBanner() const { return m_banner; }
  bool noPortControlWarningShown() const;
  // Null while not shown.
  SwitchIpField* switchIpField() const { return m_ipField; }
  QPushButton* stopScanButton() const;
  step_ui::CollapsibleSection* guideSection() const;
  bool ip755Shown() const;
  QCheckBox* previewSwitch() const { return m_preview; }
  QCheckBox* strictSwitch() const { return m_strict; }
  // Null while not shown.
  QWidget* summaryCard() const;

 Q_SIGNALS:
  // Each controller operation a control starts, with its arguments, just
  // before it is called (what a test watches).
  void operationCalled(const QString& call);

 private:
  void scheduleRefresh();
  void call(const QString& text, const std::function<void()>& operation);
  void start(const QString& text, QCoro::Task<void> (AvBulkProvisionController::*operation)());
  void buildSwitchSection(QVBoxLayout* column);
  void refreshSwitchSection();
  bool locked() const;

  QPointer<AvBulkProvisionController> m_controller;
  TurnRefresh m_turn{this, [this] { refresh(); }};
  QComboBox* m_lineBox = nullptr;
  QLabel* m_lineDescription = nullptr;
  step_ui::CollapsibleSection* m_poolSection = nullptr;
  QWidget* m_poolCard = nullptr;
  QPushButton* m_manualSegment = nullptr;
  QPushButton* m_switchSegment = nullptr;
  ManualIsolationModeHint* m_modeHint = nullptr;
  QWidget* m_switchSection = nullptr;
  QVBoxLayout* m_switchColumn = nullptr;
  QComboBox* m_modelBox = nullptr;
  QLabel* m_chooseModel = nullptr;
  SwitchCapabilityBanner* m_banner = nullptr;
  std::optional<std::pair<SwitchModel, EndpointProductLine>> m_bannerFor;
  QLabel* m_noPortControl = nullptr;
  SwitchIpField* m_ipField = nullptr;
  QPushButton* m_stopScan = nullptr;
  step_ui::CollapsibleSection* m_guideSection = nullptr;
  QWidget* m_guideCard = nullptr;
  QWidget* m_ip755 = nullptr;
  QCheckBox* m_preview = nullptr;
  QCheckBox* m_strict = nullptr;
  QWidget* m_summaryCard = nullptr;
};

}  // namespace brelo::avbp
