#pragma once
// Settings guessed from a TCP test session: the prompt a device shows, the
// login prompt that means it wants a new login, and a login command of the
// layout to run first. Pure functions.
#include <optional>

#include <QString>

#include "feature/devices/kx7/commands/tcp_test_session_snapshot.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

// Prompts longer than this are not taken for a prompt.
inline constexpr qsizetype kInferredPromptLimit = 40;

// The first TCP command (other than `excludeId`) whose name speaks of a login.
std::optional<QString> suggestLoginPreludeCommandId(const RecordList<LayoutCommand>& commands,
                                                    const std::optional<QString>& excludeId);
// The prompt at the end of a selection of received text.
std::optional<QString> inferPromptFromSelection(const QString& text);
// The first login keyword of a fixed list found in the text, lower-cased.
std::optional<QString> inferReauthTriggerFromReceived(const QString& text);
// `snapshot` completed from what was received and from the command.
TcpTestSessionSnapshot inferSnapshotFromTestSession(const LayoutCommand& command, const TcpTestSessionSnapshot& snapshot,
                                                    const QString& receivedText);

}  // namespace brelo::kx7
