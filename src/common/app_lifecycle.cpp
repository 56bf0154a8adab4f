#include "common/app_lifecycle.h"

#include <QCoreApplication>

namespace brelo {

QString appLifecycleStateName(AppLifecycleState state) {
  switch (state) {
    case AppLifecycleState::detached:
      return QStringLiteral("AppLifecycleState.detached");
    case AppLifecycleState::resumed:
      return QStringLiteral("AppLifecycleState.resumed");
    case AppLifecycleState::inactive:
      return QStringLiteral("AppLifecycleState.inactive");
    case AppLifecycleState::hidden:
      return QStringLiteral("AppLifecycleState.hidden");
    case AppLifecycleState::paused:
      return QStringLiteral("AppLifecycleState.paused");
  }
  return QString();
}

AppLifecycleState lifecycleStateFor(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive:
      return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
      return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
      return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
      return AppLifecycleState::paused;
  }
  return AppLifecycleState::inactive;
}

AppLifecycle& AppLifecycle::instance() {
  static AppLifecycle* self = new AppLifecycle;  // lives for the whole run
  return *self;
}

void AppLifecycle::notify(AppLifecycleState state) {
  m_current = state;
  Q_EMIT stateChanged(state);
}

void AppLifecycle::handleApplicationState(Qt::ApplicationState state) { notify(lifecycleStateFor(state)); }

void AppLifecycle::handleAboutToQuit() {
  if (m_quitSent) return;  // aboutToQuit may come more than once
  m_quitSent = true;
  notify(lifecycleStateForQuit());
}

void AppLifecycle::attachQuit(QCoreApplication* app) {
  if (!app) return;
  QObject::connect(app, &QCoreApplication::aboutToQuit, this, &AppLifecycle::handleAboutToQuit);
}

}  // namespace brelo
