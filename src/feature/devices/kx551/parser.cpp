#include "feature/devices/kx551/parser.h"

#include <stdexcept>

#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx551/constants.h"

namespace brelo::kx551 {

namespace parser_detail {

// The text between the element's first and second ":" (or to its end).
std::optional<QString> secondField(const QString& element) {
  const qsizetype first = element.indexOf(QLatin1Char(':'));
  if (first < 0) return std::nullopt;
  const qsizetype second = element.indexOf(QLatin1Char(':'), first + 1);
  return second < 0 ? element.mid(first + 1) : element.mid(first + 1, second - first - 1);
}

struct Match {
  QString text;
  QString word;
  int digit;
};

Json entry(const QList<Match>& m, std::initializer_list<int> positions) {
  Json map = Json::object();
  for (int p : positions) map[m[p].word.toStdString()] = m[p].digit;
  return map;
}

QStringList namesOf(const Json& received, const char* prefix) {
  QStringList out;
  for (int n = 1; n <= kPortCount; ++n) {
    const std::string key = prefix + std::to_string(n);
    if (!received.is_object() || !received.contains(key)) throw std::runtime_error("no " + key + " in the status");
    out << jsonValueText(received[key]);
  }
  return out;
}

}  // namespace parser_detail
using namespace parser_detail;

std::optional<QList<Account>> parseAccounts(const QString& reply) {
  const qsizetype start = reply.indexOf(QLatin1String("lod1"));
  if (start < 0) return std::nullopt;
  const qsizetype end = reply.indexOf(QLatin1String(";INPORT"), start);
  if (end < 0) return std::nullopt;
  const QStringList elements = reply.mid(start, end - start).split(QLatin1Char(';'));
  QList<Account> accounts;
  for (qsizetype i = 0; i + 1 < elements.size(); i += 2) {
    const std::optional<QString> user = secondField(elements[i]);
    const std::optional<QString> password = secondField(elements[i + 1]);
    if (!user || !password) return std::nullopt;
    accounts.append(Account{elements[i].left(elements[i].indexOf(QLatin1Char(':'))), *user, *password});
  }
  return accounts;
}

Json parseListStringsToMap(const QStringList& texts) {
  Json list = Json::array();
  for (const QString& t : texts) {
    const std::optional<QString> value = secondField(t);
    if (!value) continue;
    list.push_back(Json{{t.left(t.indexOf(QLatin1Char(':'))).toStdString(), *value}});
  }
  return list;
}

std::optional<Json> parseStatusReply(const QString& reply) {
  const QStringList segments = reply.split(QLatin1Char(';'));
  if (segments.size() < kMinSegments) return std::nullopt;
  static const QRegularExpression pattern(QStringLiteral("(\\w*):(\\d)"));
  QList<Match> matches;
  for (int s = 0; s < kMatchSegments; ++s)
    for (auto it = pattern.globalMatch(segments[s]); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      matches.append(Match{m.captured(0), m.captured(1), m.captured(2).toInt()});
    }
  if (matches.size() < kPortCount * kMatchesPerOutput)
    throw std::runtime_error("status reply with " + std::to_string(matches.size()) + " matches");
  Json received = Json::object();
  for (int n = 1; n <= kPortCount; ++n) {
    const QList<Match> g = matches.mid((n - 1) * kMatchesPerOutput, kMatchesPerOutput);
    Json output = Json::object();
    output[g[0].text.toStdString()] = entry(g, {1});
    output[g[2].text.toStdString()] = entry(g, {3, 4});
    output[g[5].text.toStdString()] = entry(g, {6});
    output[g[7].text.toStdString()] = entry(g, {8, 10, 12});
    received[std::to_string(n)] = std::move(output);
  }
  qsizetype tail = -1;
  for (qsizetype s = 0; s < segments.size() && tail < 0; ++s)
    if (segments[s].startsWith(QLatin1String("ded"))) tail = s;
  if (tail < 0) throw std::runtime_error("status reply without its ded segment");
  // The text after the final ";" is never part of the tail.
  const Json pairs = parseListStringsToMap(segments.mid(tail, segments.size() - 1 - tail));
  for (const Json& pair : pairs)
    for (auto it = pair.begin(); it != pair.end(); ++it) received[it.key()] = *it;
  return received;
}

Json namesFromReceived(const Json& received) {
  Json names = Json::object();
  names["presets"] = namesOf(received, "grp");
  names["inputs"] = namesOf(received, "port_i");
  names["outputs"] = namesOf(received, "port_ohdmi");
  names["edids"] = Json::array();
  return names;
}

}  // namespace brelo::kx551
