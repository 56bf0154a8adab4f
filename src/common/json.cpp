#include "common/json.h"

#include <cmath>

#include "common/debug_log.h"

namespace brelo {

namespace {

bool isJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void checkEncodable(const Json& v) {
  switch (v.type()) {
    case Json::value_t::number_float:
      if (!std::isfinite(v.get<double>())) throw JsonError("Failed to encode JSON: non-finite number");
      break;
    case Json::value_t::object:
      for (const auto& [k, e] : v.items()) checkEncodable(e);
      break;
    case Json::value_t::array:
      for (const auto& e : v) checkEncodable(e);
      break;
    default:
      break;
  }
}

}  // namespace

std::string jsonEncodeUtf8(const Json& value) {
  checkEncodable(value);
  try {
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const std::exception& e) {
    throw JsonError(std::string("Failed to encode JSON: ") + e.what());
  }
}

QString jsonEncode(const Json& value) { return QString::fromStdString(jsonEncodeUtf8(value)); }

std::string jsonLenientCleanup(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  // A UTF-8 byte-order mark before the text is layout, not content.
  if (in.size() >= 3 && static_cast<unsigned char>(in[0]) == 0xEF &&
      static_cast<unsigned char>(in[1]) == 0xBB && static_cast<unsigned char>(in[2]) == 0xBF) {
    i = 3;
  }
  const size_t n = in.size();
  while (i < n) {
    const char c = in[i];
    if (c == '"') {
      // Copy the whole string, escapes included, unchanged.
      out.push_back(c);
      ++i;
      while (i < n) {
        const char s = in[i];
        out.push_back(s);
        ++i;
        if (s == '\\') {
          if (i < n) out.push_back(in[i++]);
        } else if (s == '"') {
          break;
        }
      }
      continue;
    }
    if (isJsonSpace(c)) {
      ++i;
      continue;
    }
    if (c == ',') {
      size_t j = i + 1;
      while (j < n && isJsonSpace(in[j])) ++j;
      if (j < n && (in[j] == '}' || in[j] == ']')) {
        i = j;  // drop the trailing comma and the layout after it
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

Json jsonParseStrict(std::string_view text, const char* context) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    throw JsonError(std::string(context) + ": " + e.what());
  }
}

Json jsonDecode(std::string_view text) {
  const std::string cleaned = jsonLenientCleanup(text);
  if (cleaned.empty()) return Json("");
  try {
    return Json::parse(cleaned);
  } catch (const std::exception& e) {
    const std::string msg = std::string("Failed to decode JSON: ") + e.what();
    debugLog(QString::fromStdString(msg));
    throw JsonError(msg);
  }
}

Json jsonDecode(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return jsonDecode(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

Json jsonDecode(const Json& value) {
  if (!value.is_string()) return value;
  return jsonDecode(std::string_view(value.get_ref<const std::string&>()));
}

QString jsonValueText(const Json& value) {
  if (value.is_string()) return jsonString(value);
  if (value.is_null()) return QString();
  return QString::fromStdString(value.dump());
}

}  // namespace brelo
