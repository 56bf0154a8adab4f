#include "app/my_app.h"

#include <QApplication>
#include <QLabel>

namespace brelo {
int runApplication(QApplication& app) {
  QLabel l("Brelo");
  l.show();
  return app.exec();
}
}  // namespace brelo
