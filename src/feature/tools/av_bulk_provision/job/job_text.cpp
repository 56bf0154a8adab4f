#include "feature/tools/av_bulk_provision/job/job_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/json.h"
#include "common/json_read.h"

namespace brelo::avbp::job_text {

namespace {

// Byte classes of string contents: copied as they are, escaped (quote,
// backslash, controls), or the lead of a multi-byte UTF-8 sequence.
enum : std::uint8_t { kPlain = 0, kSpecial = 1, kHigh = 2 };

constexpr std::array<std::uint8_t, 256> kByteClass = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = kSpecial;
  t['"'] = kSpecial;
  t['\\'] = kSpecial;
  for (int c = 0x80; c < 0x100; ++c) t[static_cast<std::size_t>(c)] = kHigh;
  return t;
}();

// Whether any of eight bytes needs a look of its own (a quote, a backslash,
// a control or a byte past ASCII): the tests are exact for the word as a whole.
inline bool anySpecial(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const auto below = [](std::uint64_t x, std::uint64_t n) { return (x - kOnes * n) & ~x & kHighs; };
  return ((w & kHighs) | below(w, 0x20) | below(w ^ (kOnes * '"'), 1) | below(w ^ (kOnes * '\\'), 1)) != 0;
}

// The first byte at or after `p` that is not plain string content.
const unsigned char* skipPlain(const unsigned char* p, const unsigned char* end) {
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if (anySpecial(w)) break;
    p += 8;
  }
  while (p < end && kByteClass[*p] == kPlain) ++p;
  return p;
}

