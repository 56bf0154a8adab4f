#include "feature/devices/kx7/commands/udp_framing.h"

#include "common/command_errors.h"
#include "services/mvtp/mvtp_codec.h"

namespace brelo::kx7 {

std::optional<QString> normalizeUdpFrame(const std::optional<QString>& frame) {
  if (!frame) return std::nullopt;
  const QString name = frame->trimmed().toLower();
  if (name.isEmpty() || name == QLatin1String("none")) return std::nullopt;
  return name;
}

bool payloadStartsWithMvtp(const QByteArray& bytes) { return bytes.startsWith("mvTp"); }

namespace {
QByteArray udpFrameMvtp(const QByteArray& bytes) {
  if (payloadStartsWithMvtp(bytes)) return bytes;
  QByteArray payload = bytes;
  if (payload.isEmpty() || payload.back() != '\n') payload.append('\n');
  return MvtpCodec::frame(payload);
}
}  // namespace

QByteArray applyUdpFrame(const QByteArray& bytes, const std::optional<QString>& frame) {
  const std::optional<QString> name = normalizeUdpFrame(frame);
  if (!name) return bytes;
  if (*name == QLatin1String("mvtp")) return udpFrameMvtp(bytes);
  throw CommandArgumentError(QStringLiteral("Unknown UDP frame \"%1\"").arg(*frame));
}

}  // namespace brelo::kx7
