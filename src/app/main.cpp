#include <QApplication>

#include "app/my_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return brelo::runApplication(app);
}
