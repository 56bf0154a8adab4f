// The MJPEG part parser: whole and split parts, boundaries across reads,
// parts without a length, oversized parts, garbage and lying lengths.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include "services/stream/mjpeg_part_parser.h"

namespace brelo {
namespace mjpeg_part_parser_test {

namespace {

QByteArray jpegLike(char fill, int size) {
  QByteArray b("\xFF\xD8", 2);
  b.append(QByteArray(size - 4, fill));
  b.append("\xFF\xD9", 2);
  return b;
}

QByteArray part(const QByteArray& body, bool withLength = true, const QByteArray& boundary = "frame") {
  QByteArray out = "--" + boundary + "\r\nContent-Type: image/jpeg\r\n";
  if (withLength) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  out += "\r\n" + body + "\r\n";
  return out;
}

// Feeds `stream` in pieces of `chunk` bytes (0: all at once).
QList<QByteArray> feedAll(MjpegPartParser& parser, const QByteArray& stream, int chunk) {
  QList<QByteArray> out;
  if (chunk <= 0) return parser.feed(stream);
  for (qsizetype i = 0; i < stream.size(); i += chunk) out += parser.feed(stream.mid(i, chunk));
  return out;
}

struct ParserCase {
  const char* name;
  QByteArray boundary;  // as the Content-Type names it
  QByteArray stream;
  QList<QByteArray> expected;
  int broken = 0;
};

class MjpegPartParserTable : public ::testing::TestWithParam<int> {};

QList<ParserCase> parserCases() {
  const QByteArray a = jpegLike('a', 300);
  const QByteArray b = jpegLike('b', 500);
  const QByteArray c = jpegLike('c', 64);
  const QByteArray big = jpegLike('x', 5000);
  return {
      {"two parts with lengths", "frame", part(a) + part(b), {a, b}},
      {"no Content-Length: the body runs to the next boundary", "frame", part(a, false) + part(b, false) + "--frame\r\n",
       {a, b}},
      {"boundary named with its dashes", "--frame", part(a) + part(b), {a, b}},
      {"boundary sniffed from the body", "", part(a) + part(b), {a, b}},
      {"garbage before the first boundary and between parts", "frame",
       QByteArray("HTTP junk \x01\x02 --fra no\r\n") + part(a) + "random bytes\r\n" + part(b), {a, b}},
      {"oversized part skipped, next one kept", "frame", part(big) + part(c) + "--frame\r\n", {c}, 1},
      {"oversized part without length skipped", "frame", part(big, false) + part(c) + "--frame\r\n", {c}, 1},
      {"length shorter than the body: the rest is skipped", "frame",
       QByteArray("--frame\r\nContent-Length: 10\r\n\r\n") + a + "\r\n" + part(b), {a.left(10), b}},
      {"length longer than the body: cut at the boundary", "frame",
       QByteArray("--frame\r\nContent-Length: 100000\r\n\r\n") + a + "\r\n" + part(b), {a, b}},
      {"no part headers, picture right after the boundary line", "frame",
       QByteArray("--frame\r\n") + a + "\r\n--frame\r\n" + b + "\r\n--frame--\r\n", {a, b}},
      {"bare line feeds", "frame",
       QByteArray("--frame\nContent-Length: ") + QByteArray::number(a.size()) + "\n\n" + a + "\n--frame\n\n" + b +
           "\n--frame\n",
       {a, b}},
      {"a header block that never ends is dropped", "frame",
       QByteArray("--frame\r\nX-Pad: ") + QByteArray(20000, 'p') + "\r\n" + part(c), {c}, 1},
      {"a line that only starts like the boundary is not one", "frame",
       QByteArray("--framework\r\n") + part(a), {a}},
  };
}

TEST_P(MjpegPartParserTable, SplitsPartsWhateverTheReadSizes) {
  const ParserCase tc = parserCases().at(GetParam());
  SCOPED_TRACE(tc.name);
  for (int chunk : {0, 1, 7, 64, 4096}) {
    SCOPED_TRACE(chunk);
    MjpegPartParser::Limits limits;
    limits.maxPartSize = 4096;
    limits.maxHeaderSize = 1024;
    MjpegPartParser parser(tc.boundary, limits);
    const QList<QByteArray> got = feedAll(parser, tc.stream, chunk);
    ASSERT_EQ(got.size(), tc.expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], tc.expected[i]) << "part " << i;
    EXPECT_EQ(parser.brokenParts(), tc.broken);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MjpegPartParserTable, ::testing::Range(0, static_cast<int>(parserCases().size())));

TEST(MjpegPartParser, BoundaryFromContentType) {
  EXPECT_EQ(MjpegPartParser::boundaryFromContentType("multipart/x-mixed-replace; boundary=frame"), "frame");
  EXPECT_EQ(MjpegPartParser::boundaryFromContentType("multipart/x-mixed-replace;boundary=\"--my b\""), "--my b");
  EXPECT_EQ(MjpegPartParser::boundaryFromContentType("multipart/x-mixed-replace; charset=x; BOUNDARY=abc"), "abc");
  EXPECT_EQ(MjpegPartParser::boundaryFromContentType("multipart/x-mixed-replace"), "");
}

TEST(MjpegPartParser, GarbageWithoutBoundaryNeverGrowsTheBuffer) {
  MjpegPartParser parser("frame");
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(parser.feed(QByteArray(1000, 'g')).isEmpty());
  EXPECT_LT(parser.bufferedBytes(), 16);
  MjpegPartParser sniffing;
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(sniffing.feed(QByteArray(1000, 'g')).isEmpty());
  EXPECT_LT(sniffing.bufferedBytes(), 16);
}

TEST(MjpegPartParser, PartWithoutLengthIsBoundedByTheLimit) {
  MjpegPartParser::Limits limits;
  limits.maxPartSize = 10000;
  MjpegPartParser parser("frame", limits);
  parser.feed("--frame\r\n\r\n\xFF\xD8");
  for (int i = 0; i < 100; ++i) parser.feed(QByteArray(1000, 'z'));
  EXPECT_LE(parser.bufferedBytes(), limits.maxPartSize + 1000);
  EXPECT_EQ(parser.brokenParts(), 1);
  const QByteArray c = jpegLike('c', 100);
  const QList<QByteArray> got = parser.feed("\r\n" + part(c));
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got[0], c);
}

}  // namespace
}  // namespace mjpeg_part_parser_test
}  // namespace brelo
