#include "app/termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "app/main_window.h"
#include "common/app_shell.h"
#include "common/debug_log.h"

namespace brelo {

namespace termination_detail {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;

std::function<void(int)>& handler() {
  static std::function<void(int)> h;
  return h;
}

extern "C" void onTerminationSignal(int signal) {
  if (g_received) {
    // The close asked for by the first signal has not ended the process:
    // this one does, as if nothing caught it.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  g_received = 1;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace termination_detail

bool TerminationSignals::catchEarly() {
  using namespace termination_detail;
  if (g_pipe[0] >= 0) return true;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return false;
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  return true;
}

bool TerminationSignals::install(std::function<void(int)> onSignal) {
  using namespace termination_detail;
  handler() = std::move(onSignal);
  static bool listening = false;
  if (listening) return true;
  if (!catchEarly()) {
    debugLog(QStringLiteral("TerminationSignals: no pipe for the signals; they end the process at once"));
    return false;
  }
  listening = true;
  // A signal caught before the event loop existed waits in the pipe and is
  // read once the loop runs.
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    unsigned char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1) return;
    debugLog(QStringLiteral("TerminationSignals: signal %1, closing as the window's close does").arg(int(byte)));
    if (handler()) handler()(int(byte));
  });
  return true;
}

void TerminationSignals::closeApplication(int) {
  // The close button's path: the window stores what it keeps and, deleted on
  // close, takes its pages (their logouts and record writes) with it. A window
  // not shown yet (start-up still running) has nothing to store: its close
  // would keep its unrestored geometry over the user's.
  // Nobody can answer a question now: unsaved edits are kept aside, not asked about.
  auto* window = dynamic_cast<QWidget*>(AppShell::instance());
  if (auto* main = dynamic_cast<MainWindow*>(window); main && main->isVisible()) main->closeUnasked();
  else if (window && window->isVisible()) window->close();
  // Without a shown window the close does not end the loop.
  QCoreApplication::quit();
}

}  // namespace brelo
