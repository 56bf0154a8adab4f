#pragma once
// A JSON value held by a layout record. Headers only see the forward
// declaration of Json, so free-form maps (style, custom value mappings, raw
// placeholder maps, parameter overrides) live behind this small box, which
// copies deeply like a plain value.
#include <memory>

#include "common/json_fwd.h"

namespace brelo {

class JsonValue {
 public:
  JsonValue();                   // null
  JsonValue(const Json& value);  // NOLINT: implicit on purpose, a box of a value
  JsonValue(Json&& value);       // NOLINT
  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue();

  static JsonValue emptyObject();

  const Json& get() const { return *m_value; }
  Json& get() { return *m_value; }
  const Json& operator*() const { return *m_value; }
  Json& operator*() { return *m_value; }
  const Json* operator->() const { return m_value.get(); }
  Json* operator->() { return m_value.get(); }

  bool isNull() const;
  bool isObject() const;

 private:
  std::unique_ptr<Json> m_value;  // never null after construction
};

}  // namespace brelo
