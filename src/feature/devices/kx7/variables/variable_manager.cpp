#include "feature/devices/kx7/variables/variable_manager.h"

#include <exception>

#include "common/json.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

namespace {
bool vmIsAbsent(const JsonPtr& v) { return !v || v->is_null(); }

Json vmCoerce(VariableType type, const Json* value) {
  switch (type) {
    case VariableType::string:
      return value ? valueText(*value).toStdString() : std::string();
    case VariableType::number:
      if (value && value->is_number()) return *value;
      if (value && value->is_string()) {
        if (auto n = parseNumberText(jsonString(*value))) return numberJson(*n);
      }
      return 0;
    case VariableType::boolean:
      if (value && value->is_boolean()) return *value;
      if (value && value->is_string()) {
        const QString text = jsonString(*value);
        return text.toLower() == QLatin1String("true") || text == QLatin1String("1");
      }
      if (value && value->is_number()) return value->get<double>() != 0.0;
      return false;
    case VariableType::list: {
      if (value && value->is_array()) return *value;
      Json out = Json::array();
      if (value && value->is_string()) {
        for (const QString& item : jsonString(*value).split(QLatin1Char(','))) out.push_back(item.trimmed());
      } else {
        out.push_back(value ? valueText(*value) : QString());
      }
      return out;
    }
  }
  return value ? *value : Json();
}
}  // namespace

JsonPtr coerceValueForVariableType(VariableType type, const JsonPtr& value) {
  try {
    const Json* in = vmIsAbsent(value) ? nullptr : value.get();
    // Values that already have the type stay the same object, so a list
    // keeps its identity for listeners.
    if (in && ((type == VariableType::number && in->is_number()) ||
               (type == VariableType::boolean && in->is_boolean()) ||
               (type == VariableType::list && in->is_array()) || (type == VariableType::string && in->is_string()))) {
      return value;
    }
    return makeJsonPtr(vmCoerce(type, in));
  } catch (const std::exception&) {
    return value;
  }
}

Json coerceValueForVariableType(VariableType type, const Json& value) {
  try {
    return vmCoerce(type, value.is_null() ? nullptr : &value);
  } catch (const std::exception&) {
    return value;
  }
}

VariableManager::VariableManager(QObject* parent) : QObject(parent) {}

VariableManager::~VariableManager() = default;

VariableMap VariableManager::variables() const {
  VariableMap out;
  out.reserve(static_cast<size_t>(m_order.size()));
  for (const QString& id : m_order) out.emplace_back(id, m_byId.value(id));
  return out;
}

LayoutVariablePtr VariableManager::getVariable(const QString& id) const { return m_byId.value(id); }

JsonPtr VariableManager::getVariableValue(const QString& id) const {
  const LayoutVariablePtr v = m_byId.value(id);
  return v ? v->value() : JsonPtr();
}

void VariableManager::setVariableValue(const QString& id, const JsonPtr& value) {
  const LayoutVariablePtr v = m_byId.value(id);
  if (!v) return;
  v->setValue(coerceValueForVariableType(v->type, value));
}

void VariableManager::setVariableValue(const QString& id, const Json& value) {
  setVariableValue(id, value.is_null() ? JsonPtr() : makeJsonPtr(value));
}

void VariableManager::registerVariable(const LayoutVariablePtr& variable) {
  if (!variable) return;
  if (!m_byId.contains(variable->id)) m_order.push_back(variable->id);
  m_byId.insert(variable->id, variable);
  notify();
}

void VariableManager::unregisterVariable(const QString& id) {
  if (m_byId.remove(id) > 0) m_order.removeOne(id);
  notify();
}

void VariableManager::clear() {
  m_order.clear();
  m_byId.clear();
  notify();
}

void VariableManager::dispose() {
  if (m_disposed) return;
  clear();
  m_disposed = true;
  disconnect(this, &VariableManager::changed, nullptr, nullptr);
}

void VariableManager::notify() {
  if (!m_disposed) Q_EMIT changed();
}

}  // namespace brelo::kx7
