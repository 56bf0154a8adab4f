// An MJPEG stream's multipart body, fed in pieces as the socket delivers it;
// the first part of the input is the Content-Type header.
#include "services/stream/mjpeg_part_parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(mjpeg_parts) {
  const QList<QByteArray> pieces = brelo::fuzz::parts(data, size, 32);
  if (pieces.isEmpty()) return;
  const QByteArray boundary = brelo::MjpegPartParser::boundaryFromContentType(pieces.first());
  brelo::MjpegPartParser::Limits limits;
  limits.maxPartSize = 64 * 1024;
  limits.maxHeaderSize = 1024;
  brelo::MjpegPartParser parser(boundary, limits);
  // The NULs that cut the pieces are part of the stream too.
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    (void)parser.feed(pieces[i]);
    (void)parser.feed(QByteArray(1, '\0'));
  }
}
