#include "services/mvtp/mvtp_fast_json.h"

#include <algorithm>
#include <cstring>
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
        // Room for a command's few members at once rather than growing 1, 2, 4.
        out.get_ref<Json::object_t&>().reserve(8);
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

// The writer gives up where the full encoder escapes, checks or formats in
// ways of its own: control and non-ASCII bytes, reals, binary values.
constexpr int kFastJsonWriteMaxDepth = 64;

// Appends straight into the array's storage (QByteArray::append goes through
// its general insert for every piece); the array is cut to the written size
// at the end.
class FastJsonWriter {
 public:
  explicit FastJsonWriter(QByteArray& out)
      : m_out(out), m_start(out.size()), m_size(out.size()), m_capacity(std::max(out.size(), out.capacity())) {
    m_out.resize(m_capacity);  // within what the caller reserved: no copy
    m_data = m_out.data();
  }

  bool writeDocument(const Json& value) {
    const bool ok = writeValue(value, 0);
    m_out.resize(ok ? m_size : m_start);
    return ok;
  }

 private:
  void reserve(qsizetype n) {
    if (m_size + n <= m_capacity) return;
    m_capacity = std::max<qsizetype>(2 * m_capacity, m_size + n + 64);
    m_out.resize(m_capacity);
    m_data = m_out.data();
  }
  void put(char c) {
    reserve(1);
    m_data[m_size++] = c;
  }
  void put(const char* text, qsizetype n) {
    reserve(n);
    std::memcpy(m_data + m_size, text, static_cast<size_t>(n));
    m_size += n;
  }

  bool writeString(const std::string& text) {
    // Room for the worst case (every byte escaped) at once.
    reserve(2 * static_cast<qsizetype>(text.size()) + 2);
    char* out = m_data + m_size;
    *out++ = '"';
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u >= 0x80) return false;
      if (c == '"' || c == '\\') *out++ = '\\';
      *out++ = c;
    }
    *out++ = '"';
    m_size = out - m_data;
    return true;
  }

  void writeDecimal(unsigned long long v, bool negative) {
    char digits[24];
    char* end = digits + sizeof(digits);
    char* p = end;
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    if (negative) *--p = '-';
    put(p, static_cast<qsizetype>(end - p));
  }

  bool writeValue(const Json& value, int depth) {
    switch (value.type()) {
      case Json::value_t::null: put("null", 4); return true;
      case Json::value_t::boolean:
        if (value.get<bool>()) put("true", 4);
        else put("false", 5);
        return true;
      case Json::value_t::number_integer: {
        const long long v = value.get<long long>();
        // The magnitude of the most negative value does not fit a long long.
        writeDecimal(v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v), v < 0);
        return true;
      }
      case Json::value_t::number_unsigned: writeDecimal(value.get<unsigned long long>(), false); return true;
      case Json::value_t::string: return writeString(value.get_ref<const std::string&>());
      case Json::value_t::array: {
        if (depth >= kFastJsonWriteMaxDepth) return false;
        put('[');
        bool first = true;
        for (const Json& item : value) {
          if (!first) put(',');
          first = false;
          if (!writeValue(item, depth + 1)) return false;
        }
        put(']');
        return true;
      }
      case Json::value_t::object: {
        if (depth >= kFastJsonWriteMaxDepth) return false;
        put('{');
        bool first = true;
        for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
          if (!first) put(',');
          first = false;
          if (!writeString(key)) return false;
          put(':');
          if (!writeValue(item, depth + 1)) return false;
        }
        put('}');
        return true;
      }
      default: return false;  // reals, binary, discarded
    }
  }

  QByteArray& m_out;
  const qsizetype m_start;
  qsizetype m_size;
  qsizetype m_capacity;
  char* m_data = nullptr;
};

}  // namespace

FastParse fastParseJson(std::string_view text, Json& out) {
  FastJsonReader reader(text);
  return reader.readDocument(out) ? FastParse::Ok : FastParse::Unsupported;
}

bool fastWriteJson(const Json& value, QByteArray& out) { return FastJsonWriter(out).writeDocument(value); }

}  // namespace brelo::mvtp_detail
