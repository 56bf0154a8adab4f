#include "feature/devices/kx222/parser.h"

#include <stdexcept>

#include "common/json.h"

namespace brelo::kx222 {

namespace parser_detail {

Json objectOf(const QString& text) {
  const Json v = jsonDecode(text);
  if (!v.is_object()) throw std::runtime_error("the reply is no map");
  return v;
}

}  // namespace parser_detail

QString withoutBlanks(const QString& reply) {
  QString out = reply;
  out.remove(QLatin1Char(' '));
  out.remove(QLatin1Char('\t'));
  return out;
}

Json parseVideoReply(const QString& reply) {
  const QString text = withoutBlanks(reply);
  const qsizetype start = text.indexOf(QLatin1Char('(')) + 1;
  const qsizetype end = text.lastIndexOf(QStringLiteral(",}"));
  if (end < start) throw std::runtime_error("no \",}\" in the video reply");
  return parser_detail::objectOf(text.mid(start, end - start) + QLatin1Char('}'));
}

Json parseAudioReply(const QString& reply) {
  const QString text = withoutBlanks(reply);
  const qsizetype start = text.indexOf(QLatin1Char('(')) + 1;
  const qsizetype end = text.lastIndexOf(QLatin1Char(')'));
  if (end < start) throw std::runtime_error("no \")\" in the audio reply");
  return parser_detail::objectOf(text.mid(start, end - start));
}

}  // namespace brelo::kx222
