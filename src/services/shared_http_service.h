#pragma once
// Shared HTTP client of all drivers (application lifecycle hooks).
namespace brelo {
class SharedHttpService {
 public:
  // The application went to the background: close idle persistent connections.
  static void onAppPaused();
  // The application came back: reopen persistent connections when enabled.
  static void onAppResumed();
  // The application is going away: close every connection.
  static void onAppDisposed();
};
}  // namespace brelo
