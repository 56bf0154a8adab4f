#pragma once
// The dead-peer bound of the remote links that hear their TV all the time
// (pongs to their own pings, or the TV's pings): a TV gone silent shows as
// lost within `limit` of the last byte it sent. The silence a link takes as
// the end is a tenth shorter than that, so the close, the controller's state
// and the page land inside the bound even when the TV fell silent right
// after answering (the event loop may be busy for a moment when the timer
// is due).
#include <chrono>

namespace brelo {

inline constexpr std::chrono::milliseconds kDeadPeerNotice{10000};

constexpr std::chrono::milliseconds silenceLimitFor(std::chrono::milliseconds limit) {
  return limit - limit / 10;
}

}  // namespace brelo
