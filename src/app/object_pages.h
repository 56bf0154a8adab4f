#pragma once
// The pages and dialogs the window opens as objects rather than by route
// name, as factories the window is given (tests give their own); an empty
// one takes the application's page.
#include <functional>

#include <QString>

class QDialog;

namespace brelo {

class Page;

struct ObjectPages {
  std::function<Page*(QString path, QString title)> pdf;
  std::function<Page*()> demoHome;
  std::function<QDialog*()> about;
  std::function<QDialog*(QString)> confirm;

  // Fills every empty factory with its default.
  static ObjectPages withDefaults(ObjectPages given = {});
};

}  // namespace brelo
