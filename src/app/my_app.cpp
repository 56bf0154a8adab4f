#include "app/my_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>

#include "app/main_window.h"
#include "app/termination_signals.h"
#include "common/app_lifecycle.h"
#include "common/async/shutdown_waits.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "feature/devices/driver_registry.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_overlay.h"
#include "common/app_shell.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "routes/ui/app_pages.h"
#include "services/stream/media_engine.h"
#include "startup/home_shell_hooks.h"
#include "startup/remote_discovery_hooks.h"
#include "startup/startup_sequence.h"
#include "ui/desktop_services.h"
#include "ui/desktop_url_opener.h"
#include "widgets/theme.h"

namespace brelo {

StartupOptions applicationStartupOptions() {
  StartupOptions options;
  options.initMediaEngine = [] { MediaEngine::ensureInitialized(); };
  return options;
}

QCoro::Task<MainWindow*> startApplication(StartupOptions options) {
  // The window exists (it is the shell) but shows only once the start-up
  // sequence has ended: the home page reads what the sequence set, and the
  // window opens where the user last left it.
  QPointer<MainWindow> window = new MainWindow();
  window->setAttribute(Qt::WA_DeleteOnClose);
  co_await StartupSequence::run(options);
  if (!window) co_return nullptr;
  // The preferences are readable only now that the store is open.
  window->restoreSavedGeometry();
  // The home page first: the window's first frame is the home page, and the
  // starting view it would replace is never made.
  window->openHome();
  window->show();
  co_return window.data();
}

void installLifecycleHandling(QApplication& app) {
  auto& lifecycle = AppLifecycle::instance();
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &lifecycle,
                   [](Qt::ApplicationState state) { AppLifecycle::instance().handleApplicationState(state); });
  lifecycle.attachQuit(&app);
  AppShellLifecycle::start();
}

int runApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Brelo"));
  theme::applyTheme(app);
  // Before anything can open a device or list the stored ones.
  installDriverRegistry();
  installLifecycleHandling(app);
  installHomeShellHooks();
  installRemoteDiscovery();
  WebLinkLauncher::setOpener(&DesktopUrlOpener::instance());
  // A browser that never opened says so, wherever the link was opened from.
  DesktopUrlOpener::instance().setFailureHandler([](const QUrl& url) {
    AppShell::GlobalBar bar;
    bar.text = QString::fromLatin1(web_link_text::kCouldNotOpen) + url.toString();
    if (AppShell* shell = AppShell::instance()) shell->showGlobalBar(std::move(bar));
  });
  ShareSheet::setInstance(&DesktopShareSheet::instance());
  AppSettingsOpener::setInstance(&DesktopAppSettingsOpener::instance());
  // The device panel shows the pages of the route table, without their route shell.
  kx7::DevicePanelPages::setBuilder([](const QString& route) { return AppPages::buildEmbeddedPage(route); });
  startDetached(startApplication(applicationStartupOptions()), QStringLiteral("application start-up"));
  TerminationSignals::install(&TerminationSignals::closeApplication);
  const int rc = app.exec();
  // The window may still wait for its deletion; its pages then start what
  // must end before the process does (a switch's ports given back).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  AppShellLifecycle::holdLayoutWritesForExit();
  if (ShutdownWaits::pending() > 0) {
    QEventLoop loop;
    startDetached(
        [](QEventLoop* l) -> QCoro::Task<void> {
          co_await ShutdownWaits::waitAll();
          l->quit();
        }(&loop),
        QStringLiteral("shutdown waits"));
    if (ShutdownWaits::pending() > 0) loop.exec();
  }
  DebugLog::flush();
  return rc;
}

}  // namespace brelo
