#pragma once
// The one shape of a per-type update: each field is left alone, set to a
// value, or cleared (made none). An editor fills in only what the user
// changed; the update builds a copy with exactly those fields replaced.
#include <optional>
#include <utility>

namespace brelo::kx7 {

template <typename T>
class Patch {
 public:
  Patch() = default;  // leaves the field as it is
  static Patch set(T value) {
    Patch p;
    p.m_state = State::set;
    p.m_value = std::move(value);
    return p;
  }
  static Patch clear() {
    Patch p;
    p.m_state = State::clear;
    return p;
  }
  // Sets the field, or clears it for none ("None" in a binding dropdown).
  static Patch of(std::optional<T> value) { return value ? set(std::move(*value)) : clear(); }

  bool isAbsent() const { return m_state == State::absent; }
  bool isSet() const { return m_state == State::set; }
  bool isClear() const { return m_state == State::clear; }
  const std::optional<T>& value() const { return m_value; }

  // The field's new value.
  void applyTo(std::optional<T>& field) const {
    if (m_state == State::set) field = m_value;
    else if (m_state == State::clear) field.reset();
  }
  // For a field that cannot be none, a clear leaves it alone.
  void applyTo(T& field) const {
    if (m_state == State::set) field = *m_value;
  }

 private:
  enum class State { absent, set, clear };
  State m_state = State::absent;
  std::optional<T> m_value;
};

}  // namespace brelo::kx7
