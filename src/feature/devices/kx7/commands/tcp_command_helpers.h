#pragma once
// Facts of a command's effective TCP profile for the command authoring page.
#include <optional>

#include <QByteArray>

#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

class TcpCommandHelpers {
 public:
  static ConnectionStrategy effectiveStrategy(const LayoutCommand& command, std::optional<qint64> devicePort);
  // The bytes exactly as the effective profile would send them.
  static QByteArray preparePayloadBytes(const LayoutCommand& command, std::optional<qint64> devicePort);
  // A tcp command on port 23 (or none) that would not speak Telnet.
  static bool looksLikeMisconfiguredTelnet(const LayoutCommand& command);

 private:
  TcpCommandHelpers() = delete;
};

}  // namespace brelo::kx7
