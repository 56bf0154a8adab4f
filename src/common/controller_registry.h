#pragma once
// The application-wide registry of page controllers that other code must
// reach, by type: a page registers its controller when it is created; others
// look it up only while one is registered. An entry vanishes with its object.
#include <typeindex>
#include <unordered_map>

#include <QObject>
#include <QPointer>

namespace brelo {

class ControllerRegistry {
 public:
  template <typename T>
  static void put(T* controller) {
    entries()[std::type_index(typeid(T))] = controller;
  }
  // Removes the entry only when it is still `controller`.
  template <typename T>
  static void remove(T* controller) {
    auto& map = entries();
    auto it = map.find(std::type_index(typeid(T)));
    if (it != map.end() && it->second == controller) map.erase(it);
  }
  template <typename T>
  static T* find() {
    auto& map = entries();
    auto it = map.find(std::type_index(typeid(T)));
    if (it == map.end() || !it->second) return nullptr;
    return static_cast<T*>(it->second.data());
  }
  static void clear() { entries().clear(); }

 private:
  static std::unordered_map<std::type_index, QPointer<QObject>>& entries() {
    static std::unordered_map<std::type_index, QPointer<QObject>> map;
    return map;
  }
};

}  // namespace brelo
