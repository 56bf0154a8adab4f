#include "data/box_value_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

namespace brelo::box_codec {

namespace {

void putHead(std::string& out, std::uint8_t major, std::uint64_t n) {
  const std::uint8_t m = std::uint8_t(major << 5);
  if (n < 24) {
    out.push_back(char(m | n));
  } else if (n <= 0xFF) {
    out.push_back(char(m | 24));
    out.push_back(char(n));
  } else if (n <= 0xFFFF) {
    out.push_back(char(m | 25));
    for (int s = 8; s >= 0; s -= 8) out.push_back(char(n >> s));
  } else if (n <= 0xFFFFFFFFull) {
    out.push_back(char(m | 26));
    for (int s = 24; s >= 0; s -= 8) out.push_back(char(n >> s));
  } else {
    out.push_back(char(m | 27));
    for (int s = 56; s >= 0; s -= 8) out.push_back(char(n >> s));
  }
}

void putText(std::string& out, const std::string& s) {
  putHead(out, 3, s.size());
  out.append(s);
}

void putInteger(std::string& out, std::int64_t i) {
  if (i >= 0) putHead(out, 0, std::uint64_t(i));
  else putHead(out, 1, std::uint64_t(-(i + 1)));
}

void encodeInto(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: out.push_back(char(0xF6)); break;
    case Json::value_t::boolean: out.push_back(char(v.get<bool>() ? 0xF5 : 0xF4)); break;
    case Json::value_t::number_unsigned: putHead(out, 0, v.get<std::uint64_t>()); break;
    case Json::value_t::number_integer: putInteger(out, v.get<std::int64_t>()); break;
    case Json::value_t::number_float: {
      out.push_back(char(0xFB));
      const std::uint64_t bits = std::bit_cast<std::uint64_t>(v.get<double>());
      for (int s = 56; s >= 0; s -= 8) out.push_back(char(bits >> s));
      break;
    }
    case Json::value_t::string: putText(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::array:
      putHead(out, 4, v.size());
      for (const Json& e : v) encodeInto(out, e);
      break;
    case Json::value_t::object:
      putHead(out, 5, v.size());
      for (auto it = v.begin(); it != v.end(); ++it) {
        putText(out, it.key());
        encodeInto(out, it.value());
      }
      break;
    case Json::value_t::binary:
    case Json::value_t::discarded: out.push_back(char(0xF6)); break;
  }
}

class Reader {
 public:
  // `strict`: also reject what decode() accepts but encode() never writes
  // (a number or length in more bytes than it needs, a key twice in a map),
  // so that what was read is exactly what encoding its value gives again.
  Reader(const std::uint8_t* p, size_t n, bool strict = false) : m_p(p), m_end(p + n), m_strict(strict) {}

  Json value(int depth) {
    if (depth > 512) throw std::runtime_error("box value nested too deeply");
    const std::uint8_t b = byte();
    const std::uint8_t major = b >> 5;
    const std::uint8_t info = b & 0x1F;
    switch (major) {
      case 0: return Json(std::uint64_t(arg(info)));
      case 1: {
        const std::uint64_t n = arg(info);
        if (n > std::uint64_t(INT64_MAX)) throw std::runtime_error("box value integer out of range");
        return Json(-std::int64_t(n) - 1);
      }
      case 3: return Json(text(info));
      case 4: {
        const std::uint64_t n = arg(info);
        Json a = Json::array();
        a.get_ref<Json::array_t&>().reserve(size_t(std::min<std::uint64_t>(n, remaining())));
        for (std::uint64_t i = 0; i < n; ++i) a.push_back(value(depth + 1));
        return a;
      }
      case 5: {
        const std::uint64_t n = arg(info);
        Json o = Json::object();
        for (std::uint64_t i = 0; i < n; ++i) {
          const std::uint8_t kb = byte();
          if ((kb >> 5) != 3) throw std::runtime_error("box value map key is not a text");
          std::string key = text(kb & 0x1F);
          o[std::move(key)] = value(depth + 1);
        }
        return o;
      }
      case 7:
        switch (info) {
          case 20: return Json(false);
          case 21: return Json(true);
          case 22: return Json(nullptr);
          case 27: return Json(std::bit_cast<double>(fixed(8)));
          default: break;
        }
        break;
      default: break;
    }
    throw std::runtime_error("box value has an unsupported item");
  }

