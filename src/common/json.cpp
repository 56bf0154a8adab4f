#include "common/json.h"
#include "common/json_read.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "common/debug_log.h"

namespace brelo {

namespace {

bool isJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const char* const kTooDeep = "nesting deeper than 512 levels";
static_assert(kJsonMaxDepth == 512, "kTooDeep names the limit");

// Visits every value of `root` with its nesting level (a container counts
// its own level) through an explicit stack; false from `visit` stops.
template <typename Visit>
bool walkJson(const Json& root, Visit&& visit) {
  std::vector<std::pair<const Json*, int>> stack;
  stack.emplace_back(&root, 0);
  while (!stack.empty()) {
    const auto [v, above] = stack.back();
    stack.pop_back();
    const bool container = v->is_array() || v->is_object();
    const int level = container ? above + 1 : above;
    if (!visit(*v, level)) return false;
    if (!container) continue;
    if (v->is_array()) {
      for (const Json& e : *v) stack.emplace_back(&e, level);
    } else {
      for (auto it = v->begin(); it != v->end(); ++it) stack.emplace_back(&*it, level);
    }
  }
  return true;
}

void checkEncodable(const Json& root) {
  walkJson(root, [](const Json& v, int level) {
    if (level > kJsonMaxDepth) throw JsonError(std::string("Failed to encode JSON: ") + kTooDeep);
    if (v.is_number_float() && !std::isfinite(v.get<double>()))
      throw JsonError("Failed to encode JSON: non-finite number");
    return true;
  });
}

Json parseUnchecked(std::string_view text, const char* context) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    throw JsonError(std::string(context) + ": " + e.what());
  }
}

Json parseChecked(std::string_view text, const char* context) {
  if (jsonTextNestsDeeperThan(text, kJsonMaxDepth)) throw JsonError(std::string(context) + ": " + kTooDeep);
  return parseUnchecked(text, context);
}

// One pass over a text about to be decoded: whether the lenient clean-up
// would change more than layout the parser skips anyway (a byte-order mark,
// a form feed or vertical tab, a trailing comma), whether anything but
// layout is there, and whether it nests too deep.
struct DecodeScan {
  bool needsCleanup = false;
  bool blank = true;
  bool tooDeep = false;
};

DecodeScan scanForDecode(std::string_view in) {
  DecodeScan scan;
  const size_t n = in.size();
  if (n >= 3 && static_cast<unsigned char>(in[0]) == 0xEF && static_cast<unsigned char>(in[1]) == 0xBB &&
      static_cast<unsigned char>(in[2]) == 0xBF) {
    scan.needsCleanup = true;
    return scan;
  }
  int depth = 0;
  size_t i = 0;
  while (i < n) {
    const char c = in[i++];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '\f' || c == '\v') {
      scan.needsCleanup = true;
      return scan;
    }
    scan.blank = false;
    if (c == '"') {
      while (i < n) {
        const char s = in[i++];
        if (s == '\\') {
          if (i < n) ++i;
        } else if (s == '"') {
          break;
        }
      }
    } else if (c == ',') {
      size_t j = i;
      while (j < n && isJsonSpace(in[j])) ++j;
      if (j < n && (in[j] == '}' || in[j] == ']')) {
        scan.needsCleanup = true;
        return scan;
      }
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonMaxDepth) scan.tooDeep = true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return scan;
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

void jsonAppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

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

bool jsonTextNestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char c = *p++;
    if (c == '"') {
      while (p < end) {
        const char s = *p++;
        if (s == '\\') {
          if (p < end) ++p;
        } else if (s == '"') {
          break;
        }
      }
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

bool jsonNestsDeeperThan(const Json& value, int maxDepth) {
  return !walkJson(value, [maxDepth](const Json&, int level) { return level <= maxDepth; });
}

Json jsonParseStrict(std::string_view text, const char* context) { return parseChecked(text, context); }

Json jsonParseStrictForWalk(std::string_view text, const char* context) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    throw JsonError(std::string(context) + ": " + e.what());
  }
}

std::optional<Json> jsonTryParseStrict(std::string_view text) {
  if (jsonTextNestsDeeperThan(text, kJsonMaxDepth)) return std::nullopt;
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> jsonInt64(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::int64_t> jsonWholeNumber(const Json& value) {
  if (!value.is_number_float()) return jsonInt64(value);
  // Below 2^63 in magnitude, so the value converts exactly.
  constexpr double kLimit = 9223372036854775808.0;
  const double d = value.get<double>();
  if (!std::isfinite(d) || std::trunc(d) != d || d >= kLimit || d < -kLimit) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

Json jsonDecode(std::string_view text) {
  try {
    // Most texts are plain JSON: parsed as they stand, without a cleaned copy.
    const DecodeScan scan = scanForDecode(text);
    if (!scan.needsCleanup) {
      if (scan.blank) return Json("");
      if (scan.tooDeep) throw JsonError(std::string("Failed to decode JSON: ") + kTooDeep);
      return parseUnchecked(text, "Failed to decode JSON");
    }
    const std::string cleaned = jsonLenientCleanup(text);
    if (cleaned.empty()) return Json("");
    return parseChecked(cleaned, "Failed to decode JSON");
  } catch (const JsonError& e) {
    debugLog(QString::fromUtf8(e.what()));
    throw;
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
