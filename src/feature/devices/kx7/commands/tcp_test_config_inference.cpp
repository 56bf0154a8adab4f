#include "feature/devices/kx7/commands/tcp_test_config_inference.h"

#include <array>

#include <QRegularExpression>
#include <QStringList>

namespace brelo::kx7 {

namespace {
const std::array<const char*, 5> kInferLoginKeywords = {"username:", "user name:", "password:", "login:", "notauth"};
const std::array<const char*, 3> kInferLoginNameWords = {"login", "auth", "credential"};
}  // namespace

std::optional<QString> suggestLoginPreludeCommandId(const RecordList<LayoutCommand>& commands,
                                                    const std::optional<QString>& excludeId) {
  for (const LayoutCommandPtr& c : commands) {
    if (!c || c->protocol != Protocol::tcp) continue;
    if (excludeId && c->id == *excludeId) continue;
    const QString name = c->name.toLower();
    for (const char* word : kInferLoginNameWords) {
      if (name.contains(QLatin1String(word))) return c->id;
    }
  }
  return std::nullopt;
}

std::optional<QString> inferPromptFromSelection(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  static const QRegularExpression promptRun(QStringLiteral("([\\w#>$:]+)\\s*$"));
  const QStringList lines = trimmed.split(QLatin1Char('\n'));
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    const QRegularExpressionMatch m = promptRun.match(line);
    if (m.hasMatch()) {
      const QString run = m.captured(1);
      if (!run.isEmpty() && run.size() <= kInferredPromptLimit) return run;
    }
    if (line.size() <= kInferredPromptLimit) return line;
  }
  if (trimmed.size() > kInferredPromptLimit) return trimmed.right(kInferredPromptLimit).trimmed();
  return trimmed;
}

std::optional<QString> inferReauthTriggerFromReceived(const QString& text) {
  const QString lower = text.toLower();
  for (const char* keyword : kInferLoginKeywords) {
    if (lower.contains(QLatin1String(keyword))) return QString::fromLatin1(keyword);
  }
  return std::nullopt;
}

TcpTestSessionSnapshot inferSnapshotFromTestSession(const LayoutCommand& command, const TcpTestSessionSnapshot& snapshot,
                                                    const QString& receivedText) {
  TcpTestSessionSnapshot out = snapshot;
  if (!receivedText.trimmed().isEmpty()) {
    const std::optional<QString> keyword = inferReauthTriggerFromReceived(receivedText);
    const bool readyBlank = !snapshot.telnetReadyPattern || snapshot.telnetReadyPattern->trimmed().isEmpty();
    if (keyword && readyBlank) {
      out.tcpPreset = snapshot.tcpPreset.value_or(TcpPreset::telnetCli);
      out.connectionStrategy =
          snapshot.connectionStrategy.value_or(command.connectionStrategy.value_or(ConnectionStrategy::telnetPersistent));
      out.telnetReadyPattern = keyword;
      out.reauthTriggerPattern = snapshot.reauthTriggerPattern.value_or(*keyword);
    }
  }
  if (!out.tcpPreset) out.tcpPreset = inferTcpPreset(command, command.port);
  return out;
}

}  // namespace brelo::kx7
