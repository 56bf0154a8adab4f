#pragma once
// The web-link kind ("-3"): a record that only names a web address. Its
// login keeps the record; nothing is sent.
#include "common/basic_driver.h"

namespace brelo::web_shortcut {

inline constexpr const char* kMainRoute = "/MainPageWebShortcut";
inline constexpr const char* kKindId = "-3";

class Device : public NoLoginDriver {
 public:
  Device() : NoLoginDriver(QString::fromLatin1(kKindId)) {}
};

}  // namespace brelo::web_shortcut
