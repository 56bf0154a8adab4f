#pragma once
// The "Feedback Settings" dialog: one switch for the action bubbles of the
// runtime controls, written into the layout on "Save".
#include <optional>

#include "feature/devices/kx7/ui/dialogs/save_dialog.h"
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx7/pages/feedback_settings_form.h"

class QCheckBox;
class QPushButton;
class QToolButton;


namespace brelo::kx7 {

class FeedbackSettingsDialog : public SaveDialog {
  Q_OBJECT
 public:
  FeedbackSettingsDialog(LayoutModel& layout, QWidget* parent = nullptr);

  FeedbackSettingsForm& form() { return m_form; }
  QCheckBox* bubblesSwitch() const { return m_switch; }
  QToolButton* backButton() const { return m_back; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* saveButton() const { return m_save; }



 private:

  FeedbackSettingsForm m_form;
  QCheckBox* m_switch;
  QToolButton* m_back = nullptr;
  QPushButton* m_cancel;
  QPushButton* m_save;
};

// Window-modal over `context`; true after "Save".
QCoro::Task<std::optional<bool>> showFeedbackSettingsDialog(QPointer<QWidget> context, LayoutModel& layout);

}  // namespace brelo::kx7