  // Checks one value as value() would read it, without building it.
  void skip(int depth) {
    if (depth > 512) throw std::runtime_error("box value nested too deeply");
    const std::uint8_t b = byte();
    const std::uint8_t major = b >> 5;
    const std::uint8_t info = b & 0x1F;
    switch (major) {
      case 0: arg(info); return;
      case 1:
        if (arg(info) > std::uint64_t(INT64_MAX)) throw std::runtime_error("box value integer out of range");
        return;
      case 3: textView(info); return;
      case 4: {
        const std::uint64_t n = arg(info);
        for (std::uint64_t i = 0; i < n; ++i) skip(depth + 1);
        return;
      }
      case 5: {
        const std::uint64_t n = arg(info);
        std::vector<std::string_view> keys;
        for (std::uint64_t i = 0; i < n; ++i) {
          const std::uint8_t kb = byte();
          if ((kb >> 5) != 3) throw std::runtime_error("box value map key is not a text");
          const std::string_view key = textView(kb & 0x1F);
          if (m_strict) keys.push_back(key);
          skip(depth + 1);
        }
        if (m_strict) requireUniqueKeys(keys);
        return;
      }
      case 7:
        if (info == 20 || info == 21 || info == 22) return;
        if (info == 27) {
          fixed(8);
          return;
        }
        break;
      default: break;
    }
    throw std::runtime_error("box value has an unsupported item");
  }

  // A top-level map: each key and its value in place (scalars) or checked.
  void fields(const std::function<void(std::string_view, const FieldView&)>& each) {
    const std::uint8_t b = byte();
    if ((b >> 5) != 5) throw std::runtime_error("box value is not a map");
    const std::uint64_t n = arg(b & 0x1F);
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint8_t kb = byte();
      if ((kb >> 5) != 3) throw std::runtime_error("box value map key is not a text");
      const std::string_view key = textView(kb & 0x1F);
      FieldView v;
      const std::uint8_t vb = *peek();
      const std::uint8_t major = vb >> 5;
      if (major == 0 || major == 1) {
        ++m_p;
        const std::uint64_t arg0 = arg(vb & 0x1F);
        if (major == 1 && arg0 > std::uint64_t(INT64_MAX)) throw std::runtime_error("box value integer out of range");
        v.kind = FieldView::Kind::integer;
        v.integer = major == 0 ? std::int64_t(arg0) : -std::int64_t(arg0) - 1;
      } else if (major == 3) {
        ++m_p;
        v.kind = FieldView::Kind::text;
        v.text = textView(vb & 0x1F);
      } else if (vb == 0xF6) {
        ++m_p;
        v.kind = FieldView::Kind::null;
      } else {
        skip(1);
      }
      each(key, v);
    }
  }

