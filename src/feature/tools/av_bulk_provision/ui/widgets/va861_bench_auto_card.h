#pragma once
// Pieces of the bench automation card. For now: the dialog in which the
// installer queues mvTp channel ids by hand when the bench scan missed a unit.
#include <functional>

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo {
class FieldFrame;
}

namespace brelo::avbp {

class AvBulkProvisionController;

namespace queue_dialog_text {
inline constexpr char kTitle[] = "Queue channel id";
inline constexpr char kHint[] =
    "Optional. Auto bench normally finds unused decoder channels. Use this when a unit was missed.";
inline constexpr char kFieldLabel[] = "Channel id";
inline constexpr char kExampleId[] = "0a-1b-2c-3d-4e-5f-00-00";
inline constexpr char kQueuedPrefix[] = "Queued: ";
inline constexpr char kClearQueue[] = "Clear queue";
inline constexpr char kClose[] = "Close";
inline constexpr char kQueue[] = "Queue";
}  // namespace queue_dialog_text

class Vi794QueueChannelDialog : public QDialog {
  Q_OBJECT
 public:
  // What the dialog asks of the controller; empty members take the
  // controller's own queue operations.
  struct Actions {
    std::function<bool(const QString&)> queue;
    std::function<void()> clear;
  };
  explicit Vi794QueueChannelDialog(AvBulkProvisionController* controller, Actions actions = {},
                                   QWidget* parent = nullptr);

  QLineEdit* field() const { return m_field; }
  QLabel* errorLabel() const { return m_error; }
  QLabel* queuedLine() const { return m_queued; }
  QPushButton* clearButton() const { return m_clear; }
  QPushButton* closeButton() const { return m_close; }
  QPushButton* queueButton() const { return m_queueButton; }

 private:
  void rebuild();
  void queueFromButton();
  void queueFromEnter();

  QPointer<AvBulkProvisionController> m_controller;
  Actions m_actions;
  QLineEdit* m_field = nullptr;
  FieldFrame* m_fieldFrame = nullptr;
  QLabel* m_error = nullptr;
  QWidget* m_queueBox = nullptr;
  QLabel* m_queued = nullptr;
  QPushButton* m_clear = nullptr;
  QPushButton* m_close = nullptr;
  QPushButton* m_queueButton = nullptr;
  bool m_rebuildPending = false;
};

// Shows the dialog over `context` and completes once it has closed.
QCoro::Task<void> showVi794QueueChannelDialog(QPointer<QWidget> context, AvBulkProvisionController* controller,
                                              Vi794QueueChannelDialog::Actions actions = {});

}  // namespace brelo::avbp
