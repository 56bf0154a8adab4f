#include "feature/devices/kx7/models/layout_variable.h"

#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

namespace {
constexpr const char* kVariableRecord = "LayoutVariable";
constexpr const char* kVarId = "id";
constexpr const char* kVarName = "name";
constexpr const char* kVarType = "type";
constexpr const char* kVarValue = "value";
constexpr const char* kVarPageId = "pageId";
constexpr const char* kVarComponentId = "componentId";

bool varIsNull(const JsonPtr& v) { return !v || v->is_null(); }

// A list variable keeps a list: a text is split at commas, other kinds give
// an empty list.
JsonPtr varCoerceList(const Json& value) {
  if (value.is_array()) return makeJsonPtr(value);
  Json out = Json::array();
  if (value.is_string()) {
    const QStringList pieces = jsonString(value).split(QLatin1Char(','));
    for (const QString& p : pieces) out.push_back(p.trimmed().toStdString());
  }
  return makeJsonPtr(std::move(out));
}
}  // namespace

QString variableTypeName(VariableType type) {
  switch (type) {
    case VariableType::string: return QStringLiteral("string");
    case VariableType::number: return QStringLiteral("number");
    case VariableType::boolean: return QStringLiteral("boolean");
    case VariableType::list: return QStringLiteral("list");
  }
  return QStringLiteral("string");
}

VariableType variableTypeFromText(const QString& text) {
  if (text == QLatin1String("number")) return VariableType::number;
  if (text == QLatin1String("boolean")) return VariableType::boolean;
  if (text == QLatin1String("list")) return VariableType::list;
  return VariableType::string;
}

bool variableValuesEqual(const JsonPtr& a, const JsonPtr& b) {
  if (a.get() == b.get()) return true;
  const bool aNull = varIsNull(a);
  const bool bNull = varIsNull(b);
  if (aNull || bNull) return aNull && bNull;
  if (a->is_structured() || b->is_structured()) return false;  // identity only
  return *a == *b;
}

VariableNotifier::VariableNotifier(JsonPtr value, QObject* parent) : QObject(parent), m_value(std::move(value)) {}

void VariableNotifier::setValue(JsonPtr value) {
  if (m_disposed) return;
  if (variableValuesEqual(m_value, value)) return;
  m_value = std::move(value);
  Q_EMIT valueChanged();
}

void VariableNotifier::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  disconnect(this, nullptr, nullptr, nullptr);
}

LayoutVariable::LayoutVariable(QString id_, QString name_, VariableType type_, JsonPtr value,
                               std::optional<QString> pageId_, std::optional<QString> componentId_)
    : id(std::move(id_)),
      name(std::move(name_)),
      type(type_),
      pageId(std::move(pageId_)),
      componentId(std::move(componentId_)),
      m_value(value),
      m_notifier(std::make_unique<VariableNotifier>(std::move(value))) {
  // Registered first, so a direct write on the notifier is mirrored here
  // before any bound control hears of it.
  QObject::connect(m_notifier.get(), &VariableNotifier::valueChanged, m_notifier.get(),
                   [this] { m_value = m_notifier->value(); });
}

LayoutVariable::~LayoutVariable() = default;

void LayoutVariable::setValue(JsonPtr value) {
  m_value = value;
  if (!m_disposed) m_notifier->setValue(std::move(value));
}

void LayoutVariable::setValue(const Json& value) { setValue(value.is_null() ? JsonPtr() : makeJsonPtr(value)); }

void LayoutVariable::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  m_notifier->dispose();
}

std::shared_ptr<LayoutVariable> LayoutVariable::fromJson(const Json& map) {
  const Json* typeValue = recjson::field(map, kVarType);
  if (!typeValue || !typeValue->is_string()) recjson::fail(kVariableRecord, kVarType, "must be a text");
  const VariableType type = variableTypeFromText(jsonString(*typeValue));

  JsonPtr value;
  if (const Json* v = recjson::field(map, kVarValue)) {
    value = type == VariableType::list ? varCoerceList(*v) : makeJsonPtr(*v);
  }
  QString id = recjson::requireText(map, kVarId, kVariableRecord);
  QString name = recjson::requireText(map, kVarName, kVariableRecord);
  auto pageId = recjson::optText(map, kVarPageId, kVariableRecord);
  auto componentId = recjson::optText(map, kVarComponentId, kVariableRecord);
  return std::make_shared<LayoutVariable>(std::move(id), std::move(name), type, std::move(value), std::move(pageId),
                                          std::move(componentId));
}

Json LayoutVariable::toJson() const {
  Json out = Json::object();
  recjson::put(out, kVarId, id.toStdString());
  recjson::put(out, kVarName, name.toStdString());
  recjson::put(out, kVarType, variableTypeName(type).toStdString());
  recjson::put(out, kVarValue, recjson::ptrOrNull(m_value));
  if (pageId) recjson::put(out, kVarPageId, pageId->toStdString());
  if (componentId) recjson::put(out, kVarComponentId, componentId->toStdString());
  return out;
}

}  // namespace brelo::kx7
