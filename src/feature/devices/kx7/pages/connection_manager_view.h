#pragma once
// What the TCP / Telnet connections dialog shows of the two persistent pools.
#include <chrono>
#include <optional>

#include <QDateTime>
#include <QString>

namespace brelo::kx7 {

namespace connection_manager_texts {
inline constexpr char kTitle[] = "TCP / Telnet Connections";
inline constexpr char kEmpty[] = "No active TCP or Telnet connections";
inline constexpr char kTcpHeading[] = "TCP";
inline constexpr char kTelnetHeading[] = "Telnet";
inline constexpr char kCloseAll[] = "Close All TCP & Telnet Connections";
inline constexpr char kDone[] = "Done";
inline constexpr char kSetReauth[] = "Set reauth macro";
inline constexpr char kCloseConnection[] = "Close connection";
inline constexpr char kReauthTitle[] = "Reauth macro";
inline constexpr char kReauthHint[] = "Macro ID (optional)";
inline constexpr char kClear[] = "Clear";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kSave[] = "Save";
inline constexpr char kConnectedIdle[] = "Connected \u2022 Idle: ";
inline constexpr char kReauthPart[] = " \u2022 Reauth: ";
}  // namespace connection_manager_texts

// "45s", or "2m 5s" from one minute on.
QString formatIdleDuration(std::chrono::seconds idle);
// "Connected • Idle: <idle>" and " • Reauth: <id>" when an id is set.
QString connectionSubtitle(const QDateTime& lastActivity, const QDateTime& now, const std::optional<QString>& reauthMacroId);
// The re-auth field's text as the pool stores it: trimmed, none when empty.
std::optional<QString> reauthIdFromField(const QString& text);

}  // namespace brelo::kx7
