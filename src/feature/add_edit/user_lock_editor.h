#pragma once
// The user-lock editor of one device record: the lock switch, its password
// and the tree of lockable functions, edited on a working copy of the
// record's data. The record is written only by Save and Reset, so a lock
// that was flipped and then cancelled never reaches the record.
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "data/device_item.h"

namespace brelo {

namespace user_lock_text {
inline constexpr const char* kTitle = "User Lock (Preview)";
inline constexpr const char* kSwitch = "Enable / Disable User Lock";
inline constexpr const char* kPasswordLabel = "User Lock Password";
inline constexpr const char* kPasswordHint = "Enter password";
inline constexpr const char* kNote = "Enabling User Lock restricts access to the following features for this product:";
inline constexpr const char* kAll = "All";
inline constexpr const char* kCommon = "Common";
inline constexpr const char* kReset = "Reset";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kNeedPassword = "Please enter a password";
inline constexpr int kNeedPasswordMs = 4000;
inline constexpr const char* kResetTitle = "Reset User Lock";
inline constexpr const char* kResetText =
    "This will clear all user lock settings, including password, enabled status, and all checked options.";
inline constexpr const char* kLogLockable = "specificUserLockableList: ";
inline constexpr const char* kLogPersistFailed = "UserLockModal: failed to persist user lock for device ";
}  // namespace user_lock_text

class UserLockEditor : public QObject {
  Q_OBJECT
 public:
  // One line of the function tree: a group header or a function row.
  struct Row {
    QString group;
    QString key;  // empty for a header
    QString label;
    bool ticked = false;
  };

  // `record` is the page's working record; it must outlive the editor.
  explicit UserLockEditor(DeviceItem* record, QObject* parent = nullptr);
  ~UserLockEditor() override;

  QList<Row> rows() const;
  bool lockOn() const;
  void setLockOn(bool on);
  QString passwordField() const { return m_passwordField; }
  void setPasswordField(const QString& text) { m_passwordField = text; }
  // "Please enter a password" while the lock is on and no password is typed
  // or stored; none otherwise.
  std::optional<QString> passwordError() const;

  bool isAllSelected() const;
  bool isCommonSelected() const;
  void toggleAllSelected();
  void toggleCommonSelected();
  void toggleGroup(const QString& group);
  void toggleFunction(const QString& group, const QString& key);

  // Writes the record (and stores it when it is stored already) and answers
  // the new data text; none when the editor must stay open.
  QCoro::Task<std::optional<QString>> save();
  // Clears the lock on the working copy and writes it as Save does.
  QCoro::Task<QString> reset();

  // The working copy as JSON text (tests, the page's take-over).
  QString workingText() const;

 Q_SIGNALS:
  void changed();
  void messageRequested(const QString& text, int durationMs);

 private:
  void writeIntoRecord();
  QCoro::Task<void> persistIfSaved();

  DeviceItem* m_record;
  std::unique_ptr<Json> m_working;
  std::unique_ptr<Json> m_lockable;
  QString m_passwordField;
};

}  // namespace brelo
