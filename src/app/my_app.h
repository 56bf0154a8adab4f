#pragma once
class QApplication;
namespace brelo {
// Runs the start-up sequence, shows the main window and the event loop.
int runApplication(QApplication& app);
}
