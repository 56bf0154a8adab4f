#pragma once
// mvTp framing of the KX-794 units: a JSON command in one UDP datagram behind
// a ten-byte header ("mvTp", little-endian total length, 0, check byte, 0, 0).
#include <optional>

#include <QByteArray>
#include <QByteArrayView>

#include "common/json_fwd.h"

namespace brelo {

class MvtpCodec {
 public:
  static constexpr qsizetype kHeaderSize = 10;

  // Header + UTF-8 compact JSON + line feed.
  static QByteArray encode(const Json& command);
  // Header in front of any payload (the payload as it stands).
  static QByteArray frame(QByteArrayView payload);
  // The JSON object of a frame, or absent. Length and check bytes are not
  // verified: the payload is everything after the header. Never raises.
  static std::optional<Json> tryDecode(QByteArrayView bytes);
};

}  // namespace brelo
