#pragma once
// How often the decoder page reads the decoder back, and the gate that holds
// reads back while optimistic writes are in flight.
#include <chrono>
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::remotes {

enum class VorrinPollMode { off = 0, load = 1, confirm = 2, steady = 3, full = 4 };

class VorrinPollModes {
 public:
  static std::optional<VorrinPollMode> tryParse(const Json& value);
  static VorrinPollMode fromIndex(int index);
  static QString name(VorrinPollMode mode);
  static QString label(VorrinPollMode mode);
  static QString description(VorrinPollMode mode);
  static bool readsOnOpen(VorrinPollMode mode) { return int(mode) > 0; }
  static bool readsBackAfterWrite(VorrinPollMode mode) { return int(mode) >= 2; }
  static std::optional<std::chrono::milliseconds> idleInterval(VorrinPollMode mode);
};

class VorrinPollGate {
 public:
  int beginOptimistic() {
    ++m_inFlight;
    return ++m_generation;
  }
  void endWrite() {
    if (m_inFlight > 0) --m_inFlight;
  }
  int inFlight() const { return m_inFlight; }
  int generation() const { return m_generation; }

 private:
  int m_inFlight = 0;
  int m_generation = 0;
};

}  // namespace brelo::remotes
