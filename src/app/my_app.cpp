#include "app/my_app.h"

#include <QApplication>
#include <QGuiApplication>

#include "app/main_window.h"
#include "common/debug_log.h"
#include "feature/devices/kx-7/stream/media_engine.h"
#include "startup/startup_sequence.h"

namespace brelo {

QCoro::Task<MainWindow*> startApplication() {
  StartupOptions options;
  options.initMediaEngine = [] { MediaEngine::ensureInitialized(); };
  co_await StartupSequence::run(options);
  auto* window = new MainWindow();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  window->reload();
  co_return window;
}

void installLifecycleHandling(QApplication& app) {
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app, [](Qt::ApplicationState state) {
    switch (state) {
      case Qt::ApplicationActive: AppShellLifecycle::resumed(); break;
      case Qt::ApplicationInactive: AppShellLifecycle::inactive(); break;
      case Qt::ApplicationHidden: AppShellLifecycle::hidden(); break;
      case Qt::ApplicationSuspended: AppShellLifecycle::paused(); break;
    }
  });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { AppShellLifecycle::detached(); });
}

int runApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Brelo"));
  installLifecycleHandling(app);
  startApplication();
  const int rc = app.exec();
  DebugLog::flush();
  return rc;
}

}  // namespace brelo
