#include <QApplication>

#include "app/my_app.h"
#include "app/termination_signals.h"

int main(int argc, char** argv) {
  // First of all: a SIGTERM or SIGHUP while the rest starts is answered by
  // the application's own close, not by the default end of the process.
  brelo::TerminationSignals::catchEarly();
  QApplication app(argc, argv);
  return brelo::runApplication(app);
}
