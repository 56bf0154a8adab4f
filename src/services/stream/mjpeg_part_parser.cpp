#include "services/stream/mjpeg_part_parser.h"

#include <algorithm>

namespace brelo {

namespace {

constexpr char kDashes[] = "--";
constexpr char kContentLength[] = "content-length";

// A JPEG starts with its SOI marker; some cameras send the picture right
// after the boundary line, without part headers.
bool startsWithJpegMarker(const QByteArray& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

void stripTrailingCr(QByteArray& body) {
  if (body.endsWith('\r')) body.chop(1);
}

}  // namespace

MjpegPartParser::MjpegPartParser(QByteArray boundary) : MjpegPartParser(std::move(boundary), Limits{}) {}

MjpegPartParser::MjpegPartParser(QByteArray boundary, Limits limits) : m_limits(limits) {
  boundary = boundary.trimmed();
  if (!boundary.isEmpty()) m_delimiter = boundary.startsWith(kDashes) ? boundary : QByteArray(kDashes) + boundary;
}

QByteArray MjpegPartParser::boundaryFromContentType(const QByteArray& contentType) {
  for (QByteArray param : contentType.split(';')) {
    param = param.trimmed();
    const qsizetype eq = param.indexOf('=');
    if (eq <= 0 || param.left(eq).trimmed().toLower() != "boundary") continue;
    QByteArray value = param.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    return value;
  }
  return {};
}

QList<QByteArray> MjpegPartParser::feed(const QByteArray& bytes) {
  QList<QByteArray> out;
  m_buffer.append(bytes);
  while (step(out)) {
  }
  return out;
}

bool MjpegPartParser::step(QList<QByteArray>& out) {
  switch (m_state) {
    case State::seekBoundary: return seekBoundary();
    case State::headers: return readHeaders();
    case State::body: return readBody(out);
  }
  return false;
}

void MjpegPartParser::dropPart() {
  ++m_brokenParts;
  const qsizetype keep = std::max<qsizetype>(m_delimiter.size(), 2);
  if (m_buffer.size() > keep) m_buffer.remove(0, m_buffer.size() - keep);
  m_state = State::seekBoundary;
}

bool MjpegPartParser::seekBoundary() {
  if (m_delimiter.isEmpty()) {
    // The stream names no boundary: the first line starting with "--" is it.
    qsizetype pos = m_buffer.startsWith(kDashes) ? 0 : m_buffer.indexOf(QByteArray("\n") + kDashes);
    if (pos < 0) {
      if (m_buffer.size() > 2) m_buffer.remove(0, m_buffer.size() - 2);
      return false;
    }
    if (m_buffer[pos] == '\n') ++pos;
    const qsizetype eol = m_buffer.indexOf('\n', pos);
    if (eol < 0) {
      m_buffer.remove(0, pos);
      if (m_buffer.size() > m_limits.maxHeaderSize) m_buffer.clear();
      return false;
    }
    const QByteArray line = m_buffer.mid(pos, eol - pos).trimmed();
    if (line.size() <= 2) {
      m_buffer.remove(0, eol + 1);
      return true;
    }
    m_delimiter = line;
  }
  const qsizetype pos = m_buffer.indexOf(m_delimiter);
  if (pos < 0) {
    const qsizetype keep = m_delimiter.size() - 1;
    if (m_buffer.size() > keep) m_buffer.remove(0, m_buffer.size() - keep);
    return false;
  }
  const qsizetype eol = m_buffer.indexOf('\n', pos + m_delimiter.size());
  if (eol < 0) {
    m_buffer.remove(0, pos);
    if (m_buffer.size() > m_limits.maxHeaderSize) dropPart();
    return false;
  }
  // Only the closing marker "--" or white space may follow on the line;
  // anything else means the bytes merely began like a boundary.
  const QByteArray rest = m_buffer.mid(pos + m_delimiter.size(), eol - pos - m_delimiter.size()).trimmed();
  if (!rest.isEmpty() && rest != kDashes) {
    m_buffer.remove(0, pos + 1);
    return true;
  }
  m_buffer.remove(0, eol + 1);
  m_state = State::headers;
  m_contentLength = -1;
  return true;
}

bool MjpegPartParser::readHeaders() {
  if (m_buffer.isEmpty() || m_buffer == "\r") return false;
  m_contentLength = -1;
  m_scanFrom = 0;
  if (m_buffer.startsWith("\r\n") || m_buffer.startsWith('\n') || startsWithJpegMarker(m_buffer)) {
    if (m_buffer.startsWith("\r\n")) m_buffer.remove(0, 2);
    else if (m_buffer.startsWith('\n')) m_buffer.remove(0, 1);
    m_state = State::body;
    return true;
  }
  qsizetype end = m_buffer.indexOf("\r\n\r\n");
  qsizetype endLength = 4;
  const qsizetype bare = m_buffer.indexOf("\n\n");
  if (bare >= 0 && (end < 0 || bare < end)) {
    end = bare;
    endLength = 2;
  }
  if (end < 0) {
    if (m_buffer.size() > m_limits.maxHeaderSize) {
      dropPart();
      return true;
    }
    return false;
  }
  if (end > m_limits.maxHeaderSize) {
    // Resynchronise on the next boundary, which may sit inside the block.
    ++m_brokenParts;
    m_state = State::seekBoundary;
    return true;
  }
  for (const QByteArray& rawLine : m_buffer.left(end).split('\n')) {
    const qsizetype colon = rawLine.indexOf(':');
    if (colon <= 0 || rawLine.left(colon).trimmed().toLower() != kContentLength) continue;
    bool ok = false;
    const qint64 n = rawLine.mid(colon + 1).trimmed().toLongLong(&ok);
    if (ok && n >= 0) m_contentLength = n;
  }
  m_buffer.remove(0, end + endLength);
  // A length past the limit is not believed: the body then ends at the next
  // boundary, and is dropped if it really is that large.
  if (m_contentLength > m_limits.maxPartSize) m_contentLength = -1;
  m_state = State::body;
  return true;
}

qsizetype MjpegPartParser::findBodyEnd(qsizetype from) const {
  const QByteArray marker = QByteArray("\n") + m_delimiter;
  return m_buffer.indexOf(marker, from);
}

bool MjpegPartParser::readBody(QList<QByteArray>& out) {
  const qsizetype end = findBodyEnd(m_scanFrom);
  const auto finish = [this, &out](qsizetype length) {
    QByteArray body = m_buffer.left(length);
    stripTrailingCr(body);
    if (!body.isEmpty()) out.append(body);
    // The boundary line (if any) stays for the next search.
    m_buffer.remove(0, length);
    m_state = State::seekBoundary;
  };
  if (m_contentLength >= 0) {
    if (end >= 0 && end < m_contentLength) {
      // A boundary before the declared end: the length was wrong.
      finish(end);
      return true;
    }
    if (m_buffer.size() >= m_contentLength) {
      QByteArray body = m_buffer.left(m_contentLength);
      if (!body.isEmpty()) out.append(body);
      m_buffer.remove(0, m_contentLength);
      m_state = State::seekBoundary;
      return true;
    }
  } else {
    if (end > m_limits.maxPartSize) {
      ++m_brokenParts;
      m_buffer.remove(0, end);
      m_state = State::seekBoundary;
      return true;
    }
    if (end >= 0) {
      finish(end);
      return true;
    }
    if (m_buffer.size() > m_limits.maxPartSize) {
      dropPart();
      return true;
    }
  }
  m_scanFrom = std::max<qsizetype>(0, m_buffer.size() - m_delimiter.size());
  return false;
}

}  // namespace brelo
