#pragma once
// The phases of a TV's secure WebSocket control channel, the same for every
// brand that pairs over one (LG webOS, Samsung Tizen).
namespace brelo {

enum class WebSocketTvPhase { disconnected, connecting, awaitingTvApproval, ready, failed };

}  // namespace brelo
