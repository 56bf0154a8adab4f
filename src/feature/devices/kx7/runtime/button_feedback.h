#pragma once
// The response bubbles shown over pressed layout buttons, app-wide: a bubble
// registers how it is removed; leaving the control panel or switching its
// page removes them all at once.
#include <functional>

namespace brelo {

class ButtonFeedback {
 public:
  using Remove = std::function<void()>;
  // A bubble is on screen; `remove` takes it away. Answers its id.
  static int add(Remove remove);
  // The bubble went away by itself (its time ran out).
  static void forget(int id);
  // Removes every bubble on screen (a failing removal is ignored) and empties the list.
  static void dismissAll();
  static int shownCount();
};

}  // namespace brelo
