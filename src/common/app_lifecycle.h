#pragma once
// Application lifecycle events for pages and start-up: Qt's application
// states (and quitting) mapped onto detached / resumed / inactive / hidden /
// paused, delivered through one observer registry.
#include <optional>

#include <QObject>
#include <QString>

class QCoreApplication;

namespace brelo {

enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

QString appLifecycleStateName(AppLifecycleState state);

// Active -> resumed, Inactive -> inactive, Hidden -> hidden, Suspended -> paused.
AppLifecycleState lifecycleStateFor(Qt::ApplicationState state);
// The application is quitting.
inline AppLifecycleState lifecycleStateForQuit() { return AppLifecycleState::detached; }

// The registry: observers connect to stateChanged (a page's connection ends
// with the page). Start-up feeds it from QGuiApplication::applicationStateChanged.
class AppLifecycle : public QObject {
  Q_OBJECT
 public:
  static AppLifecycle& instance();

  // The last state delivered (resumed until something else happened).
  AppLifecycleState current() const { return m_current; }

  // Delivers `state` to every observer.
  void notify(AppLifecycleState state);
  void handleApplicationState(Qt::ApplicationState state);
  void handleAboutToQuit();
  // Delivers `detached` when `app` is about to quit.
  void attachQuit(QCoreApplication* app);

 Q_SIGNALS:
  void stateChanged(brelo::AppLifecycleState state);

 private:
  AppLifecycle() = default;
  AppLifecycleState m_current = AppLifecycleState::resumed;
  bool m_quitSent = false;
};

}  // namespace brelo
