// The IPTV units' command frames: cut from a TCP stream, decoded, read as
// replies and as scan packets.
#include "feature/devices/kx709/iptv_cmd_codec.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(iptv_frames) {
  namespace k = brelo::kx709;
  const QByteArray input = brelo::fuzz::bytes(data, size);
  (void)k::parseIptvScanDevicePacket(input);
  (void)k::interpretIptvTcpRet(input, QStringLiteral("127.0.0.1"));
  if (const auto decoded = k::decodeIptvCmd(input, false)) (void)k::parseIptvScanDeviceRet(*decoded);
  QByteArray stream = input;
  for (int i = 0; i < 64; ++i) {
    const std::optional<QByteArray> frame = k::takeIptvFrame(stream);
    if (!frame) break;
    if (const auto decoded = k::decodeIptvCmd(*frame)) (void)k::parseIptvScanDeviceRet(*decoded);
  }
}
