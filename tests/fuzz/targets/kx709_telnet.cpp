// The KX-709/KX-834 units' Telnet answers, chunk by chunk (the parts of the
// input), read as one exchange reads them; and a command line made with the
// input as its parameter, which must stay one line.
#include <optional>

#include "feature/devices/kx709/telnet_commands.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx709_telnet) {
  namespace k = brelo::kx709;
  // Each chunk decoded on its own and appended; the whole text read after each.
  QString text;
  for (const QByteArray& chunk : brelo::fuzz::parts(data, size)) {
    text += QString::fromUtf8(chunk);
    if (const std::optional<k::TelnetAnswer> answer = k::parseTelnetAnswer(text)) {
      if (answer->groupId && *answer->groupId < 0) __builtin_trap();
      if (answer->name && answer->name->isEmpty()) __builtin_trap();
      break;
    }
  }
  const QString parameter = brelo::fuzz::text(data, size);
  for (const char* operation : {"setDeviceName", "setDownscaleMode"}) {
    const QByteArray line = k::telnetLine(k::generateTelnetCommand(QLatin1String(operation), {parameter, parameter}));
    // The line ends only at its end: no parameter byte may end it early or start another command.
    const QByteArray body = line.mid(2, line.size() - 4);
    for (const char c : body)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
  }
}
