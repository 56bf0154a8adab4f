#pragma once
#include <QCoroTask>

class QApplication;

namespace brelo {

class MainWindow;

// Runs the start-up sequence, then creates and shows the main window.
QCoro::Task<MainWindow*> startApplication();
// Connects Qt's application state changes to the shell's lifecycle handling.
void installLifecycleHandling(QApplication& app);
// main(): start-up, window, event loop.
int runApplication(QApplication& app);

}  // namespace brelo
