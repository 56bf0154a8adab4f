#pragma once
// A TCP-level check for remote links whose protocol has no ping of its own:
// the kernel probes an idle connection and ends it (the socket reports an
// error and disconnects) once the TV has not acknowledged anything, probe or
// data, for about `limit`. A TV that lost power is then noticed within that
// time instead of after the system's default of hours.
#include <chrono>

class QAbstractSocket;

namespace brelo {

inline constexpr std::chrono::milliseconds kTcpDeadPeerLimit{10000};

// The probe timing for `limit`: idle time before the first probe, the pause
// between probes and how many go unanswered before the end (whole seconds);
// idle + interval * count never exceeds the limit (at least 4 s in all).
struct TcpKeepAliveTiming {
  int idleSeconds = 0;
  int intervalSeconds = 0;
  int probes = 0;
};
TcpKeepAliveTiming tcpKeepAliveTiming(std::chrono::milliseconds limit);

// Applies it to a connected socket; false when the platform refused.
bool enableTcpDeadPeerCheck(QAbstractSocket* socket, std::chrono::milliseconds limit = kTcpDeadPeerLimit);

}  // namespace brelo
