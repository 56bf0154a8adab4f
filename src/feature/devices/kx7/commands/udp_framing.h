#pragma once
// Framing of UDP command payloads: raw, or the mvTp datagram of the IP decoders.
#include <optional>

#include <QByteArray>
#include <QString>

namespace brelo::kx7 {

// The frame name trimmed and lower-cased; none when empty or "none".
std::optional<QString> normalizeUdpFrame(const std::optional<QString>& frame);
// The bytes framed as `frame` names. Raises CommandArgumentError
// "Unknown UDP frame \"...\"" for a name that is not a known frame.
QByteArray applyUdpFrame(const QByteArray& bytes, const std::optional<QString>& frame);
// At least four bytes and they spell "mvTp".
bool payloadStartsWithMvtp(const QByteArray& bytes);

}  // namespace brelo::kx7
