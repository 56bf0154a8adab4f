#include "services/mvtp/mvtp_fast_json.h"

#include <limits>

#include "common/json.h"

namespace brelo::mvtp_detail {

namespace {

constexpr int kFastJsonMaxDepth = 64;

class FastJsonReader {
 public:
  explicit FastJsonReader(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

  bool readDocument(Json& out) {
    skipSpace();
    if (!readValue(out, 0)) return false;
    skipSpace();
    return m_p == m_end;
  }

 private:
  void skipSpace() {
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
  }

  bool literal(std::string_view word) {
    if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) return false;
    m_p += word.size();
    return true;
  }

  bool readString(std::string& out) {
    ++m_p;  // opening quote
    const char* start = m_p;
    while (m_p < m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20) ++m_p;
    out.assign(start, m_p);
    while (m_p < m_end) {
      const char c = *m_p;
      if (c == '"') {
        ++m_p;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        ++m_p;
        continue;
      }
      if (++m_p >= m_end) return false;
      switch (*m_p) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u escapes and errors: the full parser
      }
      ++m_p;
    }
    return false;
  }

  bool readNumber(Json& out) {
    const bool negative = *m_p == '-';
    if (negative) ++m_p;
    if (m_p >= m_end || *m_p < '0' || *m_p > '9') return false;
    if (*m_p == '0' && m_p + 1 < m_end && m_p[1] >= '0' && m_p[1] <= '9') return false;
    unsigned long long v = 0;
    int digits = 0;
    while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
      v = v * 10 + static_cast<unsigned>(*m_p - '0');
      if (++digits > 18) return false;  // big numbers: the full parser
      ++m_p;
    }
    if (m_p < m_end && (*m_p == '.' || *m_p == 'e' || *m_p == 'E')) return false;  // reals: the full parser
    // As the full parser does: non-negative integers unsigned, negative ones signed.
    if (negative) out = -static_cast<long long>(v);
    else out = static_cast<unsigned long long>(v);
    return true;
  }

  bool readValue(Json& out, int depth) {
    if (m_p >= m_end) return false;
    switch (*m_p) {
      case '{': {
        if (depth >= kFastJsonMaxDepth) return false;
        ++m_p;
        out = Json::object();
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
          ++m_p;
          return true;
        }
        std::string key;
        while (true) {
          skipSpace();
          if (m_p >= m_end || *m_p != '"' || !readString(key)) return false;
          skipSpace();
          if (m_p >= m_end || *m_p != ':') return false;
          ++m_p;
          skipSpace();
          // A repeated key keeps its first place and takes the last value.
          if (!readValue(out[key], depth + 1)) return false;
          skipSpace();
          if (m_p >= m_end) return false;
          if (*m_p == ',') {
            ++m_p;
            continue;
          }
          if (*m_p != '}') return false;
          ++m_p;
          return true;
        }
      }
      case '[': {
        if (depth >= kFastJsonMaxDepth) return false;
        ++m_p;
        out = Json::array();
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
          ++m_p;
          return true;
        }
        while (true) {
          skipSpace();
          out.push_back(Json());
          if (!readValue(out.back(), depth + 1)) return false;
          skipSpace();
          if (m_p >= m_end) return false;
          if (*m_p == ',') {
            ++m_p;
            continue;
          }
          if (*m_p != ']') return false;
          ++m_p;
          return true;
        }
      }
      case '"': {
        std::string s;
        if (!readString(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        out = true;
        return literal("true");
      case 'f':
        out = false;
        return literal("false");
      case 'n':
        out = nullptr;
        return literal("null");
      default:
        return readNumber(out);
    }
  }

  const char* m_p;
  const char* m_end;
};

}  // namespace

FastParse fastParseJson(std::string_view text, Json& out) {
  FastJsonReader reader(text);
  return reader.readDocument(out) ? FastParse::Ok : FastParse::Unsupported;
}

}  // namespace brelo::mvtp_detail
