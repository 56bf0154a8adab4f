#pragma once
// A map filled key by key as operator[] would fill it (a repeated key keeps
// its first place and takes the last value), without a linear search per key.
#include <string>
#include <unordered_map>

#include "common/json.h"

namespace brelo::kx305 {

class MapBuilder {
 public:
  explicit MapBuilder(std::size_t expected) : m_map(Json::object()) {
    fields().reserve(expected);
    m_at.reserve(expected);
  }
  void set(std::string key, Json value) {
    const auto [it, fresh] = m_at.try_emplace(key, fields().size());
    if (fresh) fields().emplace_back(std::move(key), std::move(value));
    else (fields().begin() + static_cast<std::ptrdiff_t>(it->second))->second = std::move(value);
  }
  bool empty() const { return m_at.empty(); }
  Json take() { return std::move(m_map); }

 private:
  Json::object_t& fields() { return m_map.get_ref<Json::object_t&>(); }
  Json m_map;
  std::unordered_map<std::string, std::size_t> m_at;
};

}  // namespace brelo::kx305
