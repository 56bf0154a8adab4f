#pragma once
// What the wizard shows above the current step: the step header and the two
// notices (switch address missing, saved job summary). It keeps no state.
#include <functional>

#include <QColor>
#include <QString>
#include <QWidget>

namespace brelo::avbp {

class AvBulkProvisionController;

namespace wizard_chrome_text {
inline constexpr const char* kSwitchSetupNotice = "Switch IP required \u2014 open Job setup";
inline constexpr const char* kSwitchSetupAction = "Setup";
}  // namespace wizard_chrome_text

// One row on a tinted background: icon, one line of text cut with an
// ellipsis and, when given both, a compact text button.
class InlineNotice : public QWidget {
  Q_OBJECT
 public:
  InlineNotice(ushort glyph, const QString& message, const QColor& background, const QString& actionLabel,
               std::function<void()> onAction, QWidget* parent = nullptr);
  QString message() const { return m_message; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_message;
  QColor m_background;
};

class AvWizardChrome : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    int stepIndex = 0;
    int stepCount = 0;
    QString title;
    QString subtitle;
    // Absent when jumping between steps is not allowed.
    std::function<void(int position)> onStepTap;
    bool showSwitchSetupNotice = false;
    bool showSavedJobNotice = false;
  };

  AvWizardChrome(AvBulkProvisionController* controller, Config config, QWidget* parent = nullptr);
  QWidget* header() const { return m_header; }
  InlineNotice* switchSetupNotice() const { return m_switchNotice; }
  InlineNotice* savedJobNotice() const { return m_savedNotice; }

 private:
  QWidget* m_header = nullptr;
  InlineNotice* m_switchNotice = nullptr;
  InlineNotice* m_savedNotice = nullptr;
};

}  // namespace brelo::avbp