  // A top-level map given back with `key` set to the integer `value`: in its
  // place when present, else appended, as the decoded map changed that way
  // encodes. Strict readers only.
  std::string withInteger(std::string_view key, std::int64_t value) {
    const std::uint8_t* const begin = m_p;
    const std::uint8_t b = byte();
    if ((b >> 5) != 5) throw std::runtime_error("box value is not a map");
    const std::uint64_t n = arg(b & 0x1F);
    const std::uint8_t* const fieldsBegin = m_p;
    const std::uint8_t* valueBegin = nullptr;
    const std::uint8_t* valueEnd = nullptr;
    std::vector<std::string_view> keys;
    keys.reserve(size_t(std::min<std::uint64_t>(n, remaining())));
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint8_t kb = byte();
      if ((kb >> 5) != 3) throw std::runtime_error("box value map key is not a text");
      const std::string_view k = textView(kb & 0x1F);
      keys.push_back(k);
      const std::uint8_t* const at = m_p;
      skip(1);
      if (k == key) {
        valueBegin = at;
        valueEnd = m_p;
      }
    }
    if (!atEnd()) throw std::runtime_error("box value has trailing bytes");
    requireUniqueKeys(keys);
    const auto* const raw = reinterpret_cast<const char*>(begin);
    std::string out;
    out.reserve(size_t(m_end - begin) + key.size() + 16);
    if (valueBegin) {
      out.append(raw, size_t(valueBegin - begin));
      putInteger(out, value);
      out.append(reinterpret_cast<const char*>(valueEnd), size_t(m_end - valueEnd));
    } else {
      putHead(out, 5, n + 1);
      out.append(reinterpret_cast<const char*>(fieldsBegin), size_t(m_end - fieldsBegin));
      putHead(out, 3, key.size());
      out.append(key);
      putInteger(out, value);
    }
    return out;
  }

  bool atEnd() const { return m_p == m_end; }

 private:
  size_t remaining() const { return size_t(m_end - m_p); }

  std::uint8_t byte() {
    if (m_p >= m_end) throw std::runtime_error("box value is truncated");
    return *m_p++;
  }

  std::uint64_t fixed(int bytes) {
    if (remaining() < size_t(bytes)) throw std::runtime_error("box value is truncated");
    std::uint64_t n = 0;
    for (int i = 0; i < bytes; ++i) n = (n << 8) | *m_p++;
    return n;
  }

  std::uint64_t arg(std::uint8_t info) {
    if (info < 24) return info;
    std::uint64_t n = 0;
    std::uint64_t least = 0;  // the smallest number that needs this many bytes
    switch (info) {
      case 24:
        n = fixed(1);
        least = 24;
        break;
      case 25:
        n = fixed(2);
        least = 0x100;
        break;
      case 26:
        n = fixed(4);
        least = 0x10000;
        break;
      case 27:
        n = fixed(8);
        least = 0x100000000ull;
        break;
      default: throw std::runtime_error("box value has an indefinite length");
    }
    if (m_strict && n < least) throw std::runtime_error("box value has a number in more bytes than it needs");
    return n;
  }

  static void requireUniqueKeys(std::vector<std::string_view>& keys) {
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
      throw std::runtime_error("box value map has a key twice");
  }

  const std::uint8_t* peek() const {
    if (m_p >= m_end) throw std::runtime_error("box value is truncated");
    return m_p;
  }

  std::string_view textView(std::uint8_t info) {
    const std::uint64_t n = arg(info);
    if (n > remaining()) throw std::runtime_error("box value is truncated");
    std::string_view s(reinterpret_cast<const char*>(m_p), size_t(n));
    m_p += n;
    return s;
  }

  std::string text(std::uint8_t info) {
    const std::uint64_t n = arg(info);
    if (n > remaining()) throw std::runtime_error("box value is truncated");
    std::string s(reinterpret_cast<const char*>(m_p), size_t(n));
    m_p += n;
    return s;
  }

  const std::uint8_t* m_p;
  const std::uint8_t* m_end;
  bool m_strict = false;
};

}  // namespace

std::string encode(const Json& value) {
  std::string out;
  encodeInto(out, value);
  return out;
}

Json decode(const std::uint8_t* data, size_t size) {
  Reader r(data, size);
  Json v = r.value(0);
  if (!r.atEnd()) throw std::runtime_error("box value has trailing bytes");
  return v;
}

std::optional<std::string> withMapInteger(const std::uint8_t* data, size_t size, std::string_view key,
                                          std::int64_t value) {
  try {
    Reader r(data, size, /*strict=*/true);
    return r.withInteger(key, value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool readMapFields(const std::uint8_t* data, size_t size,
                   const std::function<void(std::string_view, const FieldView&)>& each) {
  try {
    Reader r(data, size);
    r.fields(each);
    return r.atEnd();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace brelo::box_codec
