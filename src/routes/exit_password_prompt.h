#pragma once
// The password question asked before a guarded device page may be left, without
// its widgets: the texts, and what "Unlock" does (the lock reloaded, so a
// password changed since start-up counts, then the typed text verified).
#include <optional>

#include <QObject>
#include <QString>
#include <QCoroTask>

namespace brelo {

namespace exit_dialog_text {
inline constexpr const char* kTitle = "Return to device list";
inline constexpr const char* kPrompt = "Enter app lock password for access.";
inline constexpr const char* kPasswordLabel = "Password";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kUnlock = "Unlock";
inline constexpr const char* kIncorrect = "Incorrect password";
// U+2022, the character shown for each typed one.
inline constexpr const char* kObscuringCharacter = "\u2022";
}  // namespace exit_dialog_text

class ExitPasswordPrompt : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Absent at first; "Incorrect password" after a refused try.
  std::optional<QString> errorText() const { return m_error; }
  bool checking() const { return m_checking; }
  // "Unlock" or Enter: true when the password was accepted. A second press
  // while one is still being checked is ignored (answers false).
  QCoro::Task<bool> submit(QString typed);

 Q_SIGNALS:
  void changed();

 private:
  std::optional<QString> m_error;
  bool m_checking = false;
};

}  // namespace brelo