// The length of the well-formed UTF-8 sequence at `p` (RFC 3629), 0 when
// there is none.
std::size_t utf8SequenceAt(const unsigned char* p, const unsigned char* end) {
  const unsigned char b = *p;
  const auto in = [&](std::size_t i, unsigned char lo, unsigned char hi) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  if (b >= 0xC2 && b <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
  if (b == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (b == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (b == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (b == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

// ---- writing ----

const char kHexDigits[] = "0123456789abcdef";

void writeString(std::string& out, const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* const end = p + s.size();
  out.push_back('"');
  while (p < end) {
    const unsigned char* run = p;
    p = skipPlain(p, end);
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    if (kByteClass[c] == kHigh) {
      const std::size_t n = utf8SequenceAt(p, end);
      if (n == 0) {
        // The general writer names the fault.
        jsonEncodeUtf8(Json(s));
        throw JsonError("Failed to encode JSON: invalid UTF-8");
      }
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
      continue;
    }
    ++p;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default: {
        const char escaped[] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
        out.append(escaped, sizeof escaped);
        break;
      }
    }
  }
  out.push_back('"');
}

template <typename Int>
void writeInteger(std::string& out, Int value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void writeValue(std::string& out, const Json& v, int depth) {
  switch (v.type()) {
    case Json::value_t::null: out.append("null"); return;
    case Json::value_t::boolean: out.append(v.get<bool>() ? "true" : "false"); return;
    case Json::value_t::number_integer: writeInteger(out, v.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: writeInteger(out, v.get<std::uint64_t>()); return;
    case Json::value_t::number_float:
      if (!std::isfinite(v.get<double>())) throw JsonError("Failed to encode JSON: non-finite number");
      out.append(v.dump());
      return;
    case Json::value_t::string: writeString(out, v.get_ref<const std::string&>()); return;
    case Json::value_t::array: {
      if (depth + 1 > kJsonMaxDepth) throw JsonError("Failed to encode JSON: nesting deeper than 512 levels");
      out.push_back('[');
      bool first = true;
      for (const Json& e : v.get_ref<const Json::array_t&>()) {
        if (!first) out.push_back(',');
        first = false;
        writeValue(out, e, depth + 1);
      }
      out.push_back(']');
      return;
    }
    case Json::value_t::object: {
      if (depth + 1 > kJsonMaxDepth) throw JsonError("Failed to encode JSON: nesting deeper than 512 levels");
      out.push_back('{');
      bool first = true;
      for (const auto& [key, value] : v.get_ref<const Json::object_t&>()) {
        if (!first) out.push_back(',');
        first = false;
        writeString(out, key);
        out.push_back(':');
        writeValue(out, value, depth + 1);
      }
      out.push_back('}');
      return;
    }
    default:
      // Binary and discarded values never occur in a job; the general writer
      // decides what they give.
      out.append(jsonEncodeUtf8(v));
      return;
  }
}

// ---- reading ----

enum class Outcome { value, refused, unsure };

class Reader {
 public:
  explicit Reader(std::string_view text)
      : m_p(reinterpret_cast<const unsigned char*>(text.data())), m_end(m_p + text.size()) {}

  Outcome read(Json& out) {
    // A byte-order mark may open the text, and only a whole one.
    if (m_p < m_end && *m_p == 0xEF) {
      if (m_end - m_p < 3 || m_p[1] != 0xBB || m_p[2] != 0xBF) return Outcome::refused;
      m_p += 3;
    }
    if (!value(out, 0)) return m_outcome;
    skipSpace();
    if (m_p == m_end) return Outcome::value;
    // A NUL byte ends the text for the general reader, which also counts
    // the brackets after it: leave such texts to it.
    return *m_p == 0 ? Outcome::unsure : Outcome::refused;
  }

 private:
  bool fail(Outcome why = Outcome::refused) {
    m_outcome = why;
    return false;
  }

  void skipSpace() {
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
  }

  bool literal(const char* word, std::size_t n) {
    if (static_cast<std::size_t>(m_end - m_p) < n) return fail();
    for (std::size_t i = 0; i < n; ++i)
      if (m_p[i] != static_cast<unsigned char>(word[i])) return fail();
    m_p += n;
    return true;
  }

  bool value(Json& out, int depth) {
    skipSpace();
    if (m_p == m_end) return fail();
    switch (*m_p) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        ++m_p;
        out = std::string();
        return string(out.get_ref<std::string&>());
      }
      case 't':
        out = true;
        return literal("true", 4);
      case 'f':
        out = false;
        return literal("false", 5);
      case 'n':
        out = nullptr;
        return literal("null", 4);
      default:
        if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) return number(out);
        return fail();
    }
  }

  bool object(Json& out, int depth) {
    if (depth > kJsonMaxDepth) return fail();
    ++m_p;
    out = Json::object();
    Json::object_t& fields = out.get_ref<Json::object_t&>();
    skipSpace();
    if (m_p < m_end && *m_p == '}') {
      ++m_p;
      return true;
    }
    std::string key;
    while (true) {
      skipSpace();
      if (m_p == m_end || *m_p != '"') return fail();
      ++m_p;
      key.clear();
      if (!string(key)) return false;
      skipSpace();
      if (m_p == m_end || *m_p != ':') return fail();
      ++m_p;
      // A repeated key keeps its first place and takes the last value.
      Json& slot = fields.emplace(key, Json()).first->second;
      if (!value(slot, depth)) return false;
      skipSpace();
      if (m_p == m_end) return fail();
      if (*m_p == ',') {
        ++m_p;
        continue;
      }
      if (*m_p == '}') {
        ++m_p;
        return true;
      }
      return fail();
    }
  }

  bool array(Json& out, int depth) {
    if (depth > kJsonMaxDepth) return fail();
    ++m_p;
    out = Json::array();
    Json::array_t& items = out.get_ref<Json::array_t&>();
    skipSpace();
    if (m_p < m_end && *m_p == ']') {
      ++m_p;
      return true;
    }
    while (true) {
      items.emplace_back();
      if (!value(items.back(), depth)) return false;
      skipSpace();
      if (m_p == m_end) return fail();
      if (*m_p == ',') {
        ++m_p;
        continue;
      }
      if (*m_p == ']') {
        ++m_p;
        return true;
      }
      return fail();
    }
  }

  int hex4() {
    if (m_end - m_p < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = *m_p++;
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return -1;
      v = v * 16 + d;
    }
    return v;
  }

  static void appendCodepoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // The rest of a string after its opening quote.
  bool string(std::string& out) {
    while (true) {
      const unsigned char* run = m_p;
      m_p = skipPlain(m_p, m_end);
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(m_p - run));
      if (m_p == m_end) return fail();
      const unsigned char c = *m_p;
      if (c == '"') {
        ++m_p;
        return true;
      }
      if (kByteClass[c] == kHigh) {
        const std::size_t n = utf8SequenceAt(m_p, m_end);
        if (n == 0) return fail();
        out.append(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        continue;
      }
      if (c != '\\') return fail();  // a control character
      ++m_p;
      if (m_p == m_end) return fail();
      switch (*m_p++) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          const int first = hex4();
          if (first < 0) return fail();
          std::uint32_t cp = static_cast<std::uint32_t>(first);
          if (first >= 0xD800 && first <= 0xDBFF) {
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return fail();
            m_p += 2;
            const int second = hex4();
            if (second < 0xDC00 || second > 0xDFFF) return fail();
            cp = 0x10000 + ((static_cast<std::uint32_t>(first) - 0xD800) << 10) + (static_cast<std::uint32_t>(second) - 0xDC00);
          } else if (first >= 0xDC00 && first <= 0xDFFF) {
            return fail();
          }
          appendCodepoint(out, cp);
          break;
        }
        default: return fail();
      }
    }
  }

  bool digits() {
    const unsigned char* start = m_p;
    while (m_p < m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
    return m_p != start;
  }

  bool number(Json& out) {
    const unsigned char* start = m_p;
    const bool negative = *m_p == '-';
    if (negative) ++m_p;
    if (m_p == m_end) return fail();
    if (*m_p == '0') ++m_p;
    else if (!digits()) return fail();
    bool integral = true;
    if (m_p < m_end && *m_p == '.') {
      ++m_p;
      if (!digits()) return fail();
      integral = false;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
      ++m_p;
      if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
      if (!digits()) return fail();
      integral = false;
    }
    const char* first = reinterpret_cast<const char*>(start);
    const char* last = reinterpret_cast<const char*>(m_p);
    // Integers first; one out of range is read as a real, as the general reader does.
    if (integral) {
      if (negative) {
        std::int64_t n = 0;
        if (const auto r = std::from_chars(first, last, n); r.ec == std::errc() && r.ptr == last) {
          out = n;
          return true;
        }
      } else {
        std::uint64_t n = 0;
        if (const auto r = std::from_chars(first, last, n); r.ec == std::errc() && r.ptr == last) {
          out = n;
          return true;
        }
      }
    }
    double d = 0;
    const auto r = std::from_chars(first, last, d);
    // Overflow and underflow: the general reader's rules decide.
    if (r.ec != std::errc() || r.ptr != last) return fail(Outcome::unsure);
    out = d;
    return true;
  }

  const unsigned char* m_p;
  const unsigned char* const m_end;
  Outcome m_outcome = Outcome::refused;
};

}  // namespace

std::string write(const Json& value) {
  std::string out;
  writeValue(out, value, 0);
  return out;
}

std::optional<Json> read(std::string_view text) {
  Json value;
  switch (Reader(text).read(value)) {
    case Outcome::value: return value;
    case Outcome::refused: return std::nullopt;
    case Outcome::unsure: break;
  }
  return jsonTryParseStrict(text);
}

}  // namespace brelo::avbp::job_text
