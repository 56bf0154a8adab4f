#include "services/stream/media_engine.h"

#include <clocale>
#include <string>

#include <mpv/client.h>

namespace brelo {

void MediaEngine::ensureInitialized() {
  // libmpv refuses to start unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* h = mpv_create();
  if (!h) throw std::runtime_error("mpv_create failed");
  mpv_set_option_string(h, "vo", "null");
  mpv_set_option_string(h, "ao", "null");
  mpv_set_option_string(h, "terminal", "no");
  const int rc = mpv_initialize(h);
  mpv_terminate_destroy(h);
  if (rc < 0) throw std::runtime_error(std::string("mpv_initialize failed: ") + mpv_error_string(rc));
}

}  // namespace brelo
