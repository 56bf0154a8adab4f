#pragma once
// The TCP settings of the command editor at one moment, as the test tools
// infer and apply them. A value; each field mirrors a command field.
#include <optional>

#include <QString>

#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"

namespace brelo::kx7 {

struct TcpTestSessionSnapshot {
  std::optional<TcpPreset> tcpPreset;
  std::optional<ConnectionStrategy> connectionStrategy;
  std::optional<bool> appendCrlf;
  TcpPayloadEncoding tcpEncoding = TcpPayloadEncoding::utf8;
  std::optional<QString> telnetReadyPattern;
  bool telnetRequireReady = false;
  std::optional<QString> reauthTriggerPattern;
  std::optional<QString> reauthCommandId;
  qint64 requestTimeout = 5000;
  std::optional<QString> tcpTransportProfile;

  bool operator==(const TcpTestSessionSnapshot&) const = default;
};

}  // namespace brelo::kx7
