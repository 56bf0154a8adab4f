#include "feature/devices/kx7/commands/tcp_command_helpers.h"

#include "feature/devices/kx7/models/tcp_transport_profile.h"

namespace brelo::kx7 {

ConnectionStrategy TcpCommandHelpers::effectiveStrategy(const LayoutCommand& command, std::optional<qint64> devicePort) {
  return TcpTransportProfile::fromCommand(command, devicePort).effectiveStrategy(devicePort);
}

QByteArray TcpCommandHelpers::preparePayloadBytes(const LayoutCommand& command, std::optional<qint64> devicePort) {
  return TcpTransportProfile::fromCommand(command, devicePort).preparePayload(command, devicePort);
}

bool TcpCommandHelpers::looksLikeMisconfiguredTelnet(const LayoutCommand& command) {
  if (command.protocol != Protocol::tcp) return false;
  if (command.port && *command.port != 23) return false;
  const ConnectionStrategy s = effectiveStrategy(command, std::nullopt);
  return s == ConnectionStrategy::tcpOneshot || s == ConnectionStrategy::tcpPersistent;
}

}  // namespace brelo::kx7
