#pragma once
// The JSON helpers every stored text passes through: the compact writer
// `jsonEncode`, the lenient reader `jsonDecode`, and QString support for
// nlohmann's ordered_json.
#include <stdexcept>
#include <string>
#include <string_view>

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "common/json_fwd.h"

namespace nlohmann {
template <>
struct adl_serializer<QString> {
  static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
  static void to_json(json& j, const QString& s) { j = s.toStdString(); }
  template <typename BasicJson>
  static void from_json(const BasicJson& j, QString& s) {
    s = QString::fromStdString(j.template get_ref<const typename BasicJson::string_t&>());
  }
};

template <>
struct adl_serializer<QStringList> {
  template <typename BasicJson>
  static void to_json(BasicJson& j, const QStringList& list) {
    j = BasicJson::array();
    for (const QString& s : list) j.push_back(s.toStdString());
  }
  template <typename BasicJson>
  static void from_json(const BasicJson& j, QStringList& list) {
    list.clear();
    for (const auto& e : j) list.push_back(e.template get<QString>());
  }
};
}  // namespace nlohmann

namespace brelo {

// Raised by jsonEncode ("Failed to encode JSON: ...") and jsonDecode
// ("Failed to decode JSON: ...").
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Compact JSON text: no blanks or line breaks between tokens, map entries in
// map order, non-ASCII characters as they are. Values without a JSON form
// (non-finite numbers, invalid UTF-8) raise JsonError.
std::string jsonEncodeUtf8(const Json& value);
QString jsonEncode(const Json& value);
// Appends `utf8` (valid UTF-8) as a JSON string, escaped as jsonEncodeUtf8
// escapes it: for writers that put large answers together as text.
void jsonAppendString(std::string& out, std::string_view utf8);

// The lenient reader of stored JSON texts. Trailing commas before a closing
// brace or bracket and whitespace are dropped outside strings only; string
// contents are never changed. A blank text gives the empty text (a JSON
// string ""). A text that still does not parse logs and raises JsonError.
Json jsonDecode(std::string_view text);
Json jsonDecode(const QString& text);
// A value that is not text passes through unchanged; a JSON string is decoded.
Json jsonDecode(const Json& value);

// The clean-up step of jsonDecode on its own (exposed for tests).
std::string jsonLenientCleanup(std::string_view text);

// Strict parse (RFC 8259), raising JsonError with `context` in the message.
Json jsonParseStrict(std::string_view text, const char* context = "Failed to decode JSON");

// The text form of a JSON value as the record code uses it: strings as they
// are, null as "", anything else as its compact JSON.
QString jsonValueText(const Json& value);

// A member of an object without operator[]'s insertion: nullptr when `object`
// is no object or lacks `key`.
inline const Json* jsonFind(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
// The same, a null member counted as missing.
inline const Json* jsonFindSet(const Json& object, const char* key) {
  const Json* value = jsonFind(object, key);
  return value && !value->is_null() ? value : nullptr;
}
// A member of an object, or a null value (also for a value that is no object).
inline const Json& jsonField(const Json& object, const char* key) {
  static const Json none;
  const Json* value = jsonFind(object, key);
  return value ? *value : none;
}

// Convenience accessors.
inline QString jsonString(const Json& v) { return QString::fromStdString(v.get_ref<const std::string&>()); }

}  // namespace brelo
