#pragma once
// The manual cabling guide: before a run, how the PC must be addressed and
// where the factory units answer; while the run waits, which unit to plug in
// and the button that confirms it.
#include <functional>
#include <optional>

#include <QWidget>

#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/wizard/manual_provisioning_guide.h"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class CircularSpinner;
}

namespace brelo::avbp {

class ApplicationResumeNotifier;

// The application's own resume source: the desktop reporting the application
// active again after it was not.
ApplicationResumeNotifier* desktopResumeNotifier();

class ManualProvisioningGuideCard : public QWidget {
  Q_OBJECT
 public:
  struct Params {
    ProvisionJob job = ProvisionJob::create();
    ManualGuideVariant variant = ManualGuideVariant::beforeRun;
    std::optional<int> port;
    std::optional<DeviceRole> role;
    std::optional<int> step;
    std::optional<int> totalSteps;
    std::function<void()> onConnected;
    bool connectEnabled = false;
    bool isPair = false;
  };
  // Empty lookup: the PC's own interfaces. No resume source: the desktop's.
  explicit ManualProvisioningGuideCard(Params params, ManualGuideLocalIpLoader::Lookup lookup = {},
                                       ApplicationResumeNotifier* resume = nullptr, QWidget* parent = nullptr);

  // A rebuild with new inputs; another product line or variant starts the
  // detection over.
  void setParams(Params params);

  QString titleText() const;
  QStringList lineTexts() const;
  // None when the card has no such button.
  QToolButton* refreshButton() const { return m_refresh; }
  QPushButton* confirmButton() const { return m_confirm; }
  ManualGuideLocalIpLoader* loader() const { return m_loader; }

 private:
  void rebuild();
  ManualGuideInputs inputs() const;

  Params m_params;
  ManualGuideLocalIpLoader* m_loader = nullptr;
  QLabel* m_icon = nullptr;
  QLabel* m_title = nullptr;
  QToolButton* m_refresh = nullptr;
  CircularSpinner* m_spinner = nullptr;
  QVBoxLayout* m_lines = nullptr;
  QList<QLabel*> m_lineLabels;
  QPushButton* m_confirm = nullptr;
};

}  // namespace brelo::avbp
