#pragma once
// What a view drew last, so that a redraw that would draw the same again is
// skipped (a poll that changed nothing the view shows).
#include <optional>
#include <utility>

namespace brelo {

template <typename T>
class DrawnKey {
 public:
  // True the first time and whenever `shown` differs from what was drawn
  // last; `shown` is then what was drawn.
  bool changed(T shown) {
    if (m_drawn && *m_drawn == shown) return false;
    m_drawn = std::move(shown);
    return true;
  }

 private:
  std::optional<T> m_drawn;
};

}  // namespace brelo
