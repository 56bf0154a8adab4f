#pragma once
// A named, typed value of a control-panel layout, with the change notifier
// that tells every bound control when the value changes.
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

enum class VariableType { string, number, boolean, list };

QString variableTypeName(VariableType type);
// Case-sensitive; any unknown text gives string.
VariableType variableTypeFromText(const QString& text);

// Value equality as listeners see it: texts, numbers (1 equals 1.0) and
// booleans by value, lists and maps by identity; nullptr and a JSON null
// are both null.
bool variableValuesEqual(const JsonPtr& a, const JsonPtr& b);

// Holds one value and announces a change only when a different one is set.
// Listeners connect to valueChanged and run in connection order.
class VariableNotifier : public QObject {
  Q_OBJECT
 public:
  explicit VariableNotifier(JsonPtr value, QObject* parent = nullptr);

  const JsonPtr& value() const { return m_value; }
  void setValue(JsonPtr value);
  // Drops every listener; later writes are ignored.
  void dispose();
  bool isDisposed() const { return m_disposed; }

 Q_SIGNALS:
  void valueChanged();

 private:
  JsonPtr m_value;
  bool m_disposed = false;
};

class LayoutVariable {
 public:
  LayoutVariable(QString id, QString name, VariableType type, JsonPtr value,
                 std::optional<QString> pageId = std::nullopt, std::optional<QString> componentId = std::nullopt);
  ~LayoutVariable();
  LayoutVariable(const LayoutVariable&) = delete;
  LayoutVariable& operator=(const LayoutVariable&) = delete;

  static std::shared_ptr<LayoutVariable> fromJson(const Json& map);
  Json toJson() const;

  QString id;
  QString name;
  VariableType type;
  std::optional<QString> pageId;
  std::optional<QString> componentId;

  const JsonPtr& value() const { return m_value; }
  void setValue(JsonPtr value);
  void setValue(const Json& value);
  VariableNotifier* notifier() const { return m_notifier.get(); }
  bool isDisposed() const { return m_disposed; }
  void dispose();

 private:
  JsonPtr m_value;
  std::unique_ptr<VariableNotifier> m_notifier;
  bool m_disposed = false;
};

using LayoutVariablePtr = std::shared_ptr<LayoutVariable>;

}  // namespace brelo::kx7
