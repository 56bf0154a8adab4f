#pragma once
#include <QCoroTask>

#include "startup/startup_sequence.h"

class QApplication;

namespace brelo {

class MainWindow;

// Shows the window first (a top bar and a spinner), then runs the start-up
// sequence, then opens the home list as the root page.
QCoro::Task<MainWindow*> startApplication(StartupOptions options);
// The start-up options of the application (the real media engine).
StartupOptions applicationStartupOptions();
// Connects Qt's application state changes to the shell's lifecycle handling.
void installLifecycleHandling(QApplication& app);
// main(): theme, start-up, window, event loop.
int runApplication(QApplication& app);

}  // namespace brelo
