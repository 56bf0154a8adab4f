#include "feature/devices/kx990/parser.h"

#include <cmath>
#include <iterator>
#include <string>
#include <stdexcept>

#include <QRegularExpression>
#include <QUrl>

#include "common/json.h"
#include "feature/devices/kx990/constants.h"

namespace brelo::kx990 {

namespace parser_detail {

bool isIntegerVariable(const QString& name) { return name != QLatin1String("mx_host") && name != QLatin1String(keys::kKey); }

// The text of one section: from its heading to the next one (or the end).
// The text of one section: from its heading to the next one (or the end), as a view of the page.
QStringView section(const QString& page, const char* heading, const char* nextHeading) {
  const QString start = QStringLiteral("<h2>") + QLatin1String(heading);
  const qsizetype from = page.indexOf(start);
  if (from < 0) return {};
  if (!nextHeading) return QStringView(page).mid(from);
  const qsizetype to = page.indexOf(QStringLiteral("<h2>") + QLatin1String(nextHeading), from + 1);
  return to < 0 ? QStringView(page).mid(from) : QStringView(page).mid(from, to - from);
}

// `out` made the UTF-8 of a captured field; most are ASCII and are copied without a conversion buffer.
void assignUtf8(QStringView text, std::string& out) {
  out.resize(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x80) {
      out = text.toUtf8().toStdString();
      return;
    }
    out[static_cast<size_t>(i)] = static_cast<char>(c);
  }
}

void captionFieldsInto(QStringView text, Json& list) {
  // Each value is the text up to its closing apostrophe, line breaks allowed.
  static const QRegularExpression field(QStringLiteral(
      "<div>(\\d+) : <input id='([^']*)' name='([^']*)' type='([^']*)' value='([^']*)' maxlength='([^']*)' /></div>"));
  static constexpr const char* kMembers[] = {"index", "id", "name", "type", "value", "maxlength"};
  if (!list.is_array()) list = Json::array();
  auto& entries = list.get_ref<Json::array_t&>();
  size_t count = 0;
  const auto reusable = [](const Json& entry) {
    if (!entry.is_object() || entry.size() != std::size(kMembers)) return false;
    const auto& members = static_cast<const Json::object_t::Container&>(entry.get_ref<const Json::object_t&>());
    for (size_t i = 0; i < std::size(kMembers); ++i)
      if (members[i].first != kMembers[i] || !members[i].second.is_string()) return false;
    return true;
  };
  for (auto it = field.globalMatch(text); it.hasNext(); ++count) {
    const QRegularExpressionMatch m = it.next();
    if (count < entries.size() && reusable(entries[count])) {
      auto& members = static_cast<Json::object_t::Container&>(entries[count].get_ref<Json::object_t&>());
      for (size_t i = 0; i < std::size(kMembers); ++i)
        assignUtf8(m.capturedView(static_cast<int>(i) + 1), members[i].second.get_ref<std::string&>());
      continue;
    }
    // Built member by member: a braced list of six pairs costs more than the scrape.
    Json entry = Json::object();
    auto& members = static_cast<Json::object_t::Container&>(entry.get_ref<Json::object_t&>());
    members.reserve(std::size(kMembers));
    for (size_t i = 0; i < std::size(kMembers); ++i) {
      std::string value;
      assignUtf8(m.capturedView(static_cast<int>(i) + 1), value);
      members.emplace_back(kMembers[i], Json(std::move(value)));
    }
    if (count < entries.size()) entries[count] = std::move(entry);
    else entries.push_back(std::move(entry));
  }
  entries.resize(count);
}

void appendFields(QString& body, const Json& caption, const char* kind) {
  if (!caption.is_object() || !caption.contains(kind) || !caption[kind].is_array()) return;
  for (const Json& entry : caption[kind]) {
    if (!entry.is_object()) continue;
    const QString name = entry.contains("name") ? jsonValueText(entry["name"]) : QString();
    const QString value = entry.contains("value") ? jsonValueText(entry["value"]) : QString();
    body += name + QLatin1Char('=') + formEncode(value) + QLatin1Char('&');
  }
}

}  // namespace parser_detail
using namespace parser_detail;

Json parseLoginPageVariables(const QString& page) {
  // mx_keypad comes before mx_key so the longer name wins.
  static const QRegularExpression variable(
      QStringLiteral("var (mx_port|mx_scene|mx_keypad|mx_host|mx_key|mx_login)=([^;\\n]*);"));
  Json found = Json::object();
  for (auto it = variable.globalMatch(page); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString name = match.captured(1);
    const QString value = match.captured(2);
    if (isIntegerVariable(name)) {
      bool ok = false;
      const qlonglong number = value.trimmed().toLongLong(&ok);
      if (!ok) throw std::invalid_argument(("page variable " + name + " is not an integer").toStdString());
      found[name.toStdString()] = number;
    } else {
      found[name.toStdString()] = value;
    }
  }
  return found;
}

Json parseCaptionPage(const QString& page) {
  Json caption = Json::object();
  parseCaptionPageInto(page, caption);
  return caption;
}

void parseCaptionPageInto(const QString& page, Json& caption) {
  if (!caption.is_object()) caption = Json::object();
  captionFieldsInto(section(page, "Scene", "Input"), caption[keys::kScenes]);
  captionFieldsInto(section(page, "Input", "Output"), caption[keys::kInputs]);
  captionFieldsInto(section(page, "Output", nullptr), caption[keys::kOutputs]);
}

Json driverCaptionEntry(int n, const QString& name) {
  return Json{{"index", QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))},
              {"id", QString::number(n)},
              {"name", name},
              {"type", "text"},
              {"value", QString::number(n)},
              {"maxlength", "16"}};
}

std::optional<int> routingSource(const Json& entry) {
  long long value = -1;
  if (entry.is_number_integer()) {
    value = entry.get<long long>();
  } else if (entry.is_number_float()) {
    const double d = entry.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
    value = static_cast<long long>(d);
  } else if (entry.is_string()) {
    bool ok = false;
    value = jsonString(entry).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (value < 0 || value >= kNoSource) return std::nullopt;
  return static_cast<int>(value);
}

QString formEncode(const QString& value) {
  QByteArray encoded = QUrl::toPercentEncoding(value, " ");
  encoded.replace(' ', '+');
  return QString::fromLatin1(encoded);
}

QString namesFormBody(const Json& caption) {
  QString body;
  appendFields(body, caption, keys::kScenes);
  appendFields(body, caption, keys::kInputs);
  appendFields(body, caption, keys::kOutputs);
  if (body.endsWith(QLatin1Char('&'))) body.chop(1);
  body.replace(QStringLiteral("input1="), QStringLiteral("btn_save=&input1="));
  return body;
}

}  // namespace brelo::kx990
