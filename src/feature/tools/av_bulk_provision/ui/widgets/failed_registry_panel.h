#pragma once
// The failed registry entries of the open job, each with Remove and Retry,
// and "Clear all failed" for two or more. The actions are refused (their
// buttons disabled) while the controller reports the registry as blocked.
#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "feature/tools/av_bulk_provision/job/provision_records.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brelo::avbp {

class AvBulkProvisionController;

namespace failed_text {
inline constexpr const char* kNone = "No failed devices in this job.";
inline constexpr const char* kTitle = "Failed (%1)";
inline constexpr const char* kBlockedNote = "Retry / remove unlocks when the run is not actively writing.";
inline constexpr const char* kClearAll = "Clear all failed";
inline constexpr const char* kRemove = "Remove";
inline constexpr const char* kRetry = "Retry";
inline constexpr const char* kSeparator = "·";
inline constexpr const char* kEllipsis = "…";
}  // namespace failed_text

// The error line of a failed row: the first 80 characters and "…" when longer.
QString failedEntryErrorText(const std::optional<QString>& lastError);
inline constexpr int kFailedErrorMaxChars = 80;

// The controller operations the panel calls; empty members take the
// controller's own.
struct FailedRegistryActions {
  std::function<QCoro::Task<void>(QString id)> retry;
  std::function<QCoro::Task<void>(QString id)> remove;
  std::function<QCoro::Task<void>()> removeAllFailed;
};

class FailedRegistryRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLinkIconSize = 14;

  // An empty action leaves its button disabled.
  FailedRegistryRow(const DeviceRegistryEntry& entry, std::function<void()> onRemove, std::function<void()> onRetry,
                    QWidget* parent = nullptr);
  const DeviceRegistryEntry& entry() const { return m_entry; }
  QString roleText() const;
  // The address link, none without an assigned address.
  QWidget* addressLink() const { return m_link; }
  bool separatorShown() const { return m_separator != nullptr; }
  // The error line, none for an empty error.
  std::optional<QString> errorText() const;
  QPushButton* removeButton() const { return m_remove; }
  QPushButton* retryButton() const { return m_retry; }

 private:
  DeviceRegistryEntry m_entry;
  QLabel* m_role = nullptr;
  QLabel* m_separator = nullptr;
  QWidget* m_link = nullptr;
  QLabel* m_error = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_retry = nullptr;
};

class FailedRegistryPanel : public QFrame {
  Q_OBJECT
 public:
  FailedRegistryPanel(AvBulkProvisionController* controller, QWidget* parent = nullptr,
                      FailedRegistryActions actions = {});
  // Shows the failed entries of `registry` (registry order); the panel calls
  // it with the controller's state on each notification.
  void showState(const QList<DeviceRegistryEntry>& registry, bool blocked);

  QString titleText() const;
  bool emptyShown() const;
  bool blockedNoteShown() const;
  // None with fewer than two failed entries.
  QPushButton* clearAllButton() const { return m_clearAll; }
  QList<FailedRegistryRow*> rows() const { return m_rows; }
  // What the last action that failed raised (empty when none).
  QString actionError() const;

 private:
  void rebuild();
  void runAction(QCoro::Task<void> task);

  QPointer<AvBulkProvisionController> m_controller;
  FailedRegistryActions m_actions;
  QVBoxLayout* m_column;
  QLabel* m_title = nullptr;
  QLabel* m_empty = nullptr;
  QLabel* m_note = nullptr;
  QPushButton* m_clearAll = nullptr;
  QString m_lastActionError;
  QList<DeviceRegistryEntry> m_shownRegistry;
  bool m_shownBlocked = false;
  QList<FailedRegistryRow*> m_rows;
};

}  // namespace brelo::avbp
