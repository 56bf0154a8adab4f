#pragma once
// The one way layout commands leave the application: a process-wide FIFO
// queue that runs one command at a time with a short pause after each,
// dispatches by protocol (TCP/Telnet, HTTP, UDP, remote hub) and parks a
// command whose login was lost until a re-login succeeds or gives up.
// Everything runs on the UI thread's event loop; the state is static.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

class VariableManager;

// What a command aimed at the demo address answers.
inline constexpr char kDemoSimulatedResult[] = "Demo: simulated, nothing was sent";
// The failure of a command whose port (its own or the device's) is no port.
inline constexpr char kNotAPortRefusal[] = "Cannot execute command \"%1\": port %2 is not a valid port (1-65535)";

class CommandExecutor {
 public:
  // Connection-level re-login: runs a layout macro aimed at host:port.
  using ReauthMacroRunner = std::function<QCoro::Task<bool>(QString host, int port, QString macroId)>;
  // Per-command re-login: runs the layout command with that id aimed at host:port.
  using ReauthCommandRunner = std::function<QCoro::Task<bool>(QString commandId, QString host, int port)>;

  // What an open control-panel device or layout page lends the queue while
  // it is shown. A page fills only the parts it owns.
  struct PageHooks {
    ReauthMacroRunner reauthMacroRunner{};
    ReauthCommandRunner reauthCommandRunner{};
    std::shared_ptr<VariableManager> liveVariables{};
    std::optional<int> activeLayoutDeviceId{};
    // Told of each command aimed at the demo address, which is answered
    // here without sending anything.
    std::function<void(const LayoutCommand& simulated)> demoCommandNotice{};
  };

  // Holds a page's hooks in place until it is destroyed (or released); then it
  // clears what it set, unless a newer registration has replaced that part
  // meanwhile. Move-only, so that exactly one owner clears.
  class [[nodiscard]] PageRegistration {
   public:
    PageRegistration() = default;
    PageRegistration(PageRegistration&& other) noexcept;
    PageRegistration& operator=(PageRegistration&& other) noexcept;
    PageRegistration(const PageRegistration&) = delete;
    PageRegistration& operator=(const PageRegistration&) = delete;
    ~PageRegistration();

    // Clears now what this registration still holds.
    void release();

   private:
    friend class CommandExecutor;
    explicit PageRegistration(quint64 id) : m_id(id) {}
    quint64 m_id = 0;
  };

  // Installs the non-empty parts of `hooks`, replacing those of an earlier page.
  static PageRegistration registerPage(PageHooks hooks);
  // The hooks in place now (empty parts: no page lends them).
  static PageHooks pageHooks();

  // Appends the command to the queue and answers its result text when it has
  // run (or its failure). Fails at once, queueing nothing, when a non-remote
  // command has no target and no deviceIp.
  static QCoro::Task<QString> queue(LayoutCommandPtr command, std::optional<QString> deviceIp = std::nullopt,
                                    std::optional<int> devicePort = std::nullopt);
  // Runs one command now, outside the queue (the processing loop, the retry
  // after re-login and the re-login runners use it). A command aimed at the
  // demo address sends nothing and answers kDemoSimulatedResult.
  static QCoro::Task<QString> execute(LayoutCommandPtr command, std::optional<QString> deviceIp = std::nullopt,
                                      std::optional<int> devicePort = std::nullopt);

  // Waiting items; the parked and the running item are not counted.
  static int queueLength();
  // True while a command is parked waiting for re-login.
  static bool isBlockedWaitingReauth();
  // The execution-state map of one control-panel device:
  // {"deviceId", "host", "queueLength", "blockedWaitingReauth"}.
  static Json executionState(int deviceId, const QString& host);

  // Live variables of the open layout page; none/false when no page is registered.
  static std::optional<Json> liveVariableValue(const QString& variableId);
  static bool setLiveVariableValue(const QString& variableId, const Json& value);

  // Waits of the queue, shortened by tests.
  struct Timings {
    std::chrono::milliseconds defaultPause{10};
    std::chrono::milliseconds persistentTcpPause{150};
    std::chrono::milliseconds reauthRetryWait{500};
  };
  static Timings& timings();

  // How many commands may wait, in all and for one target. A target that
  // never answers holds the queue for each command's whole time-out, so
  // presses piling up behind it are refused instead of kept without end.
  struct Limits {
    int maxWaiting = 256;
    int maxWaitingPerTarget = 32;
  };
  static Limits& limits();

  // Forgets the queue, the parked item and every page's hooks (tests). Items
  // still waiting are failed so that no caller waits forever; registrations
  // made before then clear nothing afterwards.
  static void resetForTests();

 private:
  CommandExecutor() = delete;
};

}  // namespace brelo::kx7
