#pragma once
// Splits a multipart/x-mixed-replace body (an MJPEG camera stream) into its
// parts as the bytes arrive. Incremental and pure: bytes in, complete part
// bodies out. A part that is too large, a header block that never ends and
// bytes between parts are dropped, and the parser resynchronises on the next
// boundary, so one broken part never ends the stream.
#include <QByteArray>
#include <QList>

namespace brelo {

class MjpegPartParser {
 public:
  struct Limits {
    qsizetype maxPartSize = 8 * 1024 * 1024;
    qsizetype maxHeaderSize = 8 * 1024;
  };

  // `boundary` as the Content-Type names it (with or without the leading
  // "--"); empty: taken from the first line of the body that starts with "--".
  explicit MjpegPartParser(QByteArray boundary = {});
  MjpegPartParser(QByteArray boundary, Limits limits);

  // The boundary parameter of a multipart Content-Type (quotes removed);
  // empty when there is none.
  static QByteArray boundaryFromContentType(const QByteArray& contentType);

  // The part bodies that `bytes` completed, in stream order.
  QList<QByteArray> feed(const QByteArray& bytes);

  // Parts dropped so far: too large, or a header block past its limit.
  int brokenParts() const { return m_brokenParts; }
  // Bytes held while waiting for the rest of a part; never much more than
  // the part limit.
  qsizetype bufferedBytes() const { return m_buffer.size(); }
  const QByteArray& delimiter() const { return m_delimiter; }

 private:
  enum class State { seekBoundary, headers, body };

  bool step(QList<QByteArray>& out);
  bool seekBoundary();
  bool readHeaders();
  bool readBody(QList<QByteArray>& out);
  qsizetype findBodyEnd(qsizetype from) const;
  void dropPart();

  Limits m_limits;
  QByteArray m_delimiter;  // "--" + boundary; empty until known
  QByteArray m_buffer;
  State m_state = State::seekBoundary;
  qsizetype m_contentLength = -1;  // -1: the body runs to the next boundary
  qsizetype m_scanFrom = 0;        // where the next search for the body's end starts
  int m_brokenParts = 0;
};

}  // namespace brelo
