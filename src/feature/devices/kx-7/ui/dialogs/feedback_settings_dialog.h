#pragma once
// The "Feedback Settings" dialog: one switch for the action bubbles of the
// runtime controls, written into the layout on "Save".
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx-7/pages/feedback_settings_form.h"

class QCheckBox;
class QPushButton;
class QToolButton;

namespace brelo::kx7 {

class FeedbackSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  FeedbackSettingsDialog(LayoutModel& layout, QWidget* parent = nullptr);
  ~FeedbackSettingsDialog() override;

  FeedbackSettingsForm& form() { return m_form; }
  // True after "Save"; none when left any other way.
  std::optional<bool> answer() const { return m_answer; }
  QCheckBox* bubblesSwitch() const { return m_switch; }
  QToolButton* backButton() const { return m_back; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* saveButton() const { return m_save; }

  void done(int code) override;

 Q_SIGNALS:
  // Once: 1 after "Save", -1 otherwise (also when destroyed open).
  void answered(int code);

 private:
  void finish(std::optional<bool> answer);

  FeedbackSettingsForm m_form;
  QCheckBox* m_switch;
  QToolButton* m_back = nullptr;
  QPushButton* m_cancel;
  QPushButton* m_save;
  std::optional<bool> m_answer;
  bool m_reported = false;
};

// Window-modal over `context`; true after "Save".
QCoro::Task<std::optional<bool>> showFeedbackSettingsDialog(QPointer<QWidget> context, LayoutModel& layout);

}  // namespace brelo::kx7
