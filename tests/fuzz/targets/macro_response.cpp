// A device reply read by a command's response rules (a regex and a JSON path).
#include "common/json.h"
#include "feature/devices/kx7/macros/response_parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(macro_response) {
  using R = brelo::kx7::ResponseParser;
  const QList<QByteArray> pieces = brelo::fuzz::parts(data, size, 3);
  const QString reply = QString::fromUtf8(pieces.value(0));
  (void)R::_extractRegexValue(reply, QString::fromUtf8(pieces.value(1)));
  (void)R::_extractJsonValue(reply, QString::fromUtf8(pieces.value(2)));
}
