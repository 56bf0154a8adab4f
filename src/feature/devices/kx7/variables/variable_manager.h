#pragma once
// The live variables of an open layout: one store per owner (the layout
// page, the timer-macro coordinator, a macro run) over variables that belong
// to the layout document. The store never disposes a variable.
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

// Variables by id, in the order they were first registered.
using VariableMap = std::vector<std::pair<QString, LayoutVariablePtr>>;

// The value a variable of `type` keeps for an incoming value (nullptr or a
// JSON null is absent). Never throws: a failure gives the value unchanged.
JsonPtr coerceValueForVariableType(VariableType type, const JsonPtr& value);
Json coerceValueForVariableType(VariableType type, const Json& value);

// Listeners connect to `changed`; it fires synchronously on register,
// unregister and clear, never for value writes (the variable's own notifier
// announces those).
class VariableManager : public QObject {
  Q_OBJECT
 public:
  explicit VariableManager(QObject* parent = nullptr);
  ~VariableManager() override;

  // A copy taken now; later changes do not show in it.
  VariableMap variables() const;
  LayoutVariablePtr getVariable(const QString& id) const;
  // The variable's current value; nullptr for an unknown id or no value.
  JsonPtr getVariableValue(const QString& id) const;
  // Unknown ids are ignored; the value is coerced to the variable's type.
  void setVariableValue(const QString& id, const JsonPtr& value);
  void setVariableValue(const QString& id, const Json& value);

  // Puts the variable under its id, replacing any entry with that id.
  void registerVariable(const LayoutVariablePtr& variable);
  void unregisterVariable(const QString& id);
  void clear();
  // clear(), then no more notifications. The store must not be used after.
  void dispose();
  bool isDisposed() const { return m_disposed; }

  qsizetype size() const { return m_order.size(); }
  bool contains(const QString& id) const { return m_byId.contains(id); }

 Q_SIGNALS:
  void changed();

 private:
  void notify();

  QStringList m_order;
  QHash<QString, LayoutVariablePtr> m_byId;
  bool m_disposed = false;
};

}  // namespace brelo::kx7
