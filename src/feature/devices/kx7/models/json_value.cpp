#include "feature/devices/kx7/models/json_value.h"

#include "common/json.h"

namespace brelo {

JsonValue::JsonValue() : m_value(std::make_unique<Json>()) {}
JsonValue::JsonValue(const Json& value) : m_value(std::make_unique<Json>(value)) {}
JsonValue::JsonValue(Json&& value) : m_value(std::make_unique<Json>(std::move(value))) {}
JsonValue::JsonValue(const JsonValue& other) : m_value(std::make_unique<Json>(*other.m_value)) {}
// A moved-from box stays a valid null value.
JsonValue::JsonValue(JsonValue&& other) noexcept : m_value(std::make_unique<Json>(std::move(*other.m_value))) {}
JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) *m_value = *other.m_value;
  return *this;
}
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  if (this != &other) *m_value = std::move(*other.m_value);
  return *this;
}
JsonValue::~JsonValue() = default;

JsonValue JsonValue::emptyObject() { return JsonValue(Json::object()); }

bool JsonValue::isNull() const { return m_value->is_null(); }
bool JsonValue::isObject() const { return m_value->is_object(); }

}  // namespace brelo
