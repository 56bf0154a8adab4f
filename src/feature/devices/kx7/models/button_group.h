#pragma once
// A button group ties several controls to one command template; its index
// mappings turn each member's index values into the template's placeholder
// values. Groups share their lists and maps with their copies.
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo {
class UIComponent;
}

namespace brelo::kx7 {

enum class GroupChildType { button, dropdown, dropdownWithLabel, toggleButton };
enum class IndexOperationType { direct, lookup, offset, multiply, expression, listLookup };

QString groupChildTypeName(GroupChildType v);
QString indexOperationTypeName(IndexOperationType v);

class IndexMapping;
using IndexMappingPtr = std::shared_ptr<IndexMapping>;
using IndexMappingList = QList<IndexMappingPtr>;

class IndexMapping {
 public:
  IndexMapping(QString placeholderName, QString indexName, qint64 indexValue, IndexOperationType operationType);

  QString placeholderName;
  QString indexName;
  qint64 indexValue;
  IndexOperationType operationType;
  std::optional<QString> lookupVariableId;
  std::optional<double> offset;
  std::optional<double> multiplier;
  std::optional<QString> expression;
  std::optional<QString> listValues;

  static IndexMappingPtr fromJson(const Json& map);
  Json toJson() const;
  IndexMappingPtr copyWith(qint64 indexValue) const;
};

class ButtonGroup;
using ButtonGroupPtr = std::shared_ptr<ButtonGroup>;

class ButtonGroup {
 public:
  ButtonGroup(QString id, QString name, std::shared_ptr<QStringList> componentIds, QString commandTemplate,
              std::shared_ptr<IndexMappingList> indexMappings, std::shared_ptr<IndexMappingList> labelIndexMappings,
              Protocol protocol, std::optional<QString> sharedCommandId);

  QString id;
  QString name;
  std::shared_ptr<QStringList> componentIds;  // never null; rebuilt in place
  GroupChildType childType = GroupChildType::button;
  QString commandTemplate;
  std::shared_ptr<IndexMappingList> indexMappings;       // never null
  std::shared_ptr<IndexMappingList> labelIndexMappings;  // never null
  std::optional<QString> sharedCommandId;
  std::optional<QString> sharedMacroId;
  std::optional<QString> sharedVariableId;
  bool sharedVariableShowSelected = true;
  std::optional<qint64> gridColumns;
  JsonPtr originalLayouts;      // component id -> {"x","y","width","height"}, or none
  JsonPtr customValueMappings;  // object, never null
  QString labelTemplate;
  std::shared_ptr<QStringList> customLabelIds;  // never null
  std::shared_ptr<QStringList> optionsList;     // or none
  std::shared_ptr<QStringList> optionsDisplayLabels;  // or none
  Protocol protocol;
  std::optional<ConnectionStrategy> connectionStrategy;
  std::optional<HttpMethod> httpMethod;
  std::optional<QString> target;
  std::optional<qint64> port;
  std::optional<bool> appendCrlf;
  std::optional<QString> udpFrame;

  static ButtonGroupPtr fromJson(const Json& map);
  Json toJson() const;

  // Unset inputs keep the source's value; the clear flags win over their field.
  struct Changes {
    std::optional<bool> appendCrlf{};
    bool clearAppendCrlf = false;
    bool clearSharedVariableId = false;
    bool clearUdpFrame = false;
    std::optional<QString> commandTemplate{};
    std::shared_ptr<QStringList> componentIds{};
    std::optional<ConnectionStrategy> connectionStrategy{};
    std::shared_ptr<QStringList> customLabelIds{};
    JsonPtr customValueMappings{};
    std::optional<qint64> gridColumns{};
    std::optional<HttpMethod> httpMethod{};
    std::optional<QString> id{};
    std::shared_ptr<IndexMappingList> indexMappings{};
    std::shared_ptr<IndexMappingList> labelIndexMappings{};
    std::optional<QString> labelTemplate{};
    std::optional<QString> name{};
    std::shared_ptr<QStringList> optionsDisplayLabels{};
    std::shared_ptr<QStringList> optionsList{};
    JsonPtr originalLayouts{};
    std::optional<qint64> port{};
    std::optional<Protocol> protocol{};
    std::optional<QString> sharedCommandId{};
    std::optional<QString> sharedMacroId{};
    std::optional<QString> sharedVariableId{};
    std::optional<bool> sharedVariableShowSelected{};
    std::optional<QString> target{};
    std::optional<QString> udpFrame{};
  };
  // Shallow: lists, maps and mappings not replaced are shared with the source.
  ButtonGroupPtr copyWith(const Changes& changes) const;

  bool containsComponent(const QString& componentId) const;
  bool hasDuplicateComponentIds() const;
  // Repairs the member list from the components of the group's page.
  bool rebuildComponentIds(const QList<std::shared_ptr<UIComponent>>& components);
  void storeOriginalLayouts(const QList<std::shared_ptr<UIComponent>>& components);
};

// The address a group command goes to: the command's own non-empty target,
// else the group's target (even when empty), else the device address.
QString resolveGroupExecutionTarget(const std::optional<QString>& commandTarget,
                                    const std::optional<QString>& groupTarget, const QString& fallbackTarget);

}  // namespace brelo::kx7
