#pragma once
// The standard yes/no dialog: the message (scrolling when long), "Cancel" and
// "Continue". Shown without a nested event loop; awaited through
// askConfirmation().
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "common/common_func.h"

class QPushButton;

namespace brelo {

namespace confirmation_text {
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kContinue = "Continue";
inline constexpr const char* kLogPrefix = "confirmation dialog ";
}  // namespace confirmation_text

class ConfirmationDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ConfirmationDialog(const QString& message, QWidget* parent = nullptr);
  ~ConfirmationDialog() override;
  // True for "Continue", false for "Cancel", none when closed any other way.
  std::optional<bool> answer() const { return m_answer; }
  QString message() const { return m_message; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* continueButton() const { return m_continue; }

  void done(int code) override;

 Q_SIGNALS:
  // Once, when the dialog closes or is destroyed open: 1 yes, 0 no, -1 none.
  void answered(int code);

 private:
  void finish(std::optional<bool> answer);

  QString m_message;
  QPushButton* m_cancel;
  QPushButton* m_continue;
  std::optional<bool> m_answer;
  bool m_reported = false;
};

// Shows the dialog (window-modal over `parent`) and completes with its answer.
QCoro::Task<std::optional<bool>> askConfirmation(QPointer<QWidget> parent, QString message);

// The widget side of showConfirmationModal: only "Continue" counts as yes.
class DialogConfirmationPrompt : public ConfirmationPrompt {
 public:
  explicit DialogConfirmationPrompt(QWidget* parent) : m_parent(parent) {}
  QCoro::Task<bool> ask(const QString& message) override;

 private:
  QPointer<QWidget> m_parent;
};

}  // namespace brelo
