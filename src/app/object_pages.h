#pragma once
// The pages and dialogs the window opens as objects rather than by route
// name, as factories the window is given. Each has a plain default until the
// real one is wired in.
#include <functional>

#include <QString>

class QDialog;

namespace brelo {

class Page;

// The texts of the default yes/no question (the confirmation dialog's words).
inline constexpr const char* kConfirmContinue = "Continue";
inline constexpr const char* kConfirmCancel = "Cancel";

struct ObjectPages {
  std::function<Page*(QString path, QString title)> pdf;
  std::function<Page*()> demoHome;
  std::function<QDialog*()> about;
  std::function<QDialog*(QString)> confirm;

  // Fills every empty factory with its default.
  static ObjectPages withDefaults(ObjectPages given = {});
};

}  // namespace brelo
