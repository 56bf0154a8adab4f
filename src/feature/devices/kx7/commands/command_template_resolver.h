#pragma once
// Fills the placeholders of layout commands and group templates: index
// placeholders from a group member's index values (through the group's index
// mappings), named placeholders from custom value mappings (among them a
// dropdown's or slider's selectedValue) and {{var:<id>}} from live variables.
#include <optional>
#include <stdexcept>

#include <QMap>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/ui_component.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/utils/variable_placeholders.h"

namespace brelo::kx7 {

class VariableManager;

// A group member's index values by index name ("index", "rowIndex", ...).
using ComponentIndexValues = QMap<QString, qint64>;

// A malformed index expression, or one whose result is not finite.
class ExpressionFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Optional inputs of resolveTemplate; nullptr means none (an empty map).
// `customValueMappings` is a JSON object whose insertion order is kept.
struct TemplateValues {
  const ComponentIndexValues* componentIndexValues = nullptr;
  const Json* customValueMappings = nullptr;
};

class CommandTemplateResolver {
 public:
  // Without a manager, {{var:...}} placeholders stay as they are.
  explicit CommandTemplateResolver(VariableManager* variableManager = nullptr);

  VariableManager* variableManager() const { return m_variableManager; }

  // Never throws for ordinary input: what no pass can fill stays.
  QString resolveTemplate(const IndexMappingList& indexMappings, const QString& templateText,
                          const TemplateValues& values = {}) const;

  // The value whose text replaces a mapping's placeholder (an int, a real, a
  // text or a list element).
  Json _applyIndexOperation(qint64 index, const IndexMapping& mapping) const;

  // A parsed operand and where it stands in the expression text.
  struct _NumberRange {
    NumberValue number;
    qsizetype start = 0;
    qsizetype end = 0;  // just after the last character
  };

  // Throws ExpressionFormatError on text that is not a valid expression.
  static NumberValue _evaluateSimpleExpression(const QString& text);
  static NumberValue _normalizeIndexResult(const NumberValue& number);
  // direction -1 reads the operand left of the operator, +1 the right one.
  static _NumberRange _extractNumber(const QString& text, qsizetype operatorIndex, int direction);

 private:
  VariableManager* m_variableManager;
};

// A command with its target, advanced HTTP request and payload resolved; the
// same object when nothing changed, so callers may compare identities.
LayoutCommandPtr applyLayoutCommandPlaceholderResolution(const LayoutCommandPtr& command,
                                                         const Json* customValueMappings,
                                                         const IndexMappingList* indexMappings,
                                                         VariableManager* variableManager,
                                                         const ComponentIndexValues* componentIndexValues = nullptr);

// Resolves the text only when it may hold placeholders.
std::optional<QString> resolveLayoutCommandTemplateField(const CommandTemplateResolver& resolver,
                                                         const std::optional<QString>& text,
                                                         const ComponentIndexValues* componentIndexValues,
                                                         const Json* customValueMappings,
                                                         const IndexMappingList* indexMappings);

// True when the text is present and contains "{{".
bool layoutCommandFieldMayHavePlaceholders(const std::optional<QString>& text);
bool layoutCommandFieldMayHavePlaceholders(const QString& text);

// The 0-based index values of a group member; stored values always win.
ComponentIndexValues computeGroupComponentIndexValues(const QString& componentId, const ButtonGroup& group,
                                                      const GroupIndexValues* storedValues);

// resolveTemplate without live variables, so {{var:...}} stays visible in
// previews and generated labels.
QString resolveLabelTemplatePreview(const ComponentIndexValues* componentIndexValues, const Json* customValueMappings,
                                    const IndexMappingList& indexMappings, const QString& templateText);

// Split on "|", items trimmed, empty items dropped.
QStringList parsePipeSeparatedValues(const QString& text);
// Split on "|", items trimmed, empty items kept (positions stay aligned).
QStringList splitPipeTrimmed(const QString& text);
// "Values: a, b, c, d, e..." of the first five items; "Values: —" when blank.
QString previewPipeSeparatedHead(const QString& text);

}  // namespace brelo::kx7
