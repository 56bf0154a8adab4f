#pragma once
// One-time initialisation of the media playback engine (libmpv).
#include <stdexcept>

namespace brelo {

class MediaEngine {
 public:
  // Creates and initialises a probe player once; raises std::runtime_error
  // when the engine cannot start.
  static void ensureInitialized();
};

}  // namespace brelo
