// MVTP frames as scan replies arrive: decoded, then read as candidates.
#include "common/json.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/mvtp/vi794_scan_parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(mvtp_scan) {
  const std::optional<brelo::Json> command =
      brelo::MvtpCodec::tryDecode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!command) return;
  const auto candidates = brelo::Vi794ScanParser::parsePayload(*command, QStringLiteral("127.0.0.1"));
  (void)brelo::Vi794ScanParser::merge(candidates);
}
