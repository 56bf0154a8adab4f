#pragma once
// The units' Telnet vocabulary on port 9999 (command formats by kind) and the
// reader of their answers. Pure functions; the driver applies the answers.
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

namespace brelo::kx709 {

// One kind ("common", "rx", "tx") with its operation -> format rows, in order.
struct TelnetKind {
  const char* kind;
  std::vector<std::pair<const char*, const char*>> rows;
};
// Searched in this order.
const std::vector<TelnetKind>& telnetCommandTable();

// A parameter as it goes on the line: CR, LF and every other control
// character removed, so a value cannot start a second command.
QString cleanTelnetParameter(const QString& value);
// The command text without line ends; the empty text (logged) when no kind
// has the operation. Parameters fill the "%(...)" placeholders in order.
QString generateTelnetCommand(const QString& operation, const QStringList& params = {});
// CR LF, the text one byte per UTF-16 code unit (low 8 bits), CR LF. A code
// unit whose low byte is a control character is left out: nothing in the text
// can end the line or start a second command.
QByteArray telnetLine(const QString& command);

// What a recognised answer carries.
struct TelnetAnswer {
  QString result;
  std::optional<QString> name;
  std::optional<int> groupId;
};
// The answer in the text received so far, or none while it is incomplete or unknown.
std::optional<TelnetAnswer> parseTelnetAnswer(const QString& text);

}  // namespace brelo::kx709
