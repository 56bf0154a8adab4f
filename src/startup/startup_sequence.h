#pragma once
// The fixed start-up order of the application, each step awaited before the
// next, and the shell's reactions to lifecycle changes.
#include <functional>

#include <QCoroTask>

namespace brelo {

struct StartupOptions {
  // Initialises the media playback engine; raising is logged and start-up goes on.
  std::function<void()> initMediaEngine;
};

class StartupSequence {
 public:
  // Steps 2 to 10: media engine, device store, settings, route guard, the
  // single-device flag and the MCP server. The caller then starts the UI.
  static QCoro::Task<void> run(StartupOptions options);

  static bool singleDeviceModeAtLaunch;
  static bool mediaEngineInitialised;
};

enum class AppLifecycleState;

// What the root application object does for each lifecycle state.
class AppShellLifecycle {
 public:
  // Registers the root handler with the lifecycle registry (once).
  static void start();
  static void handle(AppLifecycleState state);
  static void detached();
  static void resumed();
  static void inactive();
  static void hidden();
  static void paused();
  // A flush started here is held as a shutdown wait: quitting while it runs
  // waits for it.
  static void flushLayoutsForBackground();
  // When the event loop has ended: holds the process until every layout
  // write that is queued or running (a page's close save among them) is
  // durable or has failed.
  static void holdLayoutWritesForExit();
};

}  // namespace brelo
