// The TCL LAN protocol: length-prefixed frames, their AES-CBC payloads,
// and discovery replies.
#include <stdexcept>

#include "feature/devices/remotes/tcl/tcl_lan_crypto.h"
#include "feature/devices/remotes/tcl/tcl_lan_discovery.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(tcl_lan) {
  const QByteArray input = brelo::fuzz::bytes(data, size);
  (void)brelo::TclLanBroadcastDiscovery::parseReply(input, QStringLiteral("127.0.0.1"));
  if (const std::optional<quint32> n = brelo::TclLanCrypto::parseFrameLength(input)) {
    if (input.size() >= qsizetype(*n) + 4) {
      const QByteArray payload = input.mid(4, qsizetype(*n));
      // A payload that is no whole number of blocks raises; the session ends.
      try {
        (void)brelo::TclLanCrypto::decrypt(payload);
      } catch (const std::invalid_argument&) {
      }
    }
  }
  (void)brelo::TclLanCrypto::pkcs7Unpad(input);
}
